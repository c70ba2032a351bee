/*
 * Codes one row greedily: at each position it takes the longest run of equal pixels, and where
 * there is none a raw packet that reaches up to the next run.
 */
#include "imaging/io/formats/tga/TgaRle.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::int32_t kMaxPacket = 128;
}

void EncodeTgaRow(const std::uint8_t* Pixels, std::int32_t Count, std::int32_t PixelBytes,
                  std::vector<std::uint8_t>& Out) {
  const auto at = [&](std::int32_t i) { return Pixels + static_cast<std::ptrdiff_t>(i) * PixelBytes; };
  const auto same = [&](std::int32_t i, std::int32_t j) { return std::memcmp(at(i), at(j), static_cast<std::size_t>(PixelBytes)) == 0; };
  std::int32_t i = 0;
  while (i < Count) {
    std::int32_t run = 1;
    while (i + run < Count && run < kMaxPacket && same(i + run, i)) ++run;
    if (run >= 2) {
      Out.push_back(static_cast<std::uint8_t>(0x80 + run - 1));
      Out.insert(Out.end(), at(i), at(i + 1));
      i += run;
      continue;
    }
    std::int32_t j = i;
    while (j < Count && j - i < kMaxPacket && (j + 1 >= Count || !same(j, j + 1))) ++j;
    // A full 128 pixels are allowed only when they end the row: 300 pixels with no equal
    // neighbours give packets of 127, 127 and 46.
    const std::int32_t raw = j == Count ? j - i : std::min(j - i, kMaxPacket - 1);
    Out.push_back(static_cast<std::uint8_t>(raw - 1));
    Out.insert(Out.end(), at(i), at(i + raw));
    i += raw;
  }
}
