#pragma once
// Values several view tests compare with: the zoom arithmetic the tables stand for, the
// separator between polygons of a selection outline, and a background with its complement.

#include <cstdint>

#include "imaging/model/raster/Mask.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Point.h"

namespace view_test {

// Trunc(a x b), computed wide enough to be exact for every zoom and size the views meet.
inline std::int32_t TruncMul(std::int64_t a, double b) {
  return static_cast<std::int32_t>(static_cast<long double>(a) * static_cast<long double>(b));
}

inline const TPoint kBreak{kPolygonSeparator, kPolygonSeparator};

inline constexpr TColor kBackground = 0x302010;  // red 0x10, green 0x20, blue 0x30
inline constexpr TColor kComplement = 0xCFDFEF;

}  // namespace view_test
