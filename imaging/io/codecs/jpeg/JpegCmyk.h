#pragma once
// One pixel between the raster's blue, green, red bytes and the inverted CMYK that Adobe
// JPEGs store: cyan, magenta, yellow, key, each 255 for no ink.

#include <algorithm>
#include <cstdint>

inline void InvertedCmykToBgr(const std::uint8_t* Cmyk, std::uint8_t* Bgr) {
  const unsigned key = Cmyk[3];
  Bgr[2] = static_cast<std::uint8_t>(Cmyk[0] * key / 255);
  Bgr[1] = static_cast<std::uint8_t>(Cmyk[1] * key / 255);
  Bgr[0] = static_cast<std::uint8_t>(Cmyk[2] * key / 255);
}

// Black has no largest channel to divide by: it becomes key 1 with no colour.
inline void BgrToInvertedCmyk(const std::uint8_t* Bgr, std::uint8_t* Cmyk) {
  unsigned key = std::max({Bgr[0], Bgr[1], Bgr[2]});
  if (key == 0) key = 1;
  Cmyk[0] = static_cast<std::uint8_t>(Bgr[2] * 255u / key);
  Cmyk[1] = static_cast<std::uint8_t>(Bgr[1] * 255u / key);
  Cmyk[2] = static_cast<std::uint8_t>(Bgr[0] * 255u / key);
  Cmyk[3] = static_cast<std::uint8_t>(key);
}
