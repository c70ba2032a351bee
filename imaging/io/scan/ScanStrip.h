#pragma once
// Strips of scanned rows and how they land in a raster. A strip is a block of whole rows as
// the device delivered them: 1 bit per pixel with a set bit black, 8-bit grey, or 8-bit red,
// green, blue. Rasters hold 1-bit pixels with a set bit white and colour as blue, green, red,
// so the copy converts as it goes.

#include <cstdint>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"

enum class TScanSampleLayout : std::uint8_t { Bits1, Grey8, Rgb8 };

struct TScanStrip {
  std::int32_t XOffset = 0;
  std::int32_t YOffset = 0;
  std::int32_t Columns = 0;
  std::int32_t Rows = 0;
  std::int32_t BytesPerRow = 0;
  std::vector<std::uint8_t> Bytes;
};

// Copies the strip into the raster at its offsets. Offsets, columns, rows and bytes per row
// are clipped to the raster and to the strip's bytes: a strip that reaches outside either
// copies only what lies inside both. A raster of a format the layout cannot fill (anything
// but rk1g for Bits1 and rk24RGB otherwise) is left alone.
void CopyScanStrip(TRKBitmap& Raster, const TScanStrip& Strip, TScanSampleLayout Layout);
