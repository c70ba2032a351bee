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
  // The walk runs downward over the finer axis (zoomed pixels when magnified, bitmap pixels
  // when reduced), so that each table keeps the first pixel of the other axis's run, and
  // starts far enough up that both tables are written to their last entry.
  const bool magnified = Zoom > 100;
  const double scale = magnified ? ZoomInverse : ZoomFactor;
  const std::int32_t otherLast = magnified ? bmpLast : scrLast;
  std::int32_t top = magnified ? scrLast : bmpLast;
  while (TruncProduct(top, scale) < otherLast) ++top;
  for (std::int32_t i = top; i >= 0; --i) {
    const std::int32_t j = TruncProduct(i, scale);
    const std::int32_t s = magnified ? i : j;
    const std::int32_t b = magnified ? j : i;
    if (b <= bmpLast) BmpToScr[static_cast<std::size_t>(b)] = s;
    if (s <= scrLast) ScrToBmp[static_cast<std::size_t>(s)] = std::min(b, imageLast);
  }
}
