#pragma once
// PCX headers laid out byte by byte for the tests.

#include <cstdint>
#include <string>

namespace pcx_bytes {

inline std::string Le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }

// The 128-byte header; Palette holds up to 48 bytes of red-green-blue entries.
inline std::string Header(int bits, int planes, int w, int h, int bytesPerLine, int encoding = 1,
                          const std::string& palette = "", int hres = 72, int vres = 72) {
  std::string b(128, '\0');
  b[0] = 10, b[1] = 5, b[2] = static_cast<char>(encoding), b[3] = static_cast<char>(bits);
  b.replace(8, 4, Le16(static_cast<std::uint32_t>(w - 1)) + Le16(static_cast<std::uint32_t>(h - 1)));
  b.replace(12, 4, Le16(static_cast<std::uint32_t>(hres)) + Le16(static_cast<std::uint32_t>(vres)));
  b.replace(16, palette.size(), palette);
  b[65] = static_cast<char>(planes);
  b.replace(66, 2, Le16(static_cast<std::uint32_t>(bytesPerLine)));
  b[68] = 1;
  return b;
}

}  // namespace pcx_bytes
