#pragma once
// The pixels of a line from (x1, y1) towards (x2, y2), the end point excluded, one per step
// along the longer axis, the other coordinate rounded: the order in which dashes and
// background lines are laid.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

template <class PixelFn>
void ForEachLinePixel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, PixelFn pixel) {
  const std::int64_t dx = std::int64_t{x2} - x1, dy = std::int64_t{y2} - y1;
  const std::int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  for (std::int64_t i = 0; i < steps; ++i) {
    const auto x = static_cast<std::int32_t>(x1 + (2 * dx * i + (dx >= 0 ? steps : -steps)) / (2 * steps));
    const auto y = static_cast<std::int32_t>(y1 + (2 * dy * i + (dy >= 0 ? steps : -steps)) / (2 * steps));
    pixel(x, y);
  }
}
