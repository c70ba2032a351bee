// The skew of pages that ImageMagick turned, through every way SkewDetect prepares a page.

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/edges/SkewDetect.h"
#include "tests/imaging/processing/edges/ScannedPage.h"

namespace {

// The angle step in degrees, as fine as the Hough stage allows.
constexpr double kPrecision = 0.1;
// The angle found lies within one step of the turn.
constexpr double kTolerance = 0.1 + 1e-9;

// The search range is fixed at 10 degrees, which runs from -5 to 5, so the pages may be turned by
// less than 5 either way.
double Skew(TRKBitmap& page, std::int32_t resampleWidth, bool edges) {
  TProgressRec quiet;
  return SkewDetect(page, resampleWidth, 10, kPrecision, edges, quiet);
}

// The parameter is the turn in degrees, positive for clockwise, which is also the sign SkewDetect
// must return.
class SkewOfTurnedPage : public ::testing::TestWithParam<double> {};

TEST_P(SkewOfTurnedPage, OneBitPageGivesTheTurn) {
  image_tools::ToolDir dir;
  TRKBitmap page, bits;
  ASSERT_TRUE(scanned_page::MakePage(dir, GetParam(), page)) << dir.Log();
  scanned_page::ToOneBit(page, bits);
  // With width 0 and no edge map, the page keeps its size and its black pixels vote directly, so
  // the tighter tolerance applies.
  EXPECT_NEAR(Skew(bits, 0, false), GetParam(), kTolerance);
}

TEST_P(SkewOfTurnedPage, EdgesOfTheResampledPageGiveTheTurn) {
  image_tools::ToolDir dir;
  TRKBitmap page;
  ASSERT_TRUE(scanned_page::MakePage(dir, GetParam(), page)) << dir.Log();
  EXPECT_NEAR(Skew(page, 600, true), GetParam(), 2 * kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Turns, SkewOfTurnedPage, ::testing::Values(2.0, -2.0, 3.5));

TEST(SkewDetect, GreyPagesAreReadAsGrey) {
  image_tools::ToolDir dir;
  TRKBitmap page;
  ASSERT_TRUE(scanned_page::MakePage(dir, 2, page)) << dir.Log();
  // The edge detector refuses grey sources, so SkewDetect must convert these pages first. Without
  // that step no 2-degree turn could be found.
  for (const TRKPixelFormat format : {rk8g, rk16g}) {
    TRKBitmap grey;
    grey.Location = rkMemory;
    grey.AssignImage(&page);
    grey.SetPixelFormat(format);
    ASSERT_EQ(grey.PixelFormat, format);
    EXPECT_NEAR(Skew(grey, 0, true), 2.0, 2 * kTolerance) << format;
  }
}

TEST(SkewDetect, OneBitPageThroughEveryPreparation) {
  image_tools::ToolDir dir;
  TRKBitmap page, bits;
  ASSERT_TRUE(scanned_page::MakePage(dir, -2, page)) << dir.Log();
  scanned_page::ToOneBit(page, bits);
  // Three routes for one page: edges alone, resampling with edges, and resampling alone. Each must
  // find the same turn to within about 0.2 degrees.
  EXPECT_NEAR(Skew(bits, 0, true), -2.0, 2 * kTolerance);
  EXPECT_NEAR(Skew(bits, 600, true), -2.0, 2 * kTolerance);
  EXPECT_NEAR(Skew(bits, 600, false), -2.0, 2 * kTolerance);
}

TEST(SkewDetect, TrueColourResampledWithoutEdgesGivesZero) {
  image_tools::ToolDir dir;
  TRKBitmap page;
  ASSERT_TRUE(scanned_page::MakePage(dir, 2, page)) << dir.Log();
  // Without the edge step the page does not reach the Hough stage as 1-bit, and that stage answers
  // 0 for other formats. The page is turned by 2 degrees, so 0 here means no result and not a
  // straight page.
  EXPECT_EQ(Skew(page, 600, false), 0.0);
}

TEST(SkewDetect, PagesWithoutPixelsGiveZero) {
  for (const TRKPixelFormat format : {rk1g, rk24RGB, rk8g}) {
    TRKBitmap empty;
    empty.Allocate(0, 0, format);
    EXPECT_EQ(Skew(empty, 0, true), 0.0);
    EXPECT_EQ(Skew(empty, 100, false), 0.0);
  }
}

// 4000 x 2 resampled to 100 pixels wide would have no rows at all.
TEST(SkewDetect, VeryWidePageKeepsARow) {
  // The height would scale to 2 x 100 / 4000 = 0.05 rows and round to none, so it has to be held
  // at one row or more.
  TRKBitmap page;
  page.Location = rkMemory;
  page.Allocate(4000, 2, rk1g);
  page.Fill(1);
  for (std::int32_t x = 0; x < 4000; ++x) page.SetPixels_rk1g(x, 0, false), page.SetPixels_rk1g(x, 1, false);
  // One line 100 pixels long: every angle within half a degree fills one cell alike.
  EXPECT_NEAR(Skew(page, 100, false), 0.0, 0.5);
  // Only a finite answer is required with edges, since one row leaves no outline from which to
  // expect a certain angle.
  EXPECT_TRUE(std::isfinite(Skew(page, 100, true)));
}

}  // namespace
