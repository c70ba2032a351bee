#pragma once
// Values several view tests compare with: the zoom arithmetic the tables stand for, the
// separator between polygons of a selection outline, and a background with its complement.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imaging/model/raster/Mask.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Point.h"

namespace view_test {

// The zoom arithmetic in whole numbers, for zooms in whole sixths of a per cent (halves and
// thirds included, such as 12.5 or a fitted 2000/3): Trunc(a x zoom / 100) and
// Trunc(a x 100 / zoom) for a >= 0.
inline std::int64_t ZoomSixths(double zoom) {
  const std::int64_t sixths = std::llround(zoom * 6);
  if (std::fabs(zoom * 6 - static_cast<double>(sixths)) > 1e-6) std::abort();  // not a zoom these tests know
  return sixths;
}
inline std::int32_t ZoomedTrunc(std::int64_t a, double zoom) {
  return static_cast<std::int32_t>(a * ZoomSixths(zoom) / 600);
}
inline std::int32_t UnzoomedTrunc(std::int64_t a, double zoom) {
  return static_cast<std::int32_t>(a * 600 / ZoomSixths(zoom));
}

inline const TPoint kBreak{kPolygonSeparator, kPolygonSeparator};

inline constexpr TColor kBackground = 0x302010;  // red 0x10, green 0x20, blue 0x30
inline constexpr TColor kComplement = 0xCFDFEF;

}  // namespace view_test
