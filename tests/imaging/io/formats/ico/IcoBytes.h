#pragma once
// Icon files laid out by hand for the icon tests: a directory and, per image, a 40-byte
// header, an optional palette and the XOR and AND bitmaps as given.

#include <cstdint>
#include <string>
#include <vector>

namespace ico_test {

using Bytes = std::vector<std::uint8_t>;

inline void Le(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct Image {
  std::uint8_t entryWidth = 2, entryHeight = 2, colorCount = 0;
  std::uint16_t planes = 1, entryBits = 0;
  std::int32_t width = 2, height = 4;  // the header's; height counts XOR and AND
  std::uint16_t bits = 24;
  std::int32_t ppm = 0;
  Bytes palette{};
  Bytes xorRows{};
  Bytes andRows{};
};

inline std::string IconFile(const std::vector<Image>& images, std::uint16_t type = 1) {
  Bytes dir, data;
  Le(dir, 0, 2), Le(dir, type, 2), Le(dir, static_cast<std::uint32_t>(images.size()), 2);
  const std::size_t dataStart = 6 + 16 * images.size();
  for (const Image& im : images) {
    Bytes body;
    Le(body, 40, 4), Le(body, static_cast<std::uint32_t>(im.width), 4), Le(body, static_cast<std::uint32_t>(im.height), 4);
    Le(body, 1, 2), Le(body, im.bits, 2), Le(body, 0, 4), Le(body, 0, 4);
    Le(body, static_cast<std::uint32_t>(im.ppm), 4), Le(body, static_cast<std::uint32_t>(im.ppm), 4), Le(body, 0, 4), Le(body, 0, 4);
    body.insert(body.end(), im.palette.begin(), im.palette.end());
    body.insert(body.end(), im.xorRows.begin(), im.xorRows.end());
    body.insert(body.end(), im.andRows.begin(), im.andRows.end());
    dir.insert(dir.end(), {im.entryWidth, im.entryHeight, im.colorCount, 0});
    Le(dir, im.planes, 2), Le(dir, im.entryBits, 2), Le(dir, static_cast<std::uint32_t>(body.size()), 4);
    Le(dir, static_cast<std::uint32_t>(dataStart + data.size()), 4);
    data.insert(data.end(), body.begin(), body.end());
  }
  dir.insert(dir.end(), data.begin(), data.end());
  return {dir.begin(), dir.end()};
}

}  // namespace ico_test
