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

// Reductions of all sizes, against plain two-pass box averages: each destination pixel
// averages source pixels First..Last (floor(j s) .. floor(min(j + 1, n - 1) s), s the
// source's pixels per destination pixel), the rows first, each channel on its own. The
// values keep every channel different and reach 255, where an inexact average shows first;
// the one-row case has runs too long for a 16-bit count.
TEST(LinearResampleReduction, EveryChannelIsTheFlooredAverageOfItsRun) {
  struct Case {
    int w, h, w2, h2;
  } cases[] = {{500, 375, 100, 75}, {997, 613, 101, 67}, {40, 30, 39, 29}, {140001, 1, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " -> " << c.w2 << "x" << c.h2);
    TRKBitmap source, dest;
    Make(source, c.w, c.h, rk24RGB);
    auto value = [](int x, int y, int channel) {
      const int v = (x * 7 + y * 13 + channel * 101) % 300;
      return v > 255 ? 255 : v;
    };
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        source.SetPixels_rk24RGB(x, y,
                                 TRGB{static_cast<std::uint8_t>(value(x, y, 0)), static_cast<std::uint8_t>(value(x, y, 1)),
                                      static_cast<std::uint8_t>(value(x, y, 2))});
    Make(dest, c.w2, c.h2, rk24RGB);
    _ResampleLinearEx(&source, &dest, {}, nullptr);

    auto run = [](int j, int from, int to, double slack) {
      const double s = static_cast<double>(from) / to;
      return std::pair{static_cast<int>(j * s), static_cast<int>(std::min(j + 1, to - 1) * s + slack)};
    };
    int wrong = 0;
    for (int channel = 0; channel < 3; ++channel) {
      std::vector<std::vector<int>> middle(c.h, std::vector<int>(c.w2));
      for (int y = 0; y < c.h; ++y)
        for (int j = 0; j < c.w2; ++j) {
          const auto [first, last] = run(j, c.w, c.w2, 1e-10);
          long sum = 0;
          for (int x = first; x <= last; ++x) sum += value(x, y, channel);
          middle[y][j] = static_cast<int>(sum / (last - first + 1));
        }
      for (int i = 0; i < c.h2; ++i)
        for (int j = 0; j < c.w2; ++j) {
          int expected = middle[i][j];
          if (c.h2 != c.h) {
            const auto [first, last] = run(i, c.h, c.h2, 0);
            long sum = 0;
            for (int y = first; y <= last; ++y) sum += middle[y][j];
            expected = static_cast<int>(sum / (last - first + 1));
          }
          const TRGB got = dest.GetPixels_rk24RGB(j, i);
          const int actual = channel == 0 ? got.b : channel == 1 ? got.g : got.r;
          wrong += actual != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
  }
}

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

// A rectangle as wide as the coordinates reach: each box is computed whole, then held to
// the source, which it covers wholly (the first) or at its last column and row.
TEST(OneBitReduce, RectangleToTheEndOfTheCoordinates) {
  TRKBitmap source, dest;
  FillBits(source, {"####", "####", "####", "####"});
  Make(dest, 2, 2, rk24RGB);
  _SubResample1bitFilteredEx(&source, 0, 0, INT32_MAX, INT32_MAX, &dest);
  EXPECT_EQ(ReadGrey(dest), (Grey{{255, 255}, {255, 255}}));
}

}  // namespace
