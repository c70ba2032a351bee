#pragma once
// The run-length encodings of 4- and 8-bit bitmaps: decoding into a raster and encoding
// one row of palette indices.

#include <cstdint>
#include <functional>
#include <span>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/RGB.h"

// Where decoded rows go, and what reports progress between rows (returns false to stop).
struct TRleTarget {
  TRKBitmap& Bitmap;
  // File row k (counted from the first one stored) to raster row.
  std::function<std::int32_t(std::int32_t FileRow)> RasterRow;
  std::function<bool(std::int32_t RowsDone)> RowDone;
  // 256 entries; indices beyond the file's palette are black.
  const TRGB* Palette;
};

// Decodes RLE data into the raster (rk24RGB). Never reads past the data, writes above the
// top row or right of a row's last pixel. False when the data end before an end-of-bitmap
// code or the end of the last row.
bool DecodeRle8(std::span<const std::uint8_t> Data, const TRleTarget& Target);
bool DecodeRle4(std::span<const std::uint8_t> Data, const TRleTarget& Target);

// Encodes one row of indices (one byte per pixel) and its end-of-row code into Out, which
// holds at least 2 bytes per pixel + 2; returns the bytes written.
std::int32_t EncodeRle8Row(const std::uint8_t* Indices, std::int32_t Count, std::uint8_t* Out);
std::int32_t EncodeRle4Row(const std::uint8_t* Indices, std::int32_t Count, std::uint8_t* Out);
