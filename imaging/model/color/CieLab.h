#pragma once
// Colours in the library's byte-scaled CIELAB record. The two conversions are not exact
// inverses; the TIFF reader and writer of CIELAB images use them as a pair.

#include <cstdint>

#include "imaging/model/support/RGB.h"

#pragma pack(push, 1)
struct TRKLAB {
  std::uint8_t L;  // 0 .. 255
  std::int8_t a;
  std::int8_t b;
};
#pragma pack(pop)

TRKLAB RKRGB2CIELAB(TRGB rgb);
TRGB RKCIELAB2RGB(TRKLAB lab);
