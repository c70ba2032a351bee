#pragma once
// Small 24-bit fixtures of the quantiser tests.

#include <cstdint>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"

namespace quantizer_test {

// A memory raster of `width` columns holding `pixels` row by row from the top.
inline void RasterOf(TRKBitmap& b, std::int32_t width, const std::vector<TRGB>& pixels) {
  b.Location = rkMemory;
  b.Allocate(width, static_cast<std::int32_t>(pixels.size()) / width, rk24RGB);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    b.SetPixels_rk24RGB(static_cast<std::int32_t>(i % width), static_cast<std::int32_t>(i / width), pixels[i]);
}

// Smooth gradients with a little deterministic texture, like a photograph's many colours.
inline void Photograph(TRKBitmap& b, std::int32_t width, std::int32_t height) {
  b.Location = rkMemory;
  b.Allocate(width, height, rk24RGB);
  std::uint32_t seed = 12345;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      auto noise = static_cast<std::int32_t>((seed >> 16) % 9) - 4;
      auto level = [&](std::int32_t v) { return static_cast<std::uint8_t>(std::min(255, std::max(0, v + noise))); };
      b.SetPixels_rk24RGB(x, y, TRGB{level(x * 255 / width), level(y * 255 / height), level((x + y) * 128 / (width + height) + 60)});
    }
}

}  // namespace quantizer_test
