/*
 * Converts between pixel formats, bit counts and row lengths, and measures colour masks and colour
 * counts; a format without a bit count gets 0 bits and so a row length of 0.
 */
#include "imaging/model/raster/PixelFormat.h"

namespace {
constexpr int kLowestBitSearchEnd = 31;  // bits 0 to 30 are searched for the run's start
constexpr int kWordBits = 32;
}  // namespace

std::int32_t _BitmapRowLen(std::int32_t Width, std::int32_t BitCount) {
  // Unsigned, since signed overflow would be undefined; 10 pixels of 24 bits give 271 >> 5 = 8
  // words, 32 bytes.
  std::uint32_t bits = static_cast<std::uint32_t>(Width) * static_cast<std::uint32_t>(BitCount) + 31u;
  return static_cast<std::int32_t>((bits >> 5) << 2);
}

std::int32_t _PixelFormat2RowLen(std::int32_t Width, TPixelFormat PixelFormat) {
  return _BitmapRowLen(Width, _Pixelformat2BitCount(PixelFormat));
}

std::int32_t _Pixelformat2BitCount(TPixelFormat PixelFormat) {
  switch (PixelFormat) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit: return 15;
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
  }
}

TPixelFormat _Bitcount2Pixelformat(std::int32_t BitCount) {
  switch (BitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 15: return pf15bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: return pfCustom;
  }
}

std::int32_t _GetBitCount(std::int32_t Mask) {
  auto mask = static_cast<std::uint32_t>(Mask);
  int start = 0;
  while (start < kLowestBitSearchEnd && (mask & (1u << start)) == 0) ++start;
  // Reached by 0 and by a mask with only bit 31 set.
  if (start == kLowestBitSearchEnd) return 0;
  // 0x03E0 starts at bit 5 and counts 5; the limit keeps the shift below 32.
  int count = 0;
  while (start + count < kWordBits && (mask & (1u << (start + count))) != 0) ++count;
  return count;
}

std::int32_t _NColToBitsPixel(std::int32_t ColorCount) {
  auto count = static_cast<std::uint32_t>(ColorCount);
  std::int32_t result = -1;
  for (int bit = 0; bit < kWordBits; ++bit) {
    if ((count & (1u << bit)) == 0) continue;
    // The lowest set bit gives its index, a higher one its index plus 1, which rounds up: 16 gives
    // 4, 17 gives 5.
    result = result == -1 ? bit : bit + 1;
  }
  return result;
}
