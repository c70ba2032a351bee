#pragma once
// An outline of the single-image view in bitmap coordinates: one or more polygons in one
// point array, separated by points (kPolygonSeparator, kPolygonSeparator), and the box of
// its points.

#include <climits>
#include <cstdint>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "platform/gfx/Point.h"

struct TRKAnimPoly {
  std::vector<TPoint> Points;
  // x1, y1 inclusive; x2, y2 exclusive for rectangles.
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 0;
  std::int32_t Y2 = 0;
  bool Visible = true;
};
