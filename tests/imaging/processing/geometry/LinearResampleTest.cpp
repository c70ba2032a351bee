#include "imaging/processing/geometry/LinearResample.h"

#include <gtest/gtest.h>

#include "imaging/processing/geometry/OneBitReduce.h"
#include "ResampleTestRasters.h"

using namespace resample_test;

namespace {

struct LinearCase {
  const char* name;
  Grey source;
  int w2, h2;
  Grey expected;
};

class LinearResampleTest : public ::testing::TestWithParam<LinearCase> {};

TEST_P(LinearResampleTest, RastersAndMasksGiveTheSameFixedPointResult) {
  const LinearCase& c = GetParam();
  TRKBitmap source, dest;
  FillGrey(source, c.source);
  Make(dest, c.w2, c.h2, rk24RGB);
  _ResampleLinearEx(&source, &dest, {}, nullptr);
  EXPECT_EQ(ReadGrey(dest), c.expected);

  TRKMask from, to;
  FillMask(from, c.source);
  to.AllocateBits(c.w2, c.h2, 8);
  _ResampleLinearAlpha(&from, &to, {}, nullptr);
  EXPECT_EQ(ReadMask(to), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearResampleTest,
    ::testing::Values(
        // 255 x 65536 / 131072 is floored; the last source pixel repeats at the edge.
        LinearCase{"Doubled", {{0, 255}}, 4, 1, {{0, 127, 255, 255}}},
        // The runs overlap by one pixel and the last column takes a single one.
        LinearCase{"Halved", {{10, 20, 30, 40}}, 2, 1, {{20, 30}}},
        LinearCase{"SameSize", {{1, 2, 3}, {4, 5, 6}}, 3, 2, {{1, 2, 3}, {4, 5, 6}}},
        // A scale of exactly 1 in one direction leaves that direction's pixels alone
        // rather than averaging each with its neighbour.
        LinearCase{"RowsKeptWhileColumnsHalve", {{10, 20, 30, 40}, {50, 60, 70, 80}}, 2, 2, {{20, 30}, {60, 70}}},
        LinearCase{"ColumnsKeptWhileRowsDouble", {{0, 100}, {200, 40}}, 2, 4, {{0, 100}, {100, 70}, {200, 40}, {200, 40}}},
        LinearCase{"ReducedVertically", {{10}, {20}, {30}, {40}, {50}, {60}}, 1, 3, {{20}, {40}, {50}}}),
    [](const auto& info) { return info.param.name; });

TEST(LinearResampleFormats, OtherDepthsThanTwentyFourBitsAreRefused) {
  TRKBitmap source, dest;
  FillBits(source, {"#.", ".#"});
  Make(dest, 4, 4, rk24RGB);
  dest.Fill(0x123456);
  _ResampleLinearEx(&source, &dest, {}, nullptr);
  EXPECT_EQ(dest.GetPixels_rk24RGB(0, 0).b, 0x12);
}

TEST(LinearResampleProgress, ReportsEachRowOfBothPasses) {
  TRKBitmap source, dest;
  FillGrey(source, {{0, 10}, {20, 30}});
  Make(dest, 4, 3, rk24RGB);
  std::vector<int> seen;
  _ResampleLinearEx(&source, &dest, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  // 100 / 5.5 per row: after source rows 0 and 1, then destination rows 0 .. 2 (counted on from 2).
  EXPECT_EQ(seen, (std::vector<int>{0, 18, 36, 54, 72}));
}

TEST(LinearResample1Bit, SameSizeStaysOneBit) {
  TRKBitmap source, dest;
  FillBits(source, {"#..", ".#."});
  Make(dest, 3, 2, rk24RGB);
  _ResampleLinear1BitEx(&source, &dest, {}, nullptr);
  ASSERT_EQ(dest.PixelFormat, rk1g);
  EXPECT_TRUE(dest.GetPixels_rk1g(0, 0));
  EXPECT_TRUE(dest.GetPixels_rk1g(1, 1));
  EXPECT_FALSE(dest.GetPixels_rk1g(1, 0));
}

TEST(LinearResample1Bit, EnlargingInterpolatesSetBitsAs255) {
  TRKBitmap source, dest;
  FillBits(source, {".#"});
  Make(dest, 4, 2, rk24RGB);
  _ResampleLinear1BitEx(&source, &dest, {}, nullptr);
  EXPECT_EQ(ReadGrey(dest), (Grey{{0, 127, 255, 255}, {0, 127, 255, 255}}));
  EXPECT_EQ(dest.GetPixels_rk24RGB(1, 0).r, 127);
}

TEST(LinearResample1Bit, ShrinkingBothWaysCountsBoxes) {
  TRKBitmap source, dest;
  FillBits(source, {"#...", "....", "..##", "..##"});
  Make(dest, 2, 2, rk24RGB);
  _ResampleLinear1BitEx(&source, &dest, {}, nullptr);
  // The first box is columns 0 .. 1 and rows 0 .. 1 (one of 4 set); the second column's
  // box is columns 1 .. 3, the second row's rows 1 .. 3.
  EXPECT_EQ(ReadGrey(dest), (Grey{{63, 0}, {0, 255 * 4 / 9}}));
}

TEST(OneBitReduce, RectangleInsideTheImageAndEmptySizes) {
  TRKBitmap source, dest;
  FillBits(source, {"....", ".##.", ".##.", "...."});
  Make(dest, 1, 1, rk24RGB);
  _SubResample1bitFilteredEx(&source, 1, 1, 2, 2, &dest);
  // Columns reach half a box left of the rectangle (0 .. 2), rows only from its top (1 .. 2).
  EXPECT_EQ(ReadGrey(dest), (Grey{{255 * 4 / 6}}));

  TRKBitmap empty;
  dest.Fill(0x070707);
  _SubResample1bitFilteredEx(&source, 0, 0, 3, 3, &empty);
  _SubResample1bitFilteredEx(&empty, 0, 0, 3, 3, &dest);
  EXPECT_EQ(ReadGrey(dest), (Grey{{7}}));
}

}  // namespace
