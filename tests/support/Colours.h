#pragma once
// Colours the image tests paint and compare with. TRGB holds blue first, so a red written
// out by hand is easy to get backwards; these say which colour they are.

#include <cstdint>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/support/RGB.h"

// Global, where argument lookup for the global TRGB finds it from inside GoogleTest's
// comparisons; a source-local copy would leak into every later source of a unity batch.
inline bool operator==(const TRGB& a, const TRGB& b) { return a.b == b.b && a.g == b.g && a.r == b.r; }

namespace test_colours {

inline constexpr TRGB kRed{0, 0, 255};

inline TRGB Grey(std::uint8_t v) { return CreateRGB(v, v, v); }

}  // namespace test_colours
