#pragma once
// Bit-level helpers of the fax codec: the 32-bit code window over a source of known
// length, and the searches and fills on bit rows (pixel 0 in the most significant bit of
// byte 0). They run once or more per code, so they live here to be inlined.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace ccitt_detail {

inline std::uint64_t LoadBigEndian64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Reverses the bit order inside every byte of v.
inline std::uint64_t ReverseBitsPerByte(std::uint64_t v) {
  v = (v >> 1 & 0x5555555555555555ULL) | (v & 0x5555555555555555ULL) << 1;
  v = (v >> 2 & 0x3333333333333333ULL) | (v & 0x3333333333333333ULL) << 2;
  return (v >> 4 & 0x0F0F0F0F0F0F0F0FULL) | (v & 0x0F0F0F0F0F0F0F0FULL) << 4;
}

inline bool BitAt(const std::uint8_t* Row, std::int32_t x) { return (Row[x >> 3] >> (7 - (x & 7)) & 1) != 0; }

}  // namespace ccitt_detail

// The 32 source bits from bit Position on, the first in the most significant place. With
// FillOrder 2 each source byte is read least significant bit first. Bytes past Length read
// as zeros, so the window never reaches outside the source.
inline std::uint32_t CCITTWindow(const std::uint8_t* Src, std::int32_t Length, std::int64_t Position,
                                 std::int32_t FillOrder) {
  if (Position < 0) return 0;
  const std::int64_t byte = Position >> 3;
  std::uint64_t v = 0;
  if (byte + 8 <= Length) {
    v = ccitt_detail::LoadBigEndian64(Src + byte);
  } else {
    for (std::int64_t i = 0; i < 8; ++i) v = v << 8 | (byte + i < Length ? Src[byte + i] : 0);
  }
  if (FillOrder == 2) v = ccitt_detail::ReverseBitsPerByte(v);
  return static_cast<std::uint32_t>(v << (Position & 7) >> 32);
}

// The first pixel at or after Start whose bit is Bit; Width when none is.
inline std::int32_t CCITTFindBit(const std::uint8_t* Row, std::int32_t Width, std::int32_t Start, bool Bit) {
  if (Start >= Width) return Width;
  const std::int32_t bytes = (Width + 7) >> 3;
  const std::uint64_t flip = Bit ? 0 : ~0ULL;
  std::int32_t byte = Start >> 3;
  // Whole words while they fit in the row; bits before Start are masked away.
  std::uint64_t mask = ~0ULL >> (Start & 7);
  while (byte + 8 <= bytes) {
    const std::uint64_t w = (ccitt_detail::LoadBigEndian64(Row + byte) ^ flip) & mask;
    if (w != 0) return std::min(byte * 8 + std::countl_zero(w), Width);
    byte += 8;
    mask = ~0ULL;
  }
  std::uint8_t first = static_cast<std::uint8_t>(mask >> 56);
  for (; byte < bytes; ++byte, first = 0xFF) {
    const auto b = static_cast<std::uint8_t>((Row[byte] ^ static_cast<std::uint8_t>(flip)) & first);
    if (b != 0) return std::min(byte * 8 + std::countl_zero(b), Width);
  }
  return Width;
}

// b1 and b2 of two-dimensional coding on a reference row: b1 the first pixel after a0
// (from 0 when a0 is -1) that starts a run of the other colour than Colour, b2 the first
// pixel of Colour after b1. Colours are given as the bit that stands for them in this row;
// the pixel before the row counts as white.
inline void CCITTReferenceChanges(const std::uint8_t* Row, std::int32_t Width, std::int32_t a0, bool ColourBit,
                                  bool WhiteBit, std::int32_t& b1, std::int32_t& b2) {
  std::int32_t p = a0 < 0 ? 0 : a0 + 1;
  if (p >= Width) {
    b1 = b2 = Width;
    return;
  }
  const bool before = p == 0 ? WhiteBit : ccitt_detail::BitAt(Row, p - 1);
  if (before != ColourBit) p = CCITTFindBit(Row, Width, p, ColourBit);
  b1 = CCITTFindBit(Row, Width, p, !ColourBit);
  b2 = CCITTFindBit(Row, Width, b1, ColourBit);
}

// Clears pixels From up to To (exclusive), cut to the row.
inline void CCITTClearRun(std::uint8_t* Row, std::int32_t Width, std::int32_t From, std::int32_t To) {
  From = std::max(From, 0);
  To = std::min(To, Width);
  if (From >= To) return;
  const std::int32_t firstByte = From >> 3;
  const std::int32_t lastByte = (To - 1) >> 3;
  const auto head = static_cast<std::uint8_t>(0xFF >> (From & 7));
  const auto tail = static_cast<std::uint8_t>(0xFF << (7 - ((To - 1) & 7)));
  if (firstByte == lastByte) {
    Row[firstByte] = static_cast<std::uint8_t>(Row[firstByte] & ~(head & tail));
    return;
  }
  Row[firstByte] = static_cast<std::uint8_t>(Row[firstByte] & ~head);
  if (lastByte > firstByte + 1) std::memset(Row + firstByte + 1, 0, static_cast<std::size_t>(lastByte - firstByte - 1));
  Row[lastByte] = static_cast<std::uint8_t>(Row[lastByte] & ~tail);
}
