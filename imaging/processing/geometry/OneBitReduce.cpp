#include "imaging/processing/geometry/OneBitReduce.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"

void _SubResample1bitFilteredEx(TRKBaseBitmap* Source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                std::int32_t y2, TRKBitmap* Dest) {
  const std::int32_t w = Source->GetWidth(), h = Source->GetHeight(), w2 = Dest->Width, h2 = Dest->Height;
  if (w <= 0 || h <= 0 || w2 <= 0 || h2 <= 0) return;
  if (Source->GetBitCount() != 1 || Dest->PixelFormat != rk24RGB) return;
  const double rx = static_cast<double>(x2 - x1 + 1) / w2;
  const double ry = static_cast<double>(y2 - y1 + 1) / h2;
  const auto iy = static_cast<std::int32_t>(ry);
  // The column bounds use half the exact ratio, the rows' upper bound half the truncated one.
  std::vector<std::int32_t> left(w2), right(w2);
  for (std::int32_t j = 0; j < w2; ++j) {
    left[j] = std::clamp(x1 + static_cast<std::int32_t>(rx * j - rx / 2), 0, w - 1);
    right[j] = std::clamp(x1 + static_cast<std::int32_t>(rx * j + rx / 2), 0, w - 1);
  }
  std::vector<std::int32_t> counts(w2);
  for (std::int32_t i = 0; i < h2; ++i) {
    const std::int32_t lo = std::clamp(static_cast<std::int32_t>(ry * i - ry / 2), 0, h - 1);
    const std::int32_t hi = std::clamp(static_cast<std::int32_t>(ry * i + iy / 2.0), 0, h - 1);
    // Rows offset by y1 past the source's edge are left out of the box.
    const std::int32_t top = std::max(y1 + lo, 0), bottom = std::min(y1 + hi, h - 1);
    std::fill(counts.begin(), counts.end(), 0);
    for (std::int32_t y = top; y <= bottom; ++y) {
      const std::uint8_t* bits = Source->GetScanLine(y);
      for (std::int32_t j = 0; j < w2; ++j)
        for (std::int32_t x = left[j]; x <= right[j]; ++x) counts[j] += (bits[x >> 3] >> (7 - (x & 7))) & 1;
    }
    const std::int32_t rows = std::max(bottom - top + 1, 0);
    std::uint8_t* out = Dest->GetScanLine(i);
    for (std::int32_t j = 0; j < w2; ++j) {
      const std::int32_t box = rows * (right[j] - left[j] + 1);
      std::memset(out + 3 * j, box > 0 ? 255 * counts[j] / box : 0, 3);
    }
  }
}
