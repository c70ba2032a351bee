#pragma once
// The library's smallest shared functions: colours, the grey rule, clamps, swaps and single
// pixels of 1-bit rows (leftmost pixel in the most significant bit; a set bit is white).

#include <cstdint>
#include <utility>

#include "imaging/model/support/RGB.h"
#include "platform/gfx/Color.h"

// Mask of pixel x inside its byte of a 1-bit row, by x mod 8.
inline constexpr std::uint8_t rkbitmask1[8] = {128, 64, 32, 16, 8, 4, 2, 1};

inline TRGB CreateRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { return TRGB{blue, green, red}; }

// The library-wide grey level of a colour, truncated.
inline std::int32_t _RGBToGray(TRGB color) {
  return static_cast<std::int32_t>((21u * color.r + 71u * color.g + 8u * color.b) / 100u);
}

inline TColor TRGB2TColor(TRGB color) { return color.r + color.g * 256 + color.b * 65536; }

// No masking: arguments above 255 spill into the neighbouring field.
inline TColor RGB2TColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return static_cast<TColor>(static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
                             (static_cast<std::uint32_t>(blue) << 16));
}

// System colours are resolved first.
inline TRGB TColor2TRGB(TColor color) {
  auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  return CreateRGB(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// On equal values the second argument is returned.
inline double dmin(double a, double b) { return a < b ? a : b; }
inline double dmax(double a, double b) { return a > b ? a : b; }
inline std::int32_t imin(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
inline std::int32_t imax(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

// The low bound is tested first, so with low > high every value at or below low gives low.
inline std::int32_t ilimit(std::int32_t value, std::int32_t low, std::int32_t high) {
  if (value <= low) return low;
  if (value >= high) return high;
  return value;
}

inline std::int32_t blimit(std::int32_t value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

inline void iswap(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }
inline void dwswap(std::uint32_t& a, std::uint32_t& b) { std::swap(a, b); }
inline void bswap(std::uint8_t& a, std::uint8_t& b) { std::swap(a, b); }

inline bool EqualRGB(TRGB a, TRGB b) { return a.b == b.b && a.g == b.g && a.r == b.r; }

// Orders the corners so that x1 <= x2 and y1 <= y2.
inline void OrdCor(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
}

// The pixel's mask value when it is set (128 for the first pixel of a byte), 0 when clear.
// Callers compare the result with 0. x is taken as unsigned.
inline std::int32_t _GetPixelbw(const std::uint8_t* row, std::uint32_t x) { return row[x / 8] & rkbitmask1[x % 8]; }

inline void _SetPixelbw(std::uint8_t* row, std::uint32_t x, std::int32_t value) {
  if (value != 0)
    row[x / 8] |= rkbitmask1[x % 8];
  else
    row[x / 8] &= static_cast<std::uint8_t>(~rkbitmask1[x % 8]);
}
