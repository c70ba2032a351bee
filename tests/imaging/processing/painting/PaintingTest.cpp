// Fill, the grid of marks and the pen marker, drawn as pictures.

#include <gtest/gtest.h>

#include <string>

#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/painting/Painting.h"
#include "tests/support/Colours.h"

namespace {

using test_colours::kRed;

// Rows of '#' (red above 0) and '.', joined by '|'.
std::string Picture(TRKBitmap& Raster) {
  // Only red counts, so a pixel of pure green or blue is drawn as a dot.
  std::string s;
  for (std::int32_t y = 0; y < Raster.Height; ++y) {
    for (std::int32_t x = 0; x < Raster.Width; ++x) s += Raster.GetPixels_rk24RGB(x, y).r ? '#' : '.';
    s += '|';
  }
  return s;
}

TEST(Painting, MarksEveryThirdPixelWithIntervalTwo) {
  TRKBitmap raster;
  raster.Allocate(7, 7, rk24RGB);
  TRastekProc proc(nullptr);
  proc.SetRKBitmap(&raster);
  // An interval of 2 leaves two pixels between marks, so they fall on 0, 3 and 6 in both
  // directions.
  proc.PaintMark(2, kRed);
  EXPECT_EQ(Picture(raster), "#..#..#|.......|.......|#..#..#|.......|.......|#..#..#|");
  EXPECT_EQ(proc.UndoCaptions(0), "PaintMark");
}

TEST(Painting, FillOnOneBitFollowsTheRedByte) {
  // TRGB lists blue first: {1, 0, 0} has no red and must clear the bits, while {0, 0, 200} sets
  // them.
  struct Case {
    TRGB color;
    bool white;
  } cases[] = {{TRGB{1, 0, 0}, false}, {TRGB{0, 0, 200}, true}};
  for (const Case& c : cases) {
    TRKBitmap bits;
    bits.Allocate(10, 1, rk1g);
    // Starts from the opposite value, so that a fill that did nothing would fail.
    bits.Fill(c.white ? 0 : 1);
    _Fill(&bits, 2, 0, 9, 1, c.color, nullptr, nullptr);
    EXPECT_EQ(bits.GetPixels_rk1g(5, 0), c.white);
    EXPECT_EQ(bits.GetPixels_rk1g(9, 0), !c.white);  // outside the columns
  }
}

TEST(Painting, PenMarkerRingsAndTolerance) {
  TRKBitmap raster;
  raster.Allocate(5, 5, rk24RGB);
  const TRGB ref{0, 0, 0};
  EXPECT_TRUE(_PaintPenMarker(&raster, 2, 2, 1, kRed, ref, 0));
  EXPECT_EQ(Picture(raster), ".....|.....|..#..|.....|.....|");
  raster.Fill(0);
  _PaintPenMarker(&raster, 2, 2, 2, kRed, ref, 0);
  // Halves round to even, so the ring is lopsided (as Python's round() draws it too).
  EXPECT_EQ(Picture(raster), ".....|.###.|.###.|..#..|.....|");
  raster.Fill(0);
  // Red differs from the reference by 6, one more than the tolerance of 5. The marker is green, so
  // painting this pixel would have turned its red to 0.
  raster.SetPixels_rk24RGB(3, 2, TRGB{0, 0, 6});
  _PaintPenMarker(&raster, 2, 2, 2, TRGB{0, 200, 0}, ref, 5);
  EXPECT_EQ(raster.GetPixels_rk24RGB(3, 2).r, 6);  // too far from the reference
  // Column 5 lies just outside the five columns, so the call reports false even with the widest
  // tolerance.
  EXPECT_FALSE(_PaintPenMarker(&raster, 5, 0, 3, kRed, ref, 255));
}

TEST(Painting, PenMarkerMakesPaintedPixelsOpaque) {
  TRKBitmap raster;
  raster.Allocate(3, 3, rk24RGB);
  // Both pixels start transparent; a marker of size 1 paints the centre alone, so the corner must
  // keep its 0.
  raster.SetAlpha(1, 1, 0);
  raster.SetAlpha(0, 0, 0);
  _PaintPenMarker(&raster, 1, 1, 1, kRed, TRGB{0, 0, 0}, 255);
  EXPECT_EQ(raster.GetAlpha(1, 1), 255);
  EXPECT_EQ(raster.GetAlpha(0, 0), 0);
}

}  // namespace
