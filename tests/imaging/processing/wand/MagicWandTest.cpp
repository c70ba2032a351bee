/*
 * Checks which pixels a magic wand picks from small pictures drawn in letters, and the outline it
 * returns for them. Draw turns the letters into a 24-bit bitmap; WandMask and GlobalMask run the
 * connected and the whole-image selection into a fresh mask of the same size, and Selected turns
 * that back into letters. OutlineOf takes the other route and returns corner points instead of a
 * mask. Seeds outside the image, negative tolerances and a grey bitmap must all give an empty
 * result.
 */
#include "imaging/processing/wand/MagicWand.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "imaging/model/support/PixelFunctions.h"

namespace {

// A picture drawn in letters, each letter a colour: '.' black, '#' white, 'r' red, 'o' a red
// 20 levels off.
void Draw(TRKBitmap& b, const std::vector<std::string>& rows) {
  b.Allocate(static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()), rk24RGB);
  for (std::int32_t y = 0; y < b.Height; ++y)
    for (std::int32_t x = 0; x < b.Width; ++x) {
      TRGB c = CreateRGB(0, 0, 0);
      switch (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
        case '#': c = CreateRGB(255, 255, 255); break;
        case 'r': c = CreateRGB(200, 0, 0); break;
        // Differs from 'r' by 20 in red and by 20 in blue. It has to match at tolerance 20, so the
        // channels are compared one by one; their sum, 40, would be too much.
        case 'o': c = CreateRGB(180, 0, 20); break;
        default: break;
      }
      b.SetPixels_rk24RGB(x, y, c);
    }
}

// The mask as letters: 'x' selected, '.' not.
std::vector<std::string> Selected(TRKMask& m) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < m.Height; ++y) {
    std::string row;
    for (std::int32_t x = 0; x < m.Width; ++x) row += m.GetPixel(x, y) != 0 ? 'x' : '.';
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> WandMask(TRKBitmap& b, std::int32_t x, std::int32_t y, bool grow, std::int32_t tolerance) {
  TRKMask m;
  // The mask must match the bitmap's size, and a refused call has to leave it empty for the tests
  // of bad input.
  m.AllocateBits(b.Width, b.Height, 1);
  _MakeMagicWandPointsEx(&b, x, y, grow, tolerance, &m);
  return Selected(m);
}

std::vector<std::string> GlobalMask(TRKBitmap& b, std::int32_t x, std::int32_t y, std::int32_t tolerance) {
  TRKMask m;
  m.AllocateBits(b.Width, b.Height, 1);
  _MakeMagicWandPointsEx2(&b, x, y, tolerance, &m);
  return Selected(m);
}

using Corners = std::vector<std::pair<std::int32_t, std::int32_t>>;

Corners OutlineOf(TRKBitmap& b, std::int32_t x, std::int32_t y, bool grow, std::int32_t tolerance) {
  Corners corners;
  for (const TPoint& p : _MakeMagicWandPoints(&b, x, y, grow, tolerance)) corners.emplace_back(p.x, p.y);
  return corners;
}

}  // namespace

TEST(MagicWand, ToleranceDecidesTheMatch) {
  TRKBitmap b;
  Draw(b, {"rro#", "o.r#", "rrr#"});
  // With tolerance 0 the two 'o' pixels cut the seed's pair off from the other reds. At 20 they
  // join in and link the whole ring, while the black pixel, 200 away in red, stays out.
  EXPECT_EQ(WandMask(b, 0, 0, false, 0), (std::vector<std::string>{"xx..", "....", "...."}));
  EXPECT_EQ(WandMask(b, 0, 0, false, 20), (std::vector<std::string>{"xxx.", "x.x.", "xxx."}));
  EXPECT_EQ(WandMask(b, 0, 0, false, 255), (std::vector<std::string>{"xxxx", "xxxx", "xxxx"}));
  EXPECT_EQ(WandMask(b, 1, 1, false, 0), (std::vector<std::string>{"....", ".x..", "...."}));
}

TEST(MagicWand, CornersDoNotConnectButTheGlobalFormTakesBoth) {
  TRKBitmap b;
  Draw(b, {"#...", ".#..", "...#"});
  // Pixels touching only at a corner are not neighbours for the connected form. The global form
  // ignores position and takes each pixel that matches the seed.
  EXPECT_EQ(WandMask(b, 0, 0, false, 0), (std::vector<std::string>{"x...", "....", "...."}));
  EXPECT_EQ(GlobalMask(b, 0, 0, 0), (std::vector<std::string>{"x...", ".x..", "...x"}));
}

TEST(MagicWand, GrowAddsARingInsideTheImage) {
  TRKBitmap b;
  Draw(b, {"#....", ".....", "....."});
  // Growing does include the diagonal neighbour (1, 1), and the part of the ring outside the image
  // is cut off.
  EXPECT_EQ(WandMask(b, 0, 0, true, 0), (std::vector<std::string>{"xx...", "xx...", "....."}));
}

TEST(MagicWand, NothingForBadSeedsTolerancesAndFormats) {
  TRKBitmap b;
  Draw(b, {"##", "##"});
  const std::vector<std::string> none{"..", ".."};
  EXPECT_EQ(WandMask(b, 0, 0, false, -1), none);
  // x = 2 is one past the last column of a picture two wide.
  EXPECT_EQ(WandMask(b, 2, 0, false, 10), none);
  EXPECT_EQ(WandMask(b, 0, -1, false, 10), none);
  EXPECT_EQ(GlobalMask(b, 0, 0, -1), none);
  EXPECT_EQ(GlobalMask(b, -1, 0, 10), none);
  EXPECT_TRUE(_MakeMagicWandPoints(&b, 0, 0, false, -1).empty());
  EXPECT_TRUE(_MakeMagicWandPoints(&b, 5, 5, false, 1).empty());
  TRKBitmap grey;
  grey.Allocate(2, 2, rk8g);
  EXPECT_TRUE(_MakeMagicWandPoints(&grey, 0, 0, false, 1).empty());
}

TEST(MagicWand, OutlineOfOnePixelIsItsFourCorners) {
  TRKBitmap b;
  Draw(b, {"....", "..#.", "...."});
  // The outline comes as a start and an end point for each pixel side, clockwise from the upper
  // left, so inner corners of the path appear twice and the last point closes it on the first.
  EXPECT_EQ(OutlineOf(b, 2, 1, false, 0), (Corners{{2, 1}, {3, 1}, {3, 1}, {3, 2}, {3, 2}, {2, 2}, {2, 2}, {2, 1}}));
}

TEST(MagicWand, OutlineGoesAroundAHole) {
  TRKBitmap b;
  Draw(b, {".....", ".###.", ".#.#.", ".###.", "....."});
  const Corners points = OutlineOf(b, 1, 1, false, 0);
  // Stops the test here if there are no points, since front() and back() below need at least one.
  ASSERT_FALSE(points.empty());
  // Every point is a corner of the 3 x 3 square's outer edge.
  std::int32_t minX = 99, minY = 99, maxX = -1, maxY = -1;
  for (const auto& [x, y] : points) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    // The hole's own corners have x and y in 2..3 and would fail this check, so an outline that
    // also traced the hole is caught.
    EXPECT_TRUE(x == 1 || x == 4 || y == 1 || y == 4) << x << "," << y;
  }
  EXPECT_EQ(minX, 1);
  EXPECT_EQ(maxX, 4);
  EXPECT_EQ(minY, 1);
  EXPECT_EQ(maxY, 4);
  EXPECT_EQ(points.front(), points.back());
  // The mask form leaves the hole out.
  EXPECT_EQ(WandMask(b, 1, 1, false, 0)[2], ".x.x.");
}
