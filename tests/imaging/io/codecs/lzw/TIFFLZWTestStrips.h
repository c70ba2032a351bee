#pragma once
// Rows for the LZW coder's tests, and the strip the encoder makes of them.

#include <cstdint>
#include <random>
#include <vector>

#include "imaging/io/codecs/lzw/TIFFLZW.h"

// Rows of a grey ramp broken by noise: long repeats fill the code table, noise makes it
// clear and start over.
inline std::vector<std::vector<std::uint8_t>> TestRows(std::int32_t width, std::int32_t height) {
  std::mt19937 rng(5);
  std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height));
  for (std::int32_t y = 0; y < height; ++y) {
    auto& row = rows[static_cast<std::size_t>(y)];
    row.resize(static_cast<std::size_t>(width));
    for (std::int32_t x = 0; x < width; ++x)
      row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(y % 3 == 0 ? rng() : (x / 4 + y) & 0xFF);
  }
  return rows;
}

inline std::vector<std::uint8_t> EncodeStrip(const std::vector<std::vector<std::uint8_t>>& rows) {
  TMemoryStream out;
  void* state = nullptr;
  for (const auto& row : rows) TIFFLZWCompress(row.data(), static_cast<std::int32_t>(row.size()), out, state);
  TIFFLZWCompress(nullptr, 0, out, state);
  const auto* p = static_cast<const std::uint8_t*>(out.Memory());
  return {p, p + out.Size()};
}
