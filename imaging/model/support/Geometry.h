#pragma once
// Plane geometry of the views' selections: snapping polygon points, rectangle tests and
// distances for picking polygon edges. Rectangles are x1, y1, x2, y2 with both corners
// inside unless a function says otherwise.

#include <cstdint>

#include "platform/gfx/Rect.h"
#include "platform/gfx/Point.h"

// Makes the edge from (x0, y0) to (x, y) vertical, horizontal or diagonal. A point moved
// past the int32 range is held at its edge.
void _CastPolySelCC(std::int32_t x0, std::int32_t y0, std::int32_t& x, std::int32_t& y);
// Whether the rectangles overlap or touch; A's corners in any order, B's ordered.
bool _RectXRect(std::int32_t ax1, std::int32_t ay1, std::int32_t ax2, std::int32_t ay2, std::int32_t bx1,
                std::int32_t by1, std::int32_t bx2, std::int32_t by2);
// 2 when B lies inside A, 1 when a corner or an edge of B does, else 0.
std::int32_t _RectPRect(std::int32_t ax1, std::int32_t ay1, std::int32_t ax2, std::int32_t ay2, std::int32_t bx1,
                        std::int32_t by1, std::int32_t bx2, std::int32_t by2);
bool _InRect(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Corners in any order.
bool _InRectO(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

double _DistPoint2Point(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// To the infinite line through the two points.
double _DistPoint2Line(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2);
// kRKFarAway when the point is more than 45000 away from the nearest end in x or y, or the
// arithmetic fails.
double _DistPoint2Seg(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2);
// The nearest of the polyline's edges after mapping its points to the screen; kRKFarAway
// for fewer than two points. A point mapped past the int32 range is held at its edge.
double _DistPoint2Polyline(std::int32_t x, std::int32_t y, const TPoint* Poly, std::int32_t PolyLen,
                           std::int32_t OffX, std::int32_t OffY, std::int32_t DstX, std::int32_t DstY, double ZoomX,
                           double ZoomY);
constexpr double kRKFarAway = 1000000;

// Grows Rect to contain the point.
void RKSetplim(TRect& Rect, std::int32_t x, std::int32_t y);
// Arc cosine in radians; x outside -1 .. 1 raises EInvalidOp.
long double RKArcCos(long double x);
// The angle between the directions P1->P2 and P2->P3; 0 when two consecutive points coincide.
double RKAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
               std::int32_t y3);
