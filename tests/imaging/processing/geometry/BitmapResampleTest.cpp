/*
 * Checks the framework-bitmap entry points against the raster ones and against values worked out
 * by hand. Pictures start as rasters, are copied row by row into a TBitmap, resampled to the size
 * the destination already has, and read back through one channel. A destination therefore needs
 * its SetSize call before the resampling call.
 */
#include "imaging/processing/geometry/BitmapResample.h"

#include <gtest/gtest.h>

#include <cstring>

#include "imaging/processing/geometry/FilteredResample.h"
#include "platform/gfx/Bitmap.h"
#include "ResampleTestRasters.h"

using namespace resample_test;

namespace {

// A pf24bit bitmap of the raster's pixels, and the blue channel of one.
void ToBitmap(TRKBitmap& Raster, TBitmap& b) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(Raster.Width, Raster.Height);
  for (int y = 0; y < Raster.Height; ++y) std::memcpy(b.ScanLine(y), Raster.GetScanLine(y), 3 * Raster.Width);
}

Grey BlueOf(TBitmap& b) {
  Grey rows(b.Height(), std::vector<int>(b.Width()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) rows[y][x] = static_cast<const std::uint8_t*>(b.ScanLine(y))[3 * x];
  return rows;
}

void OneBitBitmap(TBitmap& b, const std::vector<const char*>& picture) {
  TRKBitmap bits;
  FillBits(bits, picture);
  b.SetPixelFormat(pf1bit);
  b.SetSize(bits.Width, bits.Height);
  // The bit count is rounded up to whole bytes: 4 pixels take (4 + 7) / 8 = 1 byte.
  for (int y = 0; y < bits.Height; ++y) std::memcpy(b.ScanLine(y), bits.GetScanLine(y), (bits.Width + 7) / 8);
}

TEST(BitmapResample, FrameworkBitmapsGiveTheRastersBytes) {
  for (const TResampleFilter filter : {rfFastLinear, rfLanczos3, rfBell}) {
    TRKBitmap raster, rasterOut;
    Make(raster, 11, 7, rk24RGB);
    // The largest value, 10 x 23 + 6 x 5 = 260, wraps to 4 in its byte; both paths start from the
    // same raster, so the comparison still holds.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 11; ++x) raster.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x * 23 + y * 5), 0, 0});
    Make(rasterOut, 5, 16, rk24RGB);
    _ResampleEx(&raster, &rasterOut, filter, {}, nullptr);
    TBitmap bitmap, bitmapOut;
    ToBitmap(raster, bitmap);
    // Starting from 8 bits shows that the call itself switches the destination to 24.
    bitmapOut.SetPixelFormat(pf8bit);
    bitmapOut.SetSize(5, 16);
    _Resample(&bitmap, &bitmapOut, filter, {}, nullptr);
    EXPECT_EQ(bitmapOut.PixelFormat(), pf24bit);
    EXPECT_EQ(BlueOf(bitmapOut), ReadGrey(rasterOut)) << int(filter);
  }
}

TEST(BitmapResample, LinearDoublesAndCopiesAtTheSameSize) {
  TRKBitmap raster;
  FillGrey(raster, {{0, 255}});
  TBitmap source, doubled, copy;
  ToBitmap(raster, source);
  doubled.SetPixelFormat(pf24bit);
  doubled.SetSize(4, 1);
  _ResampleLinear(&source, &doubled, {}, nullptr);
  // The columns read source positions 0, 0.5, 1 and 1.5: 127.5 is cut to 127, and the last pixel
  // repeats past the end.
  EXPECT_EQ(BlueOf(doubled), (Grey{{0, 127, 255, 255}}));
  copy.SetSize(2, 1);
  _ResampleLinear(&source, &copy, {}, nullptr);
  EXPECT_EQ(BlueOf(copy), (Grey{{0, 255}}));
}

TEST(BitmapResample, OneBitSourcesInterpolateOrCountBoxes) {
  TBitmap source, wide, small, kernel;
  OneBitBitmap(source, {"..##", "..##", "#...", "...."});
  wide.SetPixelFormat(pf24bit);
  wide.SetSize(7, 4);
  _ResampleLinear1Bit(&source, &wide, {}, nullptr);
  // Columns at j / 1.75: 1 1/7 and 1 5/7 fall between the clear and the set pixel.
  EXPECT_EQ(BlueOf(wide)[0], (std::vector<int>{0, 0, 36, 182, 255, 255, 255}));
  small.SetPixelFormat(pf24bit);
  small.SetSize(2, 2);
  _ResampleLinear1Bit(&source, &small, {}, nullptr);
  // Boxes of columns 0 .. 1 | 1 .. 3 and rows 0 .. 1 | 1 .. 3.
  EXPECT_EQ(BlueOf(small), (Grey{{0, 255 * 4 / 6}, {255 / 6, 255 * 2 / 9}}));
  kernel.SetPixelFormat(pf24bit);
  kernel.SetSize(7, 4);
  _Resample1bit(&source, &kernel, rfTriangle);
  // The kernel filter aligns the end pixels, so columns step by 3 / 6 = 0.5 instead of 4 / 7 as
  // above; column 3 sits at 1.5, halfway across the edge, and gives 127.
  EXPECT_EQ(BlueOf(kernel)[1], (std::vector<int>{0, 0, 0, 127, 255, 255, 255}));
}

}  // namespace
