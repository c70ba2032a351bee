/*
 * Converts between text pictures and 1-bit rasters, so that tests can state the input and the
 * expected result of an operation as strings. Both directions hold a set bit to be white, so a
 * drawn picture reads back as the same rows.
 */
#pragma once
// 1-bit rasters drawn in text: '#' is black, '.' is white, one string per row.

#include <string>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"

namespace one_bit {

inline void Draw(TRKBitmap& raster, const std::vector<std::string>& rows) {
  raster.Location = rkMemory;
  // The first string sets the width, so there must be at least one row and no later row may be
  // shorter.
  raster.Allocate(static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()), rk1g);
  for (std::int32_t y = 0; y < raster.Height; ++y)
    for (std::int32_t x = 0; x < raster.Width; ++x)
      raster.SetPixels_rk1g(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '.');
}

inline std::vector<std::string> Picture(TRKBitmap& raster) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < raster.Height; ++y) {
    std::string row;
    for (std::int32_t x = 0; x < raster.Width; ++x) row += raster.GetPixels_rk1g(x, y) ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace one_bit
