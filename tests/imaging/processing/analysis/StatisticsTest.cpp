// Histograms, colour counts, density profiles, the dominant colour and comparison on small
// rasters whose figures can be counted by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "imaging/processing/analysis/Statistics.h"
#include "imaging/processing/component/RastekProc.h"
#include "platform/gfx/Bitmap.h"

namespace {

TEST(Statistics, HistogramCountsTheRectangleOnly) {
  // TRGB lists blue first, so the pixel below has red 100, green 200 and blue 10, which is why
  // each channel is looked up at its own level.
  TRKBitmap raster;
  raster.Allocate(4, 4, rk24RGB);
  raster.SetPixels_rk24RGB(1, 1, TRGB{10, 200, 100});  // grey (2100 + 14200 + 80) div 100 = 163
  raster.SetPixels_rk24RGB(3, 3, TRGB{1, 1, 1});       // outside
  std::vector<THistogramItem> hist(kHistogramLevels);
  // The right and bottom edges are exclusive: the rectangle holds the four pixels with x and y of
  // 1 or 2. One of them is coloured, the other three count at level 0, and the pixel at (3, 3)
  // must leave level 1 empty.
  _GetHistogram(&raster, hist.data(), 1, 1, 3, 3);
  EXPECT_EQ(hist[100].R, 1u);
  EXPECT_EQ(hist[200].G, 1u);
  EXPECT_EQ(hist[10].B, 1u);
  EXPECT_EQ(hist[163].Gray, 1u);
  EXPECT_EQ(hist[0].R, 3u);
  EXPECT_EQ(hist[1].R, 0u);
}

TEST(Statistics, ColourCounts) {
  TRastekProc proc(nullptr);
  TRKBitmap bits;
  bits.Allocate(5, 5, rk1g);
  proc.SetRKBitmap(&bits);
  // No pixel has been set, yet 2 is expected: for one bit the figure is that of the format.
  EXPECT_EQ(proc.CalcImageNumColors(), 2);
  TRKBitmap rgb;
  rgb.Allocate(3, 1, rk24RGB);
  rgb.SetPixels_rk24RGB(0, 0, TRGB{1, 2, 3});
  rgb.SetPixels_rk24RGB(2, 0, TRGB{255, 255, 255});
  proc.SetRKBitmap(&rgb);
  // The third colour is the black of the middle pixel, which is left as Allocate made it.
  EXPECT_EQ(proc.CalcImageNumColors(), 3);
  TRKBitmap grey;
  grey.Allocate(3, 1, rk8g);
  proc.SetRKBitmap(&grey);
  // An 8-bit raster gets 0, which is not a count, since even a blank raster has one colour.
  EXPECT_EQ(proc.CalcImageNumColors(), 0);
}

TEST(Statistics, DensityOfOneBitRowsIsScaled) {
  TRKBitmap bits;
  bits.Allocate(4, 3, rk1g);
  for (std::int32_t x = 0; x < 2; ++x) bits.SetPixels_rk1g(x, 1, true);
  for (std::int32_t x = 0; x < 4; ++x) bits.SetPixels_rk1g(x, 2, true);
  std::vector<std::int32_t> rows(3), columns(4);
  // Each profile is scaled so that its fullest line reaches the given maximum. Rows hold 0, 2 and
  // 4 set bits, so with 100 they become 0, 50 and 100; columns hold 2, 2, 1 and 1, so with 10 they
  // become 10, 10, 5 and 5.
  _CalcDensityHistogram(&bits, 0, 0, 4, 3, nullptr, nullptr, rows.data(), columns.data(), 100, 10);
  EXPECT_EQ(rows, (std::vector<std::int32_t>{0, 50, 100}));
  EXPECT_EQ(columns, (std::vector<std::int32_t>{10, 10, 5, 5}));
}

TEST(Statistics, DominantColour) {
  TRKBitmap rgb;
  rgb.Allocate(2, 2, rk24RGB);
  // Red's key 0xFF0000 and blue's 0x0000FF: blue sits in bucket 255, red in bucket 0 and
  // is met first.
  rgb.SetPixels_rk24RGB(0, 0, TRGB{255, 0, 0});
  rgb.SetPixels_rk24RGB(1, 0, TRGB{255, 0, 0});
  // The upper row is blue and this one red. Each covers half the raster, so the result is 50
  // percent, and red wins by the order of the buckets although it was drawn last.
  rgb.SetPixels_rk24RGB(0, 1, TRGB{0, 0, 255});
  rgb.SetPixels_rk24RGB(1, 1, TRGB{0, 0, 255});
  TRGB c{};
  EXPECT_EQ(_GetDominantColor(&rgb, c), 50);
  EXPECT_EQ(c.r, 255);
  TRKBitmap bits;
  bits.Allocate(3, 1, rk1g);
  EXPECT_EQ(_GetDominantColor(&bits, c), 100);
  EXPECT_EQ(c.r, 0);
  TRKBitmap none;
  // A raster without pixels has no dominant colour and is answered with -1, not with a share of 0.
  EXPECT_EQ(_GetDominantColor(&none, c), -1);
}

TEST(Statistics, ComparisonOfACopyDarkenedByOne) {
  TRKBitmap a, b;
  a.Allocate(3, 2, rk24RGB);
  a.Fill(0x808080);
  b.Assign(&a);
  TRastekProc proc(nullptr);
  proc.SetRKBitmap(&a);
  double v[10];
  EXPECT_TRUE(proc.ComputeImageEquality(&b, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]));
  // Equal images give 0 for all ten figures, even for the PSNR, which would be infinite by its
  // formula.
  for (double x : v) EXPECT_EQ(x, 0);
  b.Fill(0x7F7F7F);
  EXPECT_FALSE(proc.ComputeImageEquality(&b, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]));
  // Each channel differs by exactly 1, so the mean square error is 1 and the PSNR is 20 log10(255
  // / 1), about 48.13.
  EXPECT_DOUBLE_EQ(v[0], 20 * std::log10(255.0));
  EXPECT_EQ(v[3], 1);  // MSE max
  EXPECT_EQ(v[7], 1);  // peak max
}

TEST(Statistics, ImagesOfOtherSizesOrFormatsAreNotCompared) {
  TRKBitmap a, b;
  a.Allocate(3, 2, rk24RGB);
  b.Allocate(4, 2, rk24RGB);
  TImageDiff diff{};
  bool equal = true;
  // The return value says whether the two could be compared at all; equality comes back separately
  // in the last argument.
  EXPECT_FALSE(_RKComputeDiff(&a, &b, diff, equal));
  TRKBitmap grey, rgb;
  grey.Allocate(3, 2, rk8g);
  rgb.Allocate(3, 2, rk24RGB);
  // Both orders are tried, so a check of only one image's format would not pass.
  EXPECT_FALSE(_BitmapCompareXEx(&grey, &rgb));
  EXPECT_FALSE(_BitmapCompareXEx(&rgb, &grey));
  TRKBitmap copy;
  copy.Assign(&rgb);
  EXPECT_TRUE(_BitmapCompareXEx(&rgb, &copy));
  TBitmap fa, fb;
  fa.SetPixelFormat(pf8bit);
  fa.SetSize(3, 2);
  fb.SetPixelFormat(pf24bit);
  fb.SetSize(3, 2);
  EXPECT_FALSE(_BitmapCompareX(&fa, &fb));
}

}  // namespace
