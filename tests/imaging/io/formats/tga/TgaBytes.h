/*
 * Builds the header and footer of a Targa file as strings, which tests join with pixel data by
 * concatenation. Multi-byte fields go through Le16 and Le32, low byte first. Nothing is checked,
 * so tests can also describe impossible files.
 */
#pragma once
// Targa files laid out byte by byte for the tests.

#include <cstdint>
#include <string>

namespace tga_bytes {

// Bits above the low 16 are dropped; 2024 (0x07E8) gives E8 07.
inline std::string Le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
inline std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// The 18-byte header.
inline std::string Header(int type, int w, int h, int depth, int descriptor, int mapType = 0, int mapFirst = 0,
                          int mapLength = 0, int mapBits = 0, int idLength = 0, int x = 0, int y = 0) {
  return std::string{static_cast<char>(idLength), static_cast<char>(mapType), static_cast<char>(type)} +
         Le16(static_cast<std::uint32_t>(mapFirst)) + Le16(static_cast<std::uint32_t>(mapLength)) +
         static_cast<char>(mapBits) + Le16(static_cast<std::uint32_t>(x)) + Le16(static_cast<std::uint32_t>(y)) +
         Le16(static_cast<std::uint32_t>(w)) + Le16(static_cast<std::uint32_t>(h)) + static_cast<char>(depth) +
         static_cast<char>(descriptor);
}

inline std::string Footer(std::uint32_t extensionOffset) {
  // The closing NUL is added as a char because the plain literal's own terminator is not copied.
  return Le32(extensionOffset) + Le32(0) + std::string("TRUEVISION-XFILE.") + '\0';
}

}  // namespace tga_bytes
