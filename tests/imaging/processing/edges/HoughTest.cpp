// The Hough stage of the skew detector: its bounds, its sign, and what its first-maximum
// rule gives for exactly horizontal lines.

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/edges/Hough.h"

namespace {

void WhitePage(TRKBitmap& page, std::int32_t w, std::int32_t h) {
  page.Location = rkMemory;
  page.Allocate(w, h, rk1g);
  page.Fill(1);
}

// Black bars of the given thickness every `pitch` rows, across the whole width, turned by
// `degrees` (positive: clockwise on the screen, so the right end lies lower).
void Bars(TRKBitmap& page, std::int32_t thickness, std::int32_t pitch, double degrees) {
  const double slope = std::tan(degrees * M_PI / 180);
  for (std::int32_t top = pitch; top + thickness < page.Height - pitch; top += pitch)
    for (std::int32_t x = 0; x < page.Width; ++x)
      for (std::int32_t t = 0; t < thickness; ++t)
        page.SetPixels_rk1g(x, top + t + static_cast<std::int32_t>(std::lround((x - page.Width / 2) * slope)), false);
}

double Hough(TRKBitmap& page, std::int32_t range, double precision) {
  TProgressRec quiet;
  return _rkhough(&page, quiet, range, precision);
}

TEST(Hough, ArgumentsOutOfBoundsGiveZero) {
  TRKBitmap page;
  WhitePage(page, 64, 64);
  Bars(page, 1, 16, 0);
  struct Case {
    const char* name;
    std::int32_t range;
    double precision;
  } cases[] = {{"precision below a tenth", 10, 0.05}, {"precision above 1", 10, 1.1}, {"negative range", -1, 0.5},
               {"range above 180", 181, 0.5},         {"precision not a number", 10, NAN}};
  for (const Case& c : cases) EXPECT_EQ(Hough(page, c.range, c.precision), 0.0) << c.name;
  TRKBitmap grey;
  grey.Allocate(64, 64, rk8g);
  EXPECT_EQ(Hough(grey, 10, 0.5), 0.0);
  TRKBitmap empty;
  empty.Allocate(0, 0, rk1g);
  EXPECT_EQ(Hough(empty, 10, 0.5), 0.0);
}

TEST(Hough, NoInkOrNoRangeLeavesTheFirstRowBest) {
  TRKBitmap page;
  WhitePage(page, 40, 30);
  EXPECT_EQ(Hough(page, 10, 0.5), -90.0);
  Bars(page, 1, 8, 0);
  EXPECT_EQ(Hough(page, 0, 0.5), -90.0);
}

TEST(Hough, PrecisionIsCutToTenths) {
  TRKBitmap page;
  WhitePage(page, 300, 200);
  Bars(page, 1, 20, 1.0);
  EXPECT_EQ(Hough(page, 10, 0.25), Hough(page, 10, 0.2));
  EXPECT_NEAR(Hough(page, 10, 0.2), 1.0, 0.2);
}

TEST(Hough, ClockwiseTurnIsPositive) {
  for (const double degrees : {3.0, -3.0, 1.5}) {
    TRKBitmap page;
    WhitePage(page, 400, 300);
    Bars(page, 1, 25, degrees);
    EXPECT_NEAR(Hough(page, 10, 0.1), degrees, 0.1) << degrees;
  }
}

// Thin bars gather every vote in angle row 90 h. Thicker ones also fill one cell fully at
// a slightly turned angle, which the scan meets first: the rule gives -0.2 degrees at tenth
// steps for bars three pixels thick, not 0.
TEST(Hough, ExactlyHorizontalLinesAndTheFirstMaximum) {
  struct Case {
    std::int32_t thickness;
    double precision;
    double expected;
  } cases[] = {{1, 0.1, 0.0}, {1, 1.0, 0.0}, {3, 1.0, 0.0}, {3, 0.1, -0.2}};
  for (const Case& c : cases) {
    TRKBitmap page;
    WhitePage(page, 600, 400);
    Bars(page, c.thickness, 30, 0);
    EXPECT_NEAR(Hough(page, 10, c.precision), c.expected, 1e-9) << c.thickness << " px at " << c.precision;
  }
}

// Products of a column far from the centre and a sine in 17-bit fixed point overflow 32
// bits on pages wider than 16384 pixels.
TEST(Hough, WidePagesVoteWithoutOverflow) {
  TRKBitmap page;
  WhitePage(page, 40000, 3);
  for (std::int32_t x = 0; x < 40000; ++x) page.SetPixels_rk1g(x, 1, false);
  EXPECT_EQ(Hough(page, 2, 0.1), 0.0);
}

// A page 20000 pixels wide at tenths over the full range would need 36 million counters.
TEST(Hough, AccumulatorBeyondItsCapIsRefused) {
  TRKBitmap page;
  WhitePage(page, 20000, 1);
  page.SetPixels_rk1g(100, 0, false);
  EXPECT_EQ(Hough(page, 180, 0.1), 0.0);
  EXPECT_EQ(Hough(page, 10, 0.1), -5.0);  // a lone pixel votes alike at every angle
}

TEST(Hough, ReportsRowProgress) {
  TRKBitmap page;
  WhitePage(page, 16, 4);
  std::vector<std::int32_t> seen;
  TProgressRec progress{[&](TObject*, std::int32_t p) { seen.push_back(p); }};
  _rkhough(&page, progress, 10, 1);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 25, 50, 75}));
}

}  // namespace
