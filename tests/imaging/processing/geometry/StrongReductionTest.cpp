// Flat pictures shrunk by large factors keep their tone, whatever the filter or the path:
// icons and thumbnails of large scans spread each destination pixel over thousands of
// source pixels. The pictures shrink in one direction only, so that they stay small.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "imaging/model/raster/OneBitThumbnail.h"
#include "imaging/processing/geometry/BitmapResample.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/LinearResample.h"
#include "imaging/processing/geometry/OneBitReduce.h"
#include "platform/gfx/Bitmap.h"
#include "ResampleTestRasters.h"

using namespace resample_test;

namespace {

// Each target size divides this length evenly, so a destination pixel stands for a whole number of
// source pixels: 6000 / 60 = 100, 6000 / 6 = 1000.
constexpr int kLong = 6000;
// Shrunk by 2, 100, 600 and 1000, and to a single pixel.
constexpr int kShrunk[] = {3000, 60, 10, 6, 1};

struct TFlat {
  const char* Name;
  TRGB Colour;
};
// The last colour has three different channel values, so that swapped channels show; white and
// grey look the same in any channel order.
constexpr TFlat kFlats[] = {{"white", {255, 255, 255}}, {"mid grey", {128, 128, 128}}, {"colour", {30, 100, 200}}};

// A line of Length pixels, across (Length x 1) or down (1 x Length).
struct TLine {
  int Length;
  bool Across;
  int Width() const { return Across ? Length : 1; }
  int Height() const { return Across ? 1 : Length; }
};

std::string Described(const TLine& Line, int To, TResampleFilter Filter) {
  return std::to_string(Line.Width()) + "x" + std::to_string(Line.Height()) + " to " + std::to_string(To) +
         (Line.Across ? " across" : " down") + ", filter " + std::to_string(static_cast<int>(Filter));
}

// Allows one step of rounding. The arguments are ints, so 127 against 128 gives -1 and cannot wrap
// as a byte would.
bool Near(int Got, int Wanted) { return std::abs(Got - Wanted) <= 1; }

// Every pixel of the 3-byte rows within one of the colour in each channel.
template <typename TRowAt>
::testing::AssertionResult AllNear(int Width, int Height, TRowAt RowAt, TRGB Colour) {
  // RowAt(y) hands out the start of row y, whose bytes run blue, green, red. The scan stops at the
  // first pixel that is off and reports it in red, green, blue order; the int casts make the bytes
  // print as numbers instead of characters.
  for (int y = 0; y < Height; ++y) {
    const std::uint8_t* row = RowAt(y);
    for (int x = 0; x < Width; ++x)
      if (!Near(row[3 * x], Colour.b) || !Near(row[3 * x + 1], Colour.g) || !Near(row[3 * x + 2], Colour.r))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(row[3 * x + 2]) << ","
                                             << int(row[3 * x + 1]) << "," << int(row[3 * x]) << " (red, green, blue)";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult AllNear(TRKBitmap& b, TRGB Colour) {
  return AllNear(b.Width, b.Height, [&](int y) { return b.GetScanLine(y); }, Colour);
}

::testing::AssertionResult AllNear(TBitmap& b, TRGB Colour) {
  return AllNear(b.Width(), b.Height(), [&](int y) { return static_cast<const std::uint8_t*>(b.ScanLine(y)); }, Colour);
}

constexpr TRGB kWhite{255, 255, 255};

void FillFlat(TRKBitmap& b, int w, int h, TRGB Colour) {
  Make(b, w, h, rk24RGB);
  // Pixels go in through the raster's own setter, so the fill assumes nothing about byte order;
  // the comparison then checks the order of the stored bytes.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixels_rk24RGB(x, y, Colour);
}

void AllSet(TRKBitmap& b, int w, int h) {
  Make(b, w, h, rk1g);
  b.Fill(0xFF);
}

void Blank(TBitmap& b, TPixelFormat Format, int w, int h) {
  b.SetPixelFormat(Format);
  b.SetSize(w, h);
}

void AllSet(TBitmap& b, int w, int h) {
  Blank(b, pf1bit, w, h);
  // Rounds the row up to whole bytes: 6000 pixels take 750, and a single pixel takes 1, whose
  // seven unused bits are set as well.
  for (int y = 0; y < h; ++y) std::memset(b.ScanLine(y), 0xFF, static_cast<std::size_t>(w + 7) / 8);
}

// The long side lies once along the rows and once along the columns, so both directions of the
// reduction are tried.
constexpr TLine kLines[] = {{kLong, true}, {kLong, false}};

TEST(StrongReduction, FlatRastersKeepTheirToneWithEveryFilter) {
  for (const TFlat& flat : kFlats)
    for (const TLine& line : kLines) {
      TRKBitmap source;
      FillFlat(source, line.Width(), line.Height(), flat.Colour);
      for (const TResampleFilter filter : kEveryFilter)
        for (const int to : kShrunk) {
          TRKBitmap dest;
          Make(dest, line.Across ? to : 1, line.Across ? 1 : to, rk24RGB);
          _ResampleEx(&source, &dest, filter, {}, nullptr);
          EXPECT_TRUE(AllNear(dest, flat.Colour)) << flat.Name << ", " << Described(line, to, filter);
        }
    }
}

TEST(StrongReduction, FlatFrameworkBitmapsKeepTheirToneWithEveryFilter) {
  for (const TFlat& flat : kFlats)
    for (const TLine& line : kLines)
      for (const TResampleFilter filter : kEveryFilter)
        for (const int to : kShrunk) {
          TRKBitmap raster;
          FillFlat(raster, line.Width(), line.Height(), flat.Colour);
          TBitmap source, dest;
          Blank(source, pf24bit, line.Width(), line.Height());
          // Rows are copied one at a time because a framework row may be padded past its pixels;
          // only the 3 x width pixel bytes are moved.
          for (int y = 0; y < line.Height(); ++y)
            std::memcpy(source.ScanLine(y), raster.GetScanLine(y), static_cast<std::size_t>(3 * line.Width()));
          Blank(dest, pf24bit, line.Across ? to : 1, line.Across ? 1 : to);
          _Resample(&source, &dest, filter, {}, nullptr);
          EXPECT_TRUE(AllNear(dest, flat.Colour)) << flat.Name << ", " << Described(line, to, filter);
        }
}

TEST(StrongReduction, MidGreyMasksKeepTheirToneWithEveryFilter) {
  for (const TLine& line : kLines) {
    TRKMask source;
    // 128 leaves room on both sides, so a result that drifts up or down shows; at 255 a value
    // clamped to the byte range would hide an excess.
    FillMask(source, Grey(line.Height(), std::vector<int>(line.Width(), 128)));
    for (const TResampleFilter filter : kEveryFilter)
      for (const int to : kShrunk) {
        TRKMask dest;
        dest.AllocateBits(line.Across ? to : 1, line.Across ? 1 : to, 8);
        _ResampleAlpha(&source, &dest, filter);
        for (const auto& row : ReadMask(dest))
          for (const int v : row) EXPECT_TRUE(Near(v, 128)) << v << ", " << Described(line, to, filter);
      }
  }
}

TEST(StrongReduction, AllSetOneBitImagesStayWhiteOnEveryPath) {
  for (const TLine& line : kLines)
    for (const int to : kShrunk) {
      const int w2 = line.Across ? to : 1, h2 = line.Across ? 1 : to;
      TRKBitmap source;
      AllSet(source, line.Width(), line.Height());
      TBitmap bitmap;
      AllSet(bitmap, line.Width(), line.Height());
      for (const TResampleFilter filter : kEveryFilter) {
        TRKBitmap dest;
        // The one-bit source comes out as 24-bit pixels, so white has to arrive as 255 in each
        // channel, give or take one.
        Make(dest, w2, h2, rk24RGB);
        _Resample1bitEx(&source, &dest, filter);
        EXPECT_TRUE(AllNear(dest, kWhite)) << Described(line, to, filter);
        TBitmap framework;
        Blank(framework, pf24bit, w2, h2);
        _Resample1bit(&bitmap, &framework, filter);
        EXPECT_TRUE(AllNear(framework, kWhite)) << "framework bitmap, " << Described(line, to, filter);
      }
      TRKBitmap boxes;
      Make(boxes, w2, h2, rk24RGB);
      // The box functions take no filter, so they run once per size. Their corners are inclusive,
      // hence width - 1 and height - 1; rfNone in the messages only fills the last argument of
      // Described.
      _SubResample1bitFilteredEx(&source, 0, 0, line.Width() - 1, line.Height() - 1, &boxes);
      EXPECT_TRUE(AllNear(boxes, kWhite)) << "boxes, " << Described(line, to, rfNone);
      TBitmap frameworkBoxes;
      Blank(frameworkBoxes, pf24bit, w2, h2);
      _SubResample1bitFiltered(&bitmap, 0, 0, line.Width() - 1, line.Height() - 1, &frameworkBoxes);
      EXPECT_TRUE(AllNear(frameworkBoxes, kWhite)) << "framework boxes, " << Described(line, to, rfNone);
    }
}

// A single destination pixel's box reaches half the source's side past its top left
// corner: 3001 x 3001 set pixels, whose count times 255 no longer fits in 32 bits.
TEST(StrongReduction, BoxesOfMillionsOfSetPixelsStayWhite) {
  // 3001 x 3001 is 9,006,001 set pixels, and 255 times that is 2,296,530,255, past the largest
  // signed 32-bit value of 2,147,483,647. The side must stay this large: with 5800 the product,
  // 2901 x 2901 x 255 = 2,146,029,255, would still fit.
  constexpr int kSide = 6000;
  TRKBitmap source, dest;
  AllSet(source, kSide, kSide);
  Make(dest, 1, 1, rk24RGB);
  _ResampleLinear1BitEx(&source, &dest, {}, nullptr);
  EXPECT_TRUE(AllNear(dest, kWhite));
  // Cleared, so that the white left by the call before cannot pass for the next one's result.
  dest.Fill(0);
  _SubResample1bitFilteredEx(&source, 0, 0, kSide - 1, kSide - 1, &dest);
  EXPECT_TRUE(AllNear(dest, kWhite));

  TBitmap bitmap, framework;
  AllSet(bitmap, kSide, kSide);
  Blank(framework, pf24bit, 1, 1);
  _ResampleLinear1Bit(&bitmap, &framework, {}, nullptr);
  EXPECT_TRUE(AllNear(framework, kWhite));

  // The packed DIB form: rows bottom-up, 4-byte aligned, as the framework bitmap keeps them.
  const auto thumbnail = _SubResample1bitFilteredDIB(static_cast<const std::uint8_t*>(bitmap.ScanLine(kSide - 1)),
                                                     kSide, kSide, 0, 0, kSide - 1, kSide - 1, 1, 1);
  // A null result ends the test here, because the next check reads through the pointer.
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_TRUE(AllNear(1, 1, [&](int) { return thumbnail.get(); }, kWhite));
}

}  // namespace
