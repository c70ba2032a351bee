#pragma once
// A block of bytes hidden in the least significant bits of a 24-bit image. The carrier is
// every pixel byte, top row first, each row from the left in storage order (blue, green,
// red); each carrier byte holds one bit. The block is 4 zero bytes, the data length as a
// little-endian int32, then the data, each byte least significant bit first.

#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"

constexpr std::int32_t kHiddenHeaderBytes = 8;

// Data bytes the carrier holds after the header; negative for images of 21 pixels or
// fewer, 0 for formats other than rk24RGB.
std::int64_t _HiddenDataSpace(TRKBitmap& Bitmap);
// Writes the header (with Length) and as much of the data as the carrier holds; returns
// the data bytes stored. Nothing for formats other than rk24RGB or a negative Length.
std::int32_t _WriteHiddenData(TRKBitmap& Bitmap, const std::uint8_t* Data, std::int32_t Length);
// Reads the header and up to Size data bytes into Buffer; returns the length the header
// claims, cut to what the carrier can hold (an image without hidden data claims anything).
std::int32_t _ReadHiddenData(TRKBitmap& Bitmap, std::uint8_t* Buffer, std::int32_t Size);
