/*
 * Erases small specks from a 1-bit raster in two sweeps over the clipped rectangle. In the first,
 * each pixel of the chosen colour adds one to its own cell and the eight around it. The second
 * recolours from those totals alone, which is why the sweeps cannot be merged.
 */
#include "imaging/processing/cleanup/IsolatedPixels.h"

#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/WorkerRows.h"

void _RKRemoveIsolatedPixels1Bit(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                 std::int32_t y2, std::int32_t Colour, std::int32_t Size) {
  if (!Bitmap || Size == 0 || Bitmap->PixelFormat != rk1g) return;
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (r.Empty()) return;
  const bool chosen = Colour != 0;
  // One cell of frame on every side, so that every pixel adds to its nine cells.
  const std::int32_t cols = r.x2 - r.x1 + 2, rows = r.y2 - r.y1 + 2;
  // A byte per cell is enough, since a cell receives at most nine increments.
  std::vector<std::uint8_t> counts(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
  auto cell = [&](std::int32_t x, std::int32_t y) -> std::uint8_t& {
    return counts[static_cast<std::size_t>(y - r.y1 + 1) * static_cast<std::size_t>(cols) +
                  static_cast<std::size_t>(x - r.x1 + 1)];
  };
  for (std::int32_t y = r.y1; y < r.y2; ++y) {
    const std::uint8_t* row = Bitmap->GetScanLine(y);
    for (std::int32_t x = r.x1; x < r.x2; ++x)
      if ((_GetPixelbw(row, static_cast<std::uint32_t>(x)) != 0) == chosen)
        for (std::int32_t dy = -1; dy <= 1; ++dy)
          for (std::int32_t dx = -1; dx <= 1; ++dx) ++cell(x + dx, y + dy);
  }
  for (std::int32_t y = r.y1; y < r.y2; ++y) {
    std::uint8_t* row = Bitmap->GetScanLine(y);
    for (std::int32_t x = r.x1; x < r.x2; ++x) {
      const std::int32_t n = cell(x, y);
      // The pixel's own colour needs no test, as one already of the other colour is rewritten
      // unchanged. With Size 1 a lone pixel totals 1 and flips; two touching pixels total 2 each
      // and stay.
      if (n >= 1 && n <= Size) _SetPixelbw(row, static_cast<std::uint32_t>(x), chosen ? 0 : 1);
    }
  }
}
