/*
 * Reverses bits through a table built at compile time, and bytes through shifts.
 */
#include "imaging/model/support/BitUtils.h"

#include <array>

namespace {
constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int bit = 0; bit < 8; ++bit) r |= ((i >> bit) & 1) << (7 - bit);
    table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(r);
  }
  return table;
}();
}  // namespace

void ReverseBitsB(std::uint8_t& b) { b = kReversedBytes[b]; }

void ReverseBits(std::uint32_t& value) {
  std::uint32_t r = 0;
  // The lowest byte is taken first and ends up highest, so byte order turns along with the bits:
  // 0x00000001 becomes 0x80000000.
  for (int i = 0; i < 4; ++i) r = r << 8 | kReversedBytes[(value >> (8 * i)) & 0xFF];
  value = r;
}

// The cast drops what the shift pushed past 16 bits: 0x1234 gives 0x3412.
std::uint16_t RKSwapWord(std::uint16_t value) { return static_cast<std::uint16_t>(value << 8 | value >> 8); }

std::uint32_t RKSwapDWord(std::uint32_t value) {
  return value << 24 | (value & 0xFF00) << 8 | (value >> 8 & 0xFF00) | value >> 24;
}
