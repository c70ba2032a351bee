#pragma once
// A point in pixels, laid out as the platform's POINT: two signed 32-bit values, x then y,
// so arrays of points can be handed on as they are stored.

#include <cstdint>

struct TPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const TPoint&) const = default;
};

