#pragma once
// Rows and bit strings for the fax codec's tests.

#include <cstdint>
#include <string>
#include <vector>

// "0001 1" -> bytes, most significant bit first, zero-padded; blanks are ignored.
inline std::vector<std::uint8_t> BitsToBytes(const std::string& bits) {
  std::vector<std::uint8_t> out;
  int n = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() = static_cast<std::uint8_t>(out.back() | (0x80 >> (n % 8)));
    ++n;
  }
  return out;
}

inline std::string BytesToBits(const std::vector<std::uint8_t>& bytes) {
  std::string s;
  for (auto b : bytes)
    for (int i = 7; i >= 0; --i) s += (b >> i & 1) ? '1' : '0';
  return s;
}

// "..##." -> encoder row (black 1), '#' black.
inline std::vector<std::uint8_t> PictureToRow(const std::string& picture) {
  std::vector<std::uint8_t> row((picture.size() + 31) / 32 * 4, 0);
  for (std::size_t x = 0; x < picture.size(); ++x)
    if (picture[x] == '#') row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
  return row;
}

// Decoded row (white 1) -> picture.
inline std::string DecodedToPicture(const std::uint8_t* row, int width) {
  std::string s;
  for (int x = 0; x < width; ++x) s += (row[x / 8] >> (7 - x % 8) & 1) ? '.' : '#';
  return s;
}
