#include "imaging/processing/geometry/OneBitReduce.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Bitmap.h"

namespace {

// Origin + trunc(Offset), held to 0 .. Last. In doubles, which hold every sum of 32-bit
// values exactly, so that no corner of a rectangle, however far out, overflows.
std::int32_t Within(std::int32_t Origin, double Offset, std::int32_t Last) {
  return static_cast<std::int32_t>(std::clamp(Origin + std::trunc(Offset), 0.0, static_cast<double>(Last)));
}

// The reduction over rows reached through Bits (1-bit source rows) and Out (24-bit
// destination rows).
void ReduceOneBit(std::int32_t w, std::int32_t h, const std::function<const std::uint8_t*(std::int32_t)>& Bits,
                  std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t w2, std::int32_t h2,
                  const std::function<std::uint8_t*(std::int32_t)>& Out) {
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
  std::vector<std::int32_t> counts(w2);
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
    const auto rows = static_cast<std::int32_t>(std::max<std::int64_t>(bottom - top + 1, 0));
    std::uint8_t* out = Out(i);
    for (std::int32_t j = 0; j < w2; ++j) {
      const std::int32_t box = rows * (right[j] - left[j] + 1);
      std::memset(out + 3 * j, box > 0 ? 255 * counts[j] / box : 0, 3);
    }
  }
}

}  // namespace

void _SubResample1bitFilteredEx(TRKBaseBitmap* Source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                std::int32_t y2, TRKBitmap* Dest) {
  if (Source->GetBitCount() != 1 || Dest->PixelFormat != rk24RGB) return;
  ReduceOneBit(
      Source->GetWidth(), Source->GetHeight(), [Source](std::int32_t y) { return Source->GetScanLine(y); }, x1, y1,
      x2, y2, Dest->Width, Dest->Height, [Dest](std::int32_t y) { return Dest->GetScanLine(y); });
}

void _SubResample1bitFiltered(TBitmap* Source, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                              TBitmap* Dest) {
  if (Source->PixelFormat() != pf1bit) return;
  Dest->SetPixelFormat(pf24bit);
  ReduceOneBit(
      Source->Width(), Source->Height(),
      [Source](std::int32_t y) { return static_cast<const std::uint8_t*>(Source->ScanLine(y)); }, x1, y1, x2, y2,
      Dest->Width(), Dest->Height(), [Dest](std::int32_t y) { return static_cast<std::uint8_t*>(Dest->ScanLine(y)); });
}
