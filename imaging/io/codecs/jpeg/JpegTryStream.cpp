#include <array>

#include "imaging/io/codecs/jpeg/JpegFilter.h"

namespace {

// How many positions, from the current one on, may hold the start of the image.
constexpr std::int32_t kStartSearchLength = 100;
constexpr std::uint8_t kStartOfImage[] = {0xFF, 0xD8, 0xFF};

}  // namespace

std::int32_t JpegTryStream(TStream& Stream) {
  const std::int32_t start = Stream.Position();
  std::array<std::uint8_t, kStartSearchLength + sizeof kStartOfImage - 1> window{};
  const std::int32_t got = Stream.Read(window.data(), static_cast<std::int32_t>(window.size()));
  Stream.SetPosition(start);
  for (std::int32_t i = 0; i < kStartSearchLength && i + 3 <= got; ++i) {
    if (window[i] == kStartOfImage[0] && window[i + 1] == kStartOfImage[1] && window[i + 2] == kStartOfImage[2]) {
      return start + i;
    }
  }
  return -1;
}
