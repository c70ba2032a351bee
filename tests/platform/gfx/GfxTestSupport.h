#pragma once
// Shared by the drawing tests: the bytes of a bitmap row, and the extremes of int that
// coordinates are pushed to.

#include <cstdint>
#include <limits>

#include "platform/gfx/Bitmap.h"

namespace gfx_test {

inline std::uint8_t* Row(TBitmap& b, int r) { return static_cast<std::uint8_t*>(b.ScanLine(r)); }

inline constexpr int kMin = std::numeric_limits<int>::min();
inline constexpr int kMax = std::numeric_limits<int>::max();

}  // namespace gfx_test
