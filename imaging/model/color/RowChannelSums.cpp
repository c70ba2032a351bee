#include "imaging/model/color/RowChannelSums.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "imaging/model/raster/RKBitmap.h"

namespace {

// 257 bytes of at most 255 fit a 16-bit lane.
constexpr std::size_t kBlocksPerLaneFlush = 257;
constexpr std::int64_t kSetPixelValue = 255;

// The sums of Count bytes by their position modulo kLanes. Blocks of kLanes bytes go into
// as many 16-bit lanes, which the compiler adds a vector at a time; a kLanes that is a
// multiple of the pixel's bytes keeps every lane to one channel.
template <std::size_t kLanes>
std::array<std::int64_t, kLanes> LaneSums(const std::uint8_t* Bytes, std::size_t Count) {
  std::array<std::int64_t, kLanes> sums{};
  std::size_t i = 0;
  while (Count - i >= kLanes) {
    std::array<std::uint16_t, kLanes> lanes{};
    const std::size_t blocks = std::min((Count - i) / kLanes, kBlocksPerLaneFlush);
    for (std::size_t block = 0; block < blocks; ++block, i += kLanes)
      for (std::size_t j = 0; j < kLanes; ++j) lanes[j] = static_cast<std::uint16_t>(lanes[j] + Bytes[i + j]);
    for (std::size_t j = 0; j < kLanes; ++j) sums[j] += lanes[j];
  }
  for (std::size_t j = 0; i < Count; ++i, ++j) sums[j] += Bytes[i];
  return sums;
}

// The sum of the lanes at positions First, First + Step, ...
template <std::size_t kLanes>
std::int64_t EveryStepFrom(const std::array<std::int64_t, kLanes>& Sums, std::size_t First, std::size_t Step) {
  std::int64_t total = 0;
  for (std::size_t j = First; j < kLanes; j += Step) total += Sums[j];
  return total;
}

TChannelSums GreySums(std::int64_t Sum) { return TChannelSums{Sum, Sum, Sum}; }

}  // namespace

std::int64_t SetBitsOfRow(const std::uint8_t* Row, std::int32_t Width) {
  std::int64_t count = 0;
  const std::int32_t whole = Width / 8;
  for (std::int32_t i = 0; i < whole; ++i) count += std::popcount(Row[i]);
  if (Width % 8 != 0) count += std::popcount(static_cast<std::uint8_t>(Row[whole] & (0xFF00 >> (Width % 8))));
  return count;
}

TRowChannelSums::TRowChannelSums(TRKBitmap& Bitmap) : format_(Bitmap.PixelFormat), width_(std::max(Bitmap.Width, 0)) {
  if (format_ != rk8p) return;
  for (std::int32_t i = 0; i < 256; ++i) palette_[static_cast<std::size_t>(i)] = Bitmap.GetPalette(i);
}

TChannelSums TRowChannelSums::Of(const std::uint8_t* Row) const {
  const auto pixels = static_cast<std::size_t>(width_);
  switch (format_) {
    case rk1g: return GreySums(SetBitsOfRow(Row, width_) * kSetPixelValue);
    case rk8p: {
      TChannelSums sums;
      for (std::size_t x = 0; x < pixels; ++x) {
        const TRGB c = palette_[Row[x]];
        sums.r += c.r;
        sums.g += c.g;
        sums.b += c.b;
      }
      return sums;
    }
    case rk8g: return GreySums(EveryStepFrom(LaneSums<32>(Row, pixels), 0, 1));
    case rk16g: return GreySums(EveryStepFrom(LaneSums<32>(Row, 2 * pixels), 1, 2));
    case rk24RGB: {
      // Rows hold blue, green, red.
      const auto lanes = LaneSums<48>(Row, 3 * pixels);
      return TChannelSums{EveryStepFrom(lanes, 2, 3), EveryStepFrom(lanes, 1, 3), EveryStepFrom(lanes, 0, 3)};
    }
    case rknull: break;
  }
  return TChannelSums{};
}
