#pragma once
// The view's rounding: every zoom product is taken in extended precision, then rounded half
// to even or cut toward zero.

#include <cmath>
#include <cstdint>

inline std::int32_t RoundL(long double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }
inline std::int32_t TruncL(long double v) { return static_cast<std::int32_t>(v); }
