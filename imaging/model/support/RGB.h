#pragma once
// The library's colour record: the byte layout of one pixel of a 24-bit DIB.

#include <cstdint>

#pragma pack(push, 1)
struct TRGB {
  std::uint8_t b;
  std::uint8_t g;
  std::uint8_t r;
};
#pragma pack(pop)
static_assert(sizeof(TRGB) == 3, "TRGB is three packed bytes");
