#pragma once
// An outline of the single-image view in bitmap coordinates: one or more polygons in one
// point array, separated by points (kPolygonSeparator, kPolygonSeparator), the box of its
// points and how it is drawn. The selection outline is one; a view may carry others.

#include <cstdint>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Point.h"

struct TRKAnimPoly {
  std::vector<TPoint> Points;
  TColor Color1 = clBlack;
  TColor Color2 = clWhite;
  bool Animated = false;
  // 0 .. 9; where the dashes start.
  std::int32_t Phase = 0;
  // x1, y1 inclusive; x2, y2 exclusive for rectangles.
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 0;
  std::int32_t Y2 = 0;
  bool Visible = true;
  bool Sizeable = false;
};

// The points grow in blocks of this many.
constexpr std::size_t kAnimPolyBlock = 64;

bool IsPolygonSeparator(const TPoint& Point);
// Appends a point; the box becomes the first two points ordered, then grows with each.
void AnimPolyAddPoint(TRKAnimPoly& Poly, std::int32_t X, std::int32_t Y);
// Appends a separator unless the last point already is one.
void AnimPolyAddBreak(TRKAnimPoly& Poly);
// Drops the last polygon with the separator before it; false when there is no separator.
bool AnimPolyRemoveLast(TRKAnimPoly& Poly);
// Drops the last point, and the separators it leaves at the end.
void AnimPolyRemoveLastPoint(TRKAnimPoly& Poly);
// Shifts box and points by (DX, DY), each clamped to 0..Width, 0..Height. A shift that
// would carry the box over an edge stops it at that edge; with Cut only a shift that would
// carry it entirely outside does. DX and DY return the shift applied (0, 0 when nothing
// moved).
void AnimPolyMove(TRKAnimPoly& Poly, std::int32_t& DX, std::int32_t& DY, std::int32_t Width, std::int32_t Height,
                  bool Cut);
// Four points whose edges alternate horizontal and vertical, starting with either.
bool _IsRectangle(const TPoint* Points, std::int32_t Count);
