#pragma once
// Pixel formats, storage locations and row lengths of the image library.

#include <cstdint>

#include "platform/gfx/Bitmap.h"

enum TRKPixelFormat : std::uint8_t { rknull, rk1g, rk8p, rk8g, rk16g, rk24RGB };

// rkMemory and rkFile both let every allocation choose memory or a mapped temporary file by
// size; rkTBitmap keeps the pixels in a framework bitmap.
enum TRKLocation : std::uint8_t { rkMemory, rkFile, rkTBitmap };

enum TRKDitherMethod : std::uint8_t { rkOrdered, rkThreshold };

// White in an 8-bit and in a 16-bit grey sample (an 8-bit one is also a mask's full selection).
constexpr std::uint8_t kWhite8 = 255;
constexpr std::uint16_t kWhite16 = 65535;

// Entries of a full 8-bit palette.
constexpr std::int32_t kPaletteEntries = 256;
// The channels of 16-bit pixels that bring no masks of their own: 5 bits each.
constexpr std::uint32_t kRed555 = 0x7C00, kGreen555 = 0x03E0, kBlue555 = 0x001F;
// The red, green and blue masks that follow a BI_BITFIELDS header.
constexpr std::int32_t kBitfieldMaskBytes = 12;

constexpr int kRKPixelFormatCount = 6;
// Bits per pixel of each TRKPixelFormat, by ordinal.
constexpr std::int32_t rkPixelFormatBitCount[kRKPixelFormatCount] = {0, 1, 8, 8, 16, 24};

inline std::int32_t RKBitCountOf(TRKPixelFormat format) {
  return format < kRKPixelFormatCount ? rkPixelFormatBitCount[format] : 0;
}

// ((Width x BitCount + 31) shr 5) shl 2 in 32-bit arithmetic (wrapping as the processor
// does when the product does not fit).
std::int32_t _BitmapRowLen(std::int32_t Width, std::int32_t BitCount);
std::int32_t _PixelFormat2RowLen(std::int32_t Width, TPixelFormat PixelFormat);
std::int32_t _Pixelformat2BitCount(TPixelFormat PixelFormat);
TPixelFormat _Bitcount2Pixelformat(std::int32_t BitCount);
// Width of the run of set bits that starts at the lowest set bit (a channel of a colour mask).
std::int32_t _GetBitCount(std::int32_t Mask);
// Bits needed to index that many colours; -1 for 0.
std::int32_t _NColToBitsPixel(std::int32_t ColorCount);
