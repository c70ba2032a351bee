#pragma once
// Small rasters for the filter, morphology, effect and wand tests: built from rows of grey
// levels or colours, and read back the same way.

#include <cstdint>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"

namespace filter_test {

using GreyRows = std::vector<std::vector<int>>;

// rk24RGB with every channel of a pixel at its grey level, or rk8g.
inline void MakeGrey(TRKBitmap& b, const GreyRows& rows, TRKPixelFormat format = rk24RGB) {
  b.Allocate(static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()), format);
  for (std::int32_t y = 0; y < b.Height; ++y)
    for (std::int32_t x = 0; x < b.Width; ++x) {
      const auto v = static_cast<std::uint8_t>(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
      if (format == rk24RGB)
        b.SetPixels_rk24RGB(x, y, CreateRGB(v, v, v));
      else
        b.SetPixels_rk8(x, y, v);
    }
}

// One channel (blue, the first byte) of rk24RGB, or the byte of rk8g.
inline GreyRows ReadGrey(TRKBitmap& b) {
  GreyRows rows(static_cast<std::size_t>(b.Height), std::vector<int>(static_cast<std::size_t>(b.Width)));
  for (std::int32_t y = 0; y < b.Height; ++y)
    for (std::int32_t x = 0; x < b.Width; ++x)
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          b.PixelFormat == rk24RGB ? b.GetPixels_rk24RGB(x, y).b : b.GetPixels_rk8(x, y);
  return rows;
}

// Every byte of every pixel, top row first.
inline std::vector<std::uint8_t> PixelBytes(TRKBitmap& b) {
  std::vector<std::uint8_t> bytes;
  const std::int32_t rowBytes = (b.Width * b.GetBitCount() + 7) / 8;
  for (std::int32_t y = 0; y < b.Height; ++y) {
    const std::uint8_t* row = b.GetScanLine(y);
    bytes.insert(bytes.end(), row, row + rowBytes);
  }
  return bytes;
}

// A busy picture of distinct colours, the same for the same seed.
inline void MakeNoise(TRKBitmap& b, std::int32_t width, std::int32_t height, std::uint32_t seed,
                      TRKPixelFormat format = rk24RGB) {
  b.Allocate(width, height, format);
  std::uint32_t s = seed * 2654435761u + 1;
  const std::int32_t rowBytes = format == rk24RGB ? 3 * width : width;
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = b.GetScanLine(y);
    for (std::int32_t i = 0; i < rowBytes; ++i) {
      s = s * 1664525u + 1013904223u;
      row[i] = static_cast<std::uint8_t>(s >> 24);
    }
  }
}

}  // namespace filter_test
