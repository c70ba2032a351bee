#include "imaging/model/raster/OneBitBoxReduction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Origin + trunc(Offset), held to 0 .. Last. In doubles, which hold every sum of 32-bit
// values exactly, so that no corner of a rectangle, however far out, overflows.
std::int32_t Within(std::int32_t Origin, double Offset, std::int32_t Last) {
  return static_cast<std::int32_t>(std::clamp(Origin + std::trunc(Offset), 0.0, static_cast<double>(Last)));
}

}  // namespace

void ReduceOneBitBoxes(std::int32_t Width, std::int32_t Height,
                       const std::function<const std::uint8_t*(std::int32_t)>& Bits, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2, std::int32_t DestWidth, std::int32_t DestHeight,
                       const std::function<std::uint8_t*(std::int32_t)>& Out) {
  const std::int32_t w = Width, h = Height, w2 = DestWidth, h2 = DestHeight;
  if (w <= 0 || h <= 0 || w2 <= 0 || h2 <= 0) return;
  const double rx = (static_cast<double>(x2) - x1 + 1) / w2;
  const double ry = (static_cast<double>(y2) - y1 + 1) / h2;
  const double iy = std::trunc(ry);
  // The column bounds use half the exact ratio, the rows' upper bound half the truncated one.
  std::vector<std::int32_t> left(w2), right(w2);
  for (std::int32_t j = 0; j < w2; ++j) {
    left[j] = Within(x1, rx * j - rx / 2, w - 1);
    right[j] = Within(x1, rx * j + rx / 2, w - 1);
  }
  // A box may hold more set pixels than 255 times their count leaves room for in 32 bits.
  std::vector<std::int64_t> counts(w2);
  for (std::int32_t i = 0; i < h2; ++i) {
    const std::int32_t lo = Within(0, ry * i - ry / 2, h - 1);
    const std::int32_t hi = Within(0, ry * i + iy / 2, h - 1);
    // Rows offset by y1 past the source's edge are left out of the box.
    const std::int64_t top = std::max<std::int64_t>(std::int64_t{y1} + lo, 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y1} + hi, h - 1);
    std::fill(counts.begin(), counts.end(), 0);
    for (std::int64_t y = top; y <= bottom; ++y) {
      const std::uint8_t* bits = Bits(static_cast<std::int32_t>(y));
      for (std::int32_t j = 0; j < w2; ++j)
        for (std::int32_t x = left[j]; x <= right[j]; ++x) counts[j] += (bits[x >> 3] >> (7 - (x & 7))) & 1;
    }
    const std::int64_t rows = std::max<std::int64_t>(bottom - top + 1, 0);
    std::uint8_t* out = Out(i);
    for (std::int32_t j = 0; j < w2; ++j) {
      const std::int64_t box = rows * (right[j] - left[j] + 1);
      std::memset(out + 3 * j, box > 0 ? static_cast<int>(255 * counts[j] / box) : 0, 3);
    }
  }
}
