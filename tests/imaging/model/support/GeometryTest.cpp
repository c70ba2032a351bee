/*
 * Exercises plane geometry on integer coordinates: snapping a line's end, relations between
 * rectangles, distances from a point, growing a rectangle, and angles. The functions are called
 * directly with literal values; the two that change their arguments, the snap and the growth, get
 * local variables to work on. Integer results are compared exactly, while computed angles are
 * allowed an error of 1e-15.
 */
#include "imaging/model/support/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/rtl/core/FloatErrors.h"

namespace {

// The anchor is (0, 0) and the end point is changed in place. (100, 5) lies near the axis, so y
// becomes 0; (50, 40) lies near the diagonal and takes the longer offset, giving (50, 50). With
// both offsets negative the shorter one is taken: (-50, -40) gives (-40, -40).
TEST(GeometryTest, CastPolySelSnapsToAxesAndDiagonals) {
  const struct {
    int x, y, ex, ey;
  } cases[] = {
      {5, 100, 0, 100},   {100, 5, 100, 0},    {50, 40, 50, 50},   {40, 50, 50, 50},   {-50, -40, -40, -40},
      {-40, -50, -40, -40}, {-50, 40, -50, 50}, {-40, 50, -50, 50}, {50, -40, 50, -50}, {40, -50, 50, -50},
      {50, 0, 50, 0},     {0, 20, 0, 20},      {0, -20, 20, -20},  {20, 20, 20, 20},
  };
  for (const auto& c : cases) {
    std::int32_t x = c.x, y = c.y;
    _CastPolySelCC(0, 0, x, y);
    EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
  }
}

// Offsets here do not fit in 32 bits: from -10 to hi is 2147483657. In the last case the longer
// offset is 4294967295, and hi - 20 less that is lo - 20, which is held at lo.
TEST(GeometryTest, CastPolySelAtTheEdgesOfTheCoordinateRange) {
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  const struct {
    const char* name;
    std::int32_t x0, y0, x, y, ex, ey;
  } cases[] = {
      {"horizontal across the range", -10, 0, hi, 0, hi, 0},
      {"diagonal from corner to corner", lo, lo, hi, hi - 20, hi, hi},
      {"diagonal moved past the left edge", hi - 20, lo, lo + 5, hi, lo, hi},
  };
  for (const auto& c : cases) {
    std::int32_t x = c.x, y = c.y;
    _CastPolySelCC(c.x0, c.y0, x, y);
    EXPECT_EQ(x, c.ex) << c.name;
    EXPECT_EQ(y, c.ey) << c.name;
  }
}

// _RectPRect looks at the corners of the second rectangle: 2 when it lies inside the first, 1 when
// just one corner does, and 0 when none does, even if it surrounds the first.
TEST(GeometryTest, RectangleTests) {
  EXPECT_EQ(_RectPRect(0, 0, 10, 10, 2, 2, 5, 5), 2);
  EXPECT_EQ(_RectPRect(0, 0, 10, 10, 5, 5, 20, 20), 1);
  EXPECT_EQ(_RectPRect(0, 0, 10, 10, -5, -5, 20, 20), 0);
  EXPECT_EQ(_RectPRect(0, 0, 10, 10, 2, -5, 5, 20), 0);  // crosses A without a corner inside
  EXPECT_TRUE(_RectXRect(10, 10, 0, 0, 10, 10, 20, 20));  // touching at a corner
  EXPECT_FALSE(_RectXRect(0, 0, 10, 10, 11, 0, 20, 10));
  EXPECT_TRUE(_InRect(10, 0, 0, 0, 10, 10));
  // _InRect needs the corners in ascending order, while _InRectO accepts them either way round.
  EXPECT_FALSE(_InRect(5, 5, 10, 10, 0, 0));
  EXPECT_TRUE(_InRectO(5, 5, 10, 10, 0, 0));
}

TEST(GeometryTest, Distances) {
  EXPECT_DOUBLE_EQ(_DistPoint2Point(0, 0, 3, 4), 5);
  EXPECT_DOUBLE_EQ(_DistPoint2Line(0, 5, 0, 0, 10, 0), 5);
  // The line has no ends: x = -20 is beyond both given points, yet the distance is still the
  // perpendicular 5.
  EXPECT_DOUBLE_EQ(_DistPoint2Line(-20, 5, 0, 0, 10, 0), 5);
  EXPECT_DOUBLE_EQ(_DistPoint2Seg(0, 5, 0, 0, 10, 0), 5);
  // Past an end the segment is measured to that end point: 3 across and 4 down to (0, 0) gives 5.
  EXPECT_DOUBLE_EQ(_DistPoint2Seg(-3, 4, 0, 0, 10, 0), 5);
  EXPECT_DOUBLE_EQ(_DistPoint2Seg(13, 4, 0, 0, 10, 0), 5);
  // A segment of no length is treated as a point.
  EXPECT_DOUBLE_EQ(_DistPoint2Seg(3, 4, 0, 0, 0, 0), 5);
  // The true distance is 99990, but a point this far off gets the far-away constant instead of a
  // measurement.
  EXPECT_EQ(_DistPoint2Seg(100000, 0, 0, 0, 10, 0), kRKFarAway);
}

TEST(GeometryTest, PolylineMapsPointsThenTakesNearestEdge) {
  // A single point makes no edge, so there is nothing to measure even though the point is hit
  // exactly.
  const TPoint one[] = {{0, 0}};
  EXPECT_EQ(_DistPoint2Polyline(0, 0, one, 1, 0, 0, 0, 0, 1, 1), kRKFarAway);
  const TPoint poly[] = {{10, 10}, {20, 10}, {20, 30}};
  // Offset 10, zoom 2, destination 100: the points land on (100,100), (120,100), (120,140).
  EXPECT_DOUBLE_EQ(_DistPoint2Polyline(110, 97, poly, 3, 10, 10, 100, 100, 2, 2), 3);
  // The second edge, x = 120, is now the nearest, at 125 - 120 = 5; the first is more than 30
  // away.
  EXPECT_DOUBLE_EQ(_DistPoint2Polyline(125, 130, poly, 3, 10, 10, 100, 100, 2, 2), 5);
  // Zoom 0.25 maps x 10 to 2.5, which rounds to the even 2.
  const TPoint edge[] = {{10, 0}, {20, 0}};
  // The edge runs from x = 2 to x = 5. Rounding the half upwards would give 3 here.
  EXPECT_DOUBLE_EQ(_DistPoint2Polyline(0, 0, edge, 2, 0, 0, 0, 0, 0.25, 0.25), 2);
  EXPECT_DOUBLE_EQ(_DistPoint2Polyline(3, 5, edge, 2, 0, 0, 0, 0, 0.25, 0.25), 5);
}

TEST(GeometryTest, PolylinePointsMappedPastTheRangeStayAtItsEdge) {
  constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  // The second point maps 1e10 to the right of the first: held at x = hi, the edge runs
  // from (hi - 10, 0) to (hi, 10), and (hi - 5, 5) lies on it.
  const TPoint slope[] = {{0, 0}, {1, 1}};
  EXPECT_DOUBLE_EQ(_DistPoint2Polyline(hi - 5, 5, slope, 2, 0, 0, hi - 10, 0, 1e10, 10), 0);
  // A zoom that is not a number maps every x to 0: the edge runs from (0, 0) to (0, 10).
  const TPoint upright[] = {{3, 0}, {5, 10}};
  EXPECT_DOUBLE_EQ(_DistPoint2Polyline(4, 5, upright, 2, 0, 0, 0, 0, std::nan(""), 1), 4);
}

// A side moves only if the point lies beyond it: 5 is left of 10 and 30 is below 20, so Left and
// Bottom change and the others stay.
TEST(GeometryTest, SetplimGrowsTheRectangle) {
  TRect r = Rect(10, 10, 20, 20);
  RKSetplim(r, 5, 30);
  EXPECT_EQ(r.Left, 5);
  EXPECT_EQ(r.Top, 10);
  EXPECT_EQ(r.Right, 20);
  EXPECT_EQ(r.Bottom, 30);
}

TEST(GeometryTest, ArcCosAndAngle) {
  constexpr long double pi = std::numbers::pi_v<long double>;
  EXPECT_EQ(RKArcCos(1), 0);
  EXPECT_EQ(RKArcCos(-1), pi);
  EXPECT_NEAR(static_cast<double>(RKArcCos(0)), std::numbers::pi / 2, 1e-15);
  // Values outside -1 to 1, and NaN, raise an exception and are not passed on as a NaN result.
  EXPECT_THROW(RKArcCos(1.5L), EInvalidOp);
  EXPECT_THROW(RKArcCos(std::nanl("")), EInvalidOp);
  // The angle is the turn made at the second point: going straight on gives 0, a square turn pi /
  // 2, and going back to the start pi. If the first two points coincide there is no first
  // direction, and the result is 0.
  EXPECT_EQ(RKAngle(0, 0, 1, 0, 2, 0), 0);
  EXPECT_NEAR(RKAngle(0, 0, 1, 0, 1, 1), std::numbers::pi / 2, 1e-15);
  EXPECT_EQ(RKAngle(0, 0, 0, 0, 1, 1), 0);
  EXPECT_NEAR(RKAngle(0, 0, 1, 0, 0, 0), std::numbers::pi, 1e-15);
}

}  // namespace
