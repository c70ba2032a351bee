/*
 * Scales one raster into another by building a table that maps each destination column to a source
 * column, then filling the destination rows from it in bands. The table is finished before the
 * first band starts and only read afterwards, and a band writes just its own range of destination
 * rows.
 */
#include "imaging/processing/geometry/Stretch.h"

#include <cstring>
#include <vector>

#include "imaging/model/raster/BaseBitmap.h"
#include "imaging/processing/geometry/RowBands.h"

namespace {

void StretchRow(const std::uint8_t* in, std::uint8_t* out, const std::vector<std::int32_t>& columns,
                std::int32_t BitCount) {
  const auto w2 = static_cast<std::int32_t>(columns.size());
  if (BitCount == 1) {
    for (std::int32_t i = 0; i < w2; ++i) {
      const std::int32_t x = columns[i];
      // The leftmost pixel is the high bit of its byte: x = 10 is byte 1, mask 0x20. Bits are
      // cleared as well as set, so old destination contents don't show through.
      const auto bit = static_cast<std::uint8_t>(0x80 >> (i & 7));
      if (in[x >> 3] & (0x80 >> (x & 7)))
        out[i >> 3] |= bit;
      else
        out[i >> 3] &= static_cast<std::uint8_t>(~bit);
    }
    return;
  }
  const std::int32_t bytes = BitCount / 8;
  for (std::int32_t i = 0; i < w2; ++i) std::memcpy(out + i * bytes, in + columns[i] * bytes, bytes);
}

}  // namespace

void _RKBmpStretchEx(TRKBaseBitmap* Source, TRKBaseBitmap* Dest) {
  const TRKPixelFormat format = Source->GetPixelFormat();
  if (format == rknull || Dest->GetPixelFormat() != format) return;
  const std::int32_t w = Source->GetWidth(), h = Source->GetHeight(), w2 = Dest->GetWidth(), h2 = Dest->GetHeight();
  if (w <= 0 || h <= 0 || w2 <= 0 || h2 <= 0) return;
  // Going from 4 columns to 8, the ratio is 0.5 and column 7 reads 3.5, truncated to 3, still
  // inside the source.
  const double rx = static_cast<double>(w) / w2, ry = static_cast<double>(h) / h2;
  std::vector<std::int32_t> columns(w2);
  for (std::int32_t i = 0; i < w2; ++i) columns[i] = static_cast<std::int32_t>(i * rx);
  const std::int32_t bitCount = Source->GetBitCount();
  const bool concurrent = RowsReachableConcurrently(Source) && RowsReachableConcurrently(Dest);
  RunRowBands(
      h2, concurrent,
      [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t r = first; r < last; ++r)
          StretchRow(Source->GetScanLine(static_cast<std::int32_t>(r * ry)), Dest->GetScanLine(r), columns, bitCount);
      },
      {});
}
