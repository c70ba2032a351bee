#pragma once
// Shared by the fuzz targets that decode JPEG data: the largest frame the bytes declare, so
// that inputs whose few bytes may legitimately decode to a huge picture (arithmetic coding,
// or a cut-off Huffman-coded frame that is still filled whole) can be skipped.

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Pixels of the largest frame any start-of-frame marker in the bytes declares.
inline std::uint64_t LargestJpegFrame(const std::uint8_t* data, std::size_t size) {
  std::uint64_t largest = 0;
  for (std::size_t i = 0; i + 9 <= size; ++i) {
    const std::uint8_t m = data[i + 1];
    if (data[i] != 0xFF || m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
    const std::uint64_t height = data[i + 5] << 8 | data[i + 6];
    const std::uint64_t width = data[i + 7] << 8 | data[i + 8];
    largest = std::max(largest, width * height);
  }
  return largest;
}
