// The point store of a view outline: the box, separators, removing and moving.

#include <gtest/gtest.h>

#include "imaging/views/single/AnimPoly.h"
#include "tests/imaging/views/ViewTestValues.h"

namespace {

using view_test::kBreak;

// Corners go in the order (x1, y1), (x2, y1), (x2, y2), (x1, y2). The tests below rely on it:
// index 1 is the corner along the first edge, index 2 the one opposite the start, and the last
// entry is (x1, y2).
TRKAnimPoly Box(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  TRKAnimPoly p;
  for (const TPoint& q : {TPoint{x1, y1}, TPoint{x2, y1}, TPoint{x2, y2}, TPoint{x1, y2}}) AnimPolyAddPoint(p, q.x, q.y);
  return p;
}

TEST(AnimPoly, TheBoxStartsWithTheSecondPointAndGrows) {
  TRKAnimPoly p;
  AnimPolyAddPoint(p, 30, 5);
  EXPECT_EQ(p.X2, 0);  // one point makes no box yet
  // The box takes the smaller and larger of each coordinate, whatever order the points came in: 30
  // and 10 give 10 to 30, 5 and 20 give 5 to 20.
  AnimPolyAddPoint(p, 10, 20);
  EXPECT_EQ((std::array{p.X1, p.Y1, p.X2, p.Y2}), (std::array{10, 5, 30, 20}));
  AnimPolyAddPoint(p, 40, 2);
  EXPECT_EQ((std::array{p.X1, p.Y1, p.X2, p.Y2}), (std::array{10, 2, 40, 20}));
}

TEST(AnimPoly, TheSixtyFifthPointGrowsTheStoreToAHundredAndTwentyEight) {
  TRKAnimPoly p;
  for (int i = 0; i < 64; ++i) AnimPolyAddPoint(p, i, i);
  EXPECT_EQ(p.Points.capacity(), 64u);
  AnimPolyAddPoint(p, 64, 64);
  EXPECT_EQ(p.Points.capacity(), 128u);
}

TEST(AnimPoly, BreaksAreNeverDoubledAndRemovingTakesTheLastPolygonWithItsBreak) {
  TRKAnimPoly p = Box(0, 0, 5, 5);
  AnimPolyAddBreak(p);
  // The store already ends in a separator, so this call adds nothing: four corners and one
  // separator make 5.
  AnimPolyAddBreak(p);
  EXPECT_EQ(p.Points.size(), 5u);
  AnimPolyAddPoint(p, 7, 7);
  AnimPolyAddPoint(p, 9, 7);
  // Both points and the separator before them go, which takes the store from 7 entries back to the
  // 4 corners.
  EXPECT_TRUE(AnimPolyRemoveLast(p));
  EXPECT_EQ(p.Points.size(), 4u);
  EXPECT_FALSE(AnimPolyRemoveLast(p));  // no separator left
  EXPECT_EQ(p.Points.size(), 4u);
}

TEST(AnimPoly, RemovingTheLastPointAlsoDropsTheSeparatorsItUncovers) {
  TRKAnimPoly p = Box(0, 0, 5, 5);
  AnimPolyAddBreak(p);
  AnimPolyAddPoint(p, 7, 7);
  // Without (7, 7) the store would end in a separator, so that goes too and (0, 5) is last again.
  AnimPolyRemoveLastPoint(p);
  ASSERT_EQ(p.Points.size(), 4u);
  EXPECT_EQ(p.Points.back(), (TPoint{0, 5}));
}

TEST(AnimPoly, RectanglesAreFourPointsWithAlternatingEdges) {
  const struct {
    const char* name;
    std::vector<TPoint> points;
    bool rectangle;
  } cases[] = {
      {"horizontal first", {{1, 1}, {5, 1}, {5, 4}, {1, 4}}, true},
      {"vertical first", {{1, 1}, {1, 4}, {5, 4}, {5, 1}}, true},
      {"a slanted edge", {{1, 1}, {5, 1}, {6, 4}, {1, 4}}, false},
      {"three points", {{1, 1}, {5, 1}, {5, 4}}, false},
      {"zero-length edge", {{1, 1}, {1, 1}, {5, 4}, {1, 4}}, false},
      {"two boxes", {{1, 1}, {5, 1}, {5, 4}, {1, 4}, kBreak, {7, 7}, {8, 7}, {8, 8}, {7, 8}}, false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(_IsRectangle(k.points.data(), static_cast<std::int32_t>(k.points.size())), k.rectangle) << k.name;
  }
}

TEST(AnimPoly, MovesStopAtTheEdgesWithoutCutting) {
  const struct {
    const char* name;
    std::int32_t dx, dy;
    std::int32_t movedX, movedY;
  } cases[] = {
      {"inside", 5, -3, 5, -3},
      {"beyond the right edge", 80, 0, 49, 0},  // x2 ends at the width
      {"beyond the left edge", -30, 0, -10, 0},
      {"beyond the bottom", 0, 500, 0, 39},
      {"beyond the top", 0, -11, 0, -10},
  };
  for (const auto& k : cases) {
    // In an area of 100 by 80 this box can go 10 left or up, 100 - 51 = 49 right and 80 - 41 = 39
    // down.
    TRKAnimPoly p = Box(10, 10, 51, 41);
    std::int32_t dx = k.dx, dy = k.dy;
    // The distances are passed by reference and come back as what was really moved, hence the
    // copies of the constant row.
    AnimPolyMove(p, dx, dy, 100, 80, false);
    EXPECT_EQ(dx, k.movedX) << k.name;
    EXPECT_EQ(dy, k.movedY) << k.name;
    EXPECT_EQ(p.X1, 10 + k.movedX) << k.name;
    EXPECT_EQ(p.Points[2], (TPoint{51 + k.movedX, 41 + k.movedY})) << k.name;
  }
}

TEST(AnimPoly, WithCuttingAMoveMayLeaveTheAreaPartlyButNotWholly) {
  TRKAnimPoly p = Box(10, 10, 51, 41);
  // The left edge lands on 80, still inside, while the right one would reach 121 and is cut to
  // 100.
  std::int32_t dx = 70, dy = 0;
  AnimPolyMove(p, dx, dy, 100, 80, true);
  EXPECT_EQ(dx, 70);
  EXPECT_EQ(p.X1, 80);
  EXPECT_EQ(p.X2, 100);  // the points are cut at the width
  EXPECT_EQ(p.Points[1], (TPoint{100, 10}));

  TRKAnimPoly q = Box(10, 10, 51, 41);
  // The left edge would land on 105, past the width of 100, so the move falls back to 49 and
  // nothing is cut. A new box is needed because the first one's points were changed by the cut.
  dx = 95;
  AnimPolyMove(q, dx, dy, 100, 80, true);
  EXPECT_EQ(dx, 49);  // it would have left the area: stopped at the edge
  EXPECT_EQ(q.X2, 100);
}

TEST(AnimPoly, SeparatorsStayWhereTheyAre) {
  TRKAnimPoly p = Box(10, 10, 20, 20);
  AnimPolyAddBreak(p);
  AnimPolyAddPoint(p, 30, 30);
  std::int32_t dx = 3, dy = 4;
  AnimPolyMove(p, dx, dy, 100, 80, false);
  // Entry 4 follows the four corners. Shifted like a point, it would no longer equal kBreak and
  // the two polygons would run together.
  EXPECT_EQ(p.Points[4], kBreak);
  EXPECT_EQ(p.Points[5], (TPoint{33, 34}));
}

}  // namespace
