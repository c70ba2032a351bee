/*
 * Snaps polygon points, tests rectangles and measures distances and angles on int32 coordinates.
 * Distance and angle sums go through helpers that wrap on overflow, and results spoiled by
 * wrapping are caught later. For picking, _DistPoint2Polyline maps the vertices to the screen and
 * passes each edge to _DistPoint2Seg, which measures to the line or to the nearer end. kRKFarAway
 * stands for "no edge near" all along that path.
 */
#include "imaging/model/support/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "imaging/model/support/PixelFunctions.h"
#include "platform/rtl/core/FloatErrors.h"

namespace {
// Edges steeper or flatter than this many pixels off the axis snap to it.
constexpr std::int32_t kSnapSlack = 30;
// Beyond this distance from a segment's end the squared sums leave int32.
constexpr std::int32_t kMaxSegmentReach = 45000;

// Products and sums of coordinates wrap around as int32 arithmetic does.
std::int32_t Mul(std::int32_t a, std::int32_t b) {
  // Unsigned arithmetic wraps by definition, whereas signed overflow would be undefined.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
std::int32_t Add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t Sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t SquareSum(std::int32_t a, std::int32_t b) { return Add(Mul(a, a), Mul(b, b)); }

bool InClosedRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return lo <= v && v <= hi; }

// A snapped point beyond the coordinate range stays on its edge of the plane.
std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Rounds half to even. A point mapped beyond the coordinate range (a huge zoom) is held at
// the range's edge; one that is not a number (a zoom that is not) at 0.
std::int32_t RoundToInt32(double v) {
  // clamp would let a NaN through, and converting that to an integer is undefined.
  if (std::isnan(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::nearbyint(v), double{std::numeric_limits<std::int32_t>::min()},
                                              double{std::numeric_limits<std::int32_t>::max()}));
}
}  // namespace

void _CastPolySelCC(std::int32_t x0, std::int32_t y0, std::int32_t& x, std::int32_t& y) {
  // In 64 bits the differences of any two coordinates are exact.
  const std::int64_t dx = std::abs(std::int64_t{x0} - x), dy = std::abs(std::int64_t{y0} - y);
  // A point 10 across and 50 down gives 40 < 50, so the edge becomes vertical.
  if (dx + kSnapSlack < dy) {
    x = x0;
    return;
  }
  if (dy < dx - kSnapSlack) {
    y = y0;
    return;
  }
  // Only differences of at most 30 between dx and dy get here, so the point moves at most 30 along
  // one axis.
  const std::int64_t e = std::abs(dx - dy);
  const bool wide = dx >= dy;
  std::int64_t nx = x, ny = y;
  // The shorter side grows to the longer, except up and left, where the longer one shrinks. From
  // (0, 0), the point (50, 30) becomes (50, 50), while (-50, -30) becomes (-30, -30).
  if (x > x0 && y > y0) {
    (wide ? ny : nx) += e;
  } else if (x < x0 && y < y0) {
    (wide ? nx : ny) += e;
  } else if (x < x0) {
    if (wide) ny += e; else nx -= e;
  } else if (y < y0) {
    if (wide) ny -= e; else nx += e;
  }
  x = ClampToInt32(nx);
  y = ClampToInt32(ny);
}

bool _RectXRect(std::int32_t ax1, std::int32_t ay1, std::int32_t ax2, std::int32_t ay2, std::int32_t bx1,
                std::int32_t by1, std::int32_t bx2, std::int32_t by2) {
  // Two ranges meet when each one's upper end reaches the other's lower end; min and max put A's
  // corners in order first.
  return std::max(ax1, ax2) >= bx1 && bx2 >= std::min(ax1, ax2) && std::max(ay1, ay2) >= by1 &&
         by2 >= std::min(ay1, ay2);
}

std::int32_t _RectPRect(std::int32_t ax1, std::int32_t ay1, std::int32_t ax2, std::int32_t ay2, std::int32_t bx1,
                        std::int32_t by1, std::int32_t bx2, std::int32_t by2) {
  // Each test adds 0 or 1, so inX counts how many of B's two vertical sides fall in A's range, and
  // inY does so for the horizontal ones.
  const int inX = InClosedRange(bx1, ax1, ax2) + InClosedRange(bx2, ax1, ax2);
  const int inY = InClosedRange(by1, ay1, ay2) + InClosedRange(by2, ay1, ay2);
  if (inX == 2 && inY == 2) return 2;
  // With A as 0, 0, 10, 10 and B as 5, 2, 15, 8, inX is 1 and inY is 2, which gives 1. A larger B
  // that surrounds A has no side in range and gives 0.
  if ((inX == 1 && inY >= 1) || (inX >= 1 && inY == 1)) return 1;
  return 0;
}

bool _InRect(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return InClosedRange(x, x1, x2) && InClosedRange(y, y1, y2);
}

bool _InRectO(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // _InRect finds nothing between reversed corners. The parameters are copies, so the caller's
  // values stay as they were.
  OrdCor(x1, y1, x2, y2);
  return _InRect(x, y, x1, y1, x2, y2);
}

double _DistPoint2Point(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return std::sqrt(static_cast<double>(SquareSum(Sub(x2, x1), Sub(y2, y1))));
}

double _DistPoint2Line(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2) {
  const std::int32_t a = Sub(y1, y2), b = Sub(x2, x1);
  // This is the line equation at the point, and dividing by the segment's length makes it a
  // distance. For (3, 4) and the line (0, 0)-(10, 0) it is 40, and 40 / 10 = 4. The two line
  // points must differ, or the quotient is 0 / 0.
  const std::int32_t numerator = Sub(Add(Add(Mul(a, x), Mul(b, y)), Mul(x1, y2)), Mul(x2, y1));
  return std::fabs(static_cast<double>(numerator)) / std::sqrt(static_cast<double>(SquareSum(a, b)));
}

double _DistPoint2Seg(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2) {
  std::int32_t endX = x1, endY = y1;
  bool toLine = false;
  if (x1 != x2 || y1 != y2) {
    const double lengthSquared = SquareSum(Sub(x2, x1), Sub(y2, y1));
    // t is where the point projects onto the segment, 0 at the first end and 1 at the second: (5,
    // 3) on (0, 0)-(10, 0) gives 50 / 100 = 0.5. Below 0 the first end stays chosen.
    const double t = Add(Mul(Sub(x, x1), Sub(x2, x1)), Mul(Sub(y, y1), Sub(y2, y1))) / lengthSquared;
    if (t > 1) {
      endX = x2, endY = y2;
    } else if (t >= 0) {
      toLine = true;
    }
  }
  if (std::abs(static_cast<std::int64_t>(x) - endX) > kMaxSegmentReach ||
      std::abs(static_cast<std::int64_t>(y) - endY) > kMaxSegmentReach) {
    return kRKFarAway;
  }
  const double d = toLine ? _DistPoint2Line(x, y, x1, y1, x2, y2) : _DistPoint2Point(x, y, endX, endY);
  // Offsets of 45000 on both axes pass the check above, but their squares add up to 4,050,000,000,
  // which wraps negative. The root is then NaN and becomes kRKFarAway.
  return std::isfinite(d) ? d : kRKFarAway;
}

double _DistPoint2Polyline(std::int32_t x, std::int32_t y, const TPoint* Poly, std::int32_t PolyLen,
                           std::int32_t OffX, std::int32_t OffY, std::int32_t DstX, std::int32_t DstY, double ZoomX,
                           double ZoomY) {
  if (PolyLen < 2) return kRKFarAway;
  auto map = [&](const TPoint& p) {
    // With OffX 10, ZoomX 2 and DstX 5, an x of 110 maps to 205.
    return TPoint{RoundToInt32((static_cast<double>(p.x) - OffX) * ZoomX + DstX),
                  RoundToInt32((static_cast<double>(p.y) - OffY) * ZoomY + DstY)};
  };
  double best = kRKFarAway;
  TPoint a = map(Poly[0]);
  for (std::int32_t i = 1; i < PolyLen; ++i) {
    const TPoint b = map(Poly[i]);
    best = std::min(best, _DistPoint2Seg(x, y, a.x, a.y, b.x, b.y));
    // The end of one edge starts the next, so each vertex is mapped once. The last point is not
    // joined to the first.
    a = b;
  }
  return best;
}

void RKSetplim(TRect& Rect, std::int32_t x, std::int32_t y) {
  Rect.Left = std::min(Rect.Left, x);
  Rect.Right = std::max(Rect.Right, x);
  Rect.Top = std::min(Rect.Top, y);
  Rect.Bottom = std::max(Rect.Bottom, y);
}

long double RKArcCos(long double x) {
  if (x == 1) return 0;
  if (x == -1) return std::numbers::pi_v<long double>;
  // Written as a negation so that NaN, which fails both comparisons, raises as well.
  if (!(x > -1 && x < 1)) throw EInvalidOp();
  return std::atan2(std::sqrt(1 - x * x), x);
}

double RKAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
               std::int32_t y3) {
  const std::int32_t ax = Sub(x2, x1), ay = Sub(y2, y1), bx = Sub(x3, x2), by = Sub(y3, y2);
  const double la = std::sqrt(static_cast<double>(SquareSum(ax, ay)));
  const double lb = std::sqrt(static_cast<double>(SquareSum(bx, by)));
  if (la == 0 || lb == 0) return 0;
  // The dot product over both lengths is the cosine of the turn: (0, 0), (10, 0), (10, 10) gives 0
  // and so a right angle, and going straight on gives 1 and so angle 0.
  const double c = Add(Mul(ax, bx), Mul(ay, by)) / (la * lb);
  // RKArcCos would raise for a quotient that rounding or wrapping took out of range.
  if (std::fabs(c) > 1) return 0;
  return static_cast<double>(RKArcCos(c));
}
