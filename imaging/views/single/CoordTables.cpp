#include "imaging/views/single/CoordTables.h"

#include <algorithm>

namespace {

// The products are taken in extended precision, as every zoom computation of the view is.
std::int32_t TruncProduct(std::int64_t a, double b) {
  return static_cast<std::int32_t>(static_cast<long double>(a) * static_cast<long double>(b));
}

}  // namespace

void TRKAxisTables::Clear() {
  ScrToBmp.clear();
  BmpToScr.clear();
}

void TRKAxisTables::Build(double Zoom, double ZoomFactor, double ZoomInverse, std::int32_t ZoomedSize,
                          std::int32_t PaintSize, std::int32_t ImageSize) {
  const std::int32_t scrLast = ZoomedSize + PaintSize + 1;
  const std::int32_t bmpLast = TruncProduct(scrLast, ZoomInverse) + 1;
  const std::int32_t imageLast = std::max(ImageSize - 1, 0);
  ScrToBmp.assign(static_cast<std::size_t>(scrLast) + 1, 0);
  BmpToScr.assign(static_cast<std::size_t>(bmpLast) + 1, 0);
  // Walking downward leaves in each table the first pixel of the other axis's run. The walk
  // starts far enough up that both tables are written to their last entry.
  if (Zoom > 100) {
    std::int32_t top = scrLast;
    while (TruncProduct(top, ZoomInverse) < bmpLast) ++top;
    for (std::int32_t s = top; s >= 0; --s) {
      const std::int32_t b = TruncProduct(s, ZoomInverse);
      if (b <= bmpLast) BmpToScr[static_cast<std::size_t>(b)] = s;
      if (s <= scrLast) ScrToBmp[static_cast<std::size_t>(s)] = std::min(b, imageLast);
    }
  } else {
    std::int32_t top = bmpLast;
    while (TruncProduct(top, ZoomFactor) < scrLast) ++top;
    for (std::int32_t b = top; b >= 0; --b) {
      const std::int32_t s = TruncProduct(b, ZoomFactor);
      if (b <= bmpLast) BmpToScr[static_cast<std::size_t>(b)] = s;
      if (s <= scrLast) ScrToBmp[static_cast<std::size_t>(s)] = std::min(b, imageLast);
    }
  }
}
