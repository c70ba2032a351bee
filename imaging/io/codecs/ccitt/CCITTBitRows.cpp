/*
 * Reads codes through a 32-bit window at any bit position, and searches and clears runs of pixels
 * in packed bit rows. Pixel 0 is the top bit of its byte, so a count of leading zeros is directly
 * a pixel offset. The search for one bit value is also the base of the reference-row lookup, which
 * chains up to three searches to reach b1 and b2. Nothing here keeps state: the caller holds rows
 * and positions, and a row takes (Width + 7) / 8 bytes.
 */
#include "imaging/io/codecs/ccitt/CCITTBitRows.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

std::uint64_t LoadBigEndian64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Reverses the bit order inside every byte of v.
std::uint64_t ReverseBitsPerByte(std::uint64_t v) {
  v = (v >> 1 & 0x5555555555555555ULL) | (v & 0x5555555555555555ULL) << 1;
  v = (v >> 2 & 0x3333333333333333ULL) | (v & 0x3333333333333333ULL) << 2;
  return (v >> 4 & 0x0F0F0F0F0F0F0F0FULL) | (v & 0x0F0F0F0F0F0F0F0FULL) << 4;
}

bool BitAt(const std::uint8_t* Row, std::int32_t x) { return (Row[x >> 3] >> (7 - (x & 7)) & 1) != 0; }

}  // namespace

std::uint32_t CCITTWindow(const std::uint8_t* Src, std::int32_t Length, std::int64_t Position, std::int32_t FillOrder) {
  if (Position < 0) return 0;
  const std::int64_t byte = Position >> 3;
  std::uint64_t v = 0;
  if (byte + 8 <= Length) {
    v = LoadBigEndian64(Src + byte);
  } else {
    for (std::int64_t i = 0; i < 8; ++i) v = v << 8 | (byte + i < Length ? Src[byte + i] : 0);
  }
  if (FillOrder == 2) v = ReverseBitsPerByte(v);
  // At most 7 bits are shifted out, so the upper 32 are still all source bits. Position 13 loads
  // from byte 1 and drops 5.
  return static_cast<std::uint32_t>(v << (Position & 7) >> 32);
}

std::int32_t CCITTFindBit(const std::uint8_t* Row, std::int32_t Width, std::int32_t Start, bool Bit) {
  if (Start >= Width) return Width;
  // XOR with skip turns the wanted bit into a 1 for either value of Bit.
  const std::uint8_t skip = Bit ? 0x00 : 0xFF;
  std::int32_t byte = Start >> 3;
  // Bits of the first byte before Start are made to look like the byte to skip.
  std::uint8_t first = static_cast<std::uint8_t>(Row[byte] ^ skip);
  first = static_cast<std::uint8_t>(first & (0xFF >> (Start & 7)));
  std::int32_t x;
  if (first != 0) {
    x = (byte << 3) + std::countl_zero(first);
  } else {
    const std::int32_t bytes = (Width + 7) >> 3;
    ++byte;
    while (byte + 8 <= bytes) {
      std::uint64_t word;
      std::memcpy(&word, Row + byte, sizeof word);
      // A word of equal bytes reads the same in either byte order, so no swap is needed; the byte
      // loop then finds the exact place.
      if (word != (Bit ? 0ULL : ~0ULL)) break;
      byte += 8;
    }
    while (byte < bytes && Row[byte] == skip) ++byte;
    if (byte >= bytes) return Width;
    x = (byte << 3) + std::countl_zero(static_cast<std::uint8_t>(Row[byte] ^ skip));
  }
  // Padding bits after the last pixel can match too, so the result is cut to Width.
  return std::min(x, Width);
}

void CCITTReferenceChanges(const std::uint8_t* Row, std::int32_t Width, std::int32_t a0, bool ColourBit, bool WhiteBit,
                           std::int32_t& b1, std::int32_t& b2) {
  std::int32_t p = a0 < 0 ? 0 : a0 + 1;
  if (p >= Width) {
    b1 = b2 = Width;
    return;
  }
  const bool before = p == 0 ? WhiteBit : BitAt(Row, p - 1);
  // Inside a run of the other colour, that run is passed first. Otherwise p itself may already be
  // b1: in 00110000, a0 = 2 with ColourBit 1 gives b1 = 4 and b2 = 8.
  if (before != ColourBit) p = CCITTFindBit(Row, Width, p, ColourBit);
  b1 = CCITTFindBit(Row, Width, p, !ColourBit);
  b2 = CCITTFindBit(Row, Width, b1, ColourBit);
}

void CCITTClearRun(std::uint8_t* Row, std::int32_t Width, std::int32_t From, std::int32_t To) {
  From = std::max(From, 0);
  To = std::min(To, Width);
  if (From >= To) return;
  const std::int32_t firstByte = From >> 3;
  const std::int32_t lastByte = (To - 1) >> 3;
  const std::uint8_t head = static_cast<std::uint8_t>(0xFF >> (From & 7));
  // From 3 to 13, head is 0x1F (pixels 3 to 7) and tail 0xF8 (pixels 8 to 12).
  const std::uint8_t tail = static_cast<std::uint8_t>(0xFF << (7 - ((To - 1) & 7)));
  if (firstByte == lastByte) {
    Row[firstByte] = static_cast<std::uint8_t>(Row[firstByte] & ~(head & tail));
    return;
  }
  Row[firstByte] = static_cast<std::uint8_t>(Row[firstByte] & ~head);
  if (lastByte > firstByte + 1) std::memset(Row + firstByte + 1, 0, static_cast<std::size_t>(lastByte - firstByte - 1));
  Row[lastByte] = static_cast<std::uint8_t>(Row[lastByte] & ~tail);
}
