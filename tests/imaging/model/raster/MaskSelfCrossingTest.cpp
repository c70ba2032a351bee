// Outlines that cross themselves, filled by the even-odd rule and checked against an
// independent point-in-polygon count.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The geometry header stands beside the mask header on purpose: both speak of TPoint, and
// this file stops either from declaring a point of its own again.
#include "imaging/model/raster/Mask.h"
#include "imaging/model/support/Geometry.h"
#include "tests/support/MaskPicture.h"

namespace {

using model_test::MaskPicture;

using Outline = std::vector<TPoint>;

// Pixel (x, y) is sampled at (x + 1/2, y): it is inside when an odd number of edges cross
// row y left of that point. An edge counts on the rows from its upper end up to, but not
// including, its lower end. Empty when an edge passes exactly through the sample point,
// where rounding the edge to whole pixels decides.
std::optional<bool> InsideByEvenOdd(const Outline& outline, int x, int y) {
  int crossings = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    TPoint top = outline[i], bottom = outline[(i + 1) % outline.size()];
    if (top.y == bottom.y) continue;
    if (top.y > bottom.y) std::swap(top, bottom);
    if (y < top.y || y >= bottom.y) continue;
    const std::int64_t dy = bottom.y - top.y;
    // Both sides doubled and times dy: the crossing's x against x + 1/2, in whole numbers.
    const std::int64_t crossing = 2 * (std::int64_t{top.x} * dy + std::int64_t{bottom.x - top.x} * (y - top.y));
    const std::int64_t sample = (2 * std::int64_t{x} + 1) * dy;
    if (crossing == sample) return std::nullopt;
    if (crossing < sample) ++crossings;
  }
  return crossings % 2 == 1;
}

void Fill(TRKMask& m, const Outline& outline, int width, int height) {
  m.AllocateBits(width, height, 1);
  m.DrawPolygon(1, outline.data(), static_cast<std::int32_t>(outline.size()));
}


// Every pixel whose sample point lies off the outline is set exactly when it is inside.
void ExpectEvenOdd(const Outline& outline, int width, int height) {
  TRKMask m;
  Fill(m, outline, width, height);
  int compared = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::optional<bool> inside = InsideByEvenOdd(outline, x, y);
      if (!inside) continue;
      ++compared;
      ASSERT_EQ(m.GetPixel(x, y) != 0, *inside) << "pixel " << x << ", " << y;
    }
  EXPECT_GT(compared, width * height * 9 / 10);
}

struct CrossingCase {
  const char* name;
  Outline outline;
  int width;
  int height;
};

void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }

class MaskSelfCrossing : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(MaskSelfCrossing, FollowsTheEvenOddRule) {
  const CrossingCase& c = GetParam();
  ExpectEvenOdd(c.outline, c.width, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, MaskSelfCrossing,
    ::testing::Values(
        CrossingCase{"Star", {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}}, 100, 100},
        CrossingCase{"BowTie", {{0, 0}, {40, 30}, {40, 0}, {0, 30}}, 40, 30},
        CrossingCase{"SmallStar", {{10, 0}, {16, 18}, {0, 7}, {19, 7}, {4, 18}}, 20, 19},
        CrossingCase{"TwoLoopsOverTheEdges", {{-10, 5}, {70, 40}, {70, 5}, {-10, 40}, {30, -8}, {30, 60}}, 60, 50},
        // Edges that start millions of rows above the mask join it where row by row
        // stepping would have brought them.
        CrossingCase{"CornersMillionsOfRowsAway",
                     {{-3000, -3000000}, {70, 2500000}, {30, -2000001}, {-5, 4000000}, {55, 20}, {-900, -7777777}},
                     60, 50}),
    [](const ::testing::TestParamInfo<CrossingCase>& info) { return std::string(info.param.name); });

TEST(MaskSelfCrossing, SmallStarKeepsItsLowerArmsAndLeavesItsCentrePentagonOut) {
  TRKMask m;
  Fill(m, {{10, 0}, {16, 18}, {0, 7}, {19, 7}, {4, 18}}, 20, 19);
  EXPECT_EQ(MaskPicture(m), (std::vector<std::string>{
                            "....................",
                            "....................",
                            ".........##.........",
                            ".........##.........",
                            ".........##.........",
                            "........####........",
                            "........####........",
                            "########....#######.",
                            ".######......#####..",
                            "...####......###....",
                            "....###......##.....",
                            "....................",
                            "......#.....##......",
                            "......###..###......",
                            ".....####.#####.....",
                            ".....###....###.....",
                            ".....##......##.....",
                            "....#..........#....",
                            "....................",
                        }));
}

// Random outlines with many crossings, some of their points outside the mask.
TEST(MaskSelfCrossing, RandomOutlinesFollowTheEvenOddRule) {
  std::uint32_t seed = 2024;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int round = 0; round < 20; ++round) {
    Outline outline;
    const int corners = 5 + next(10);
    for (int i = 0; i < corners; ++i) outline.push_back(TPoint{next(80) - 10, next(70) - 10});
    SCOPED_TRACE(round);
    ExpectEvenOdd(outline, 60, 50);
  }
}

}  // namespace
