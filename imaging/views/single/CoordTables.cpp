#include "imaging/views/single/CoordTables.h"

#include <algorithm>

void TRKAxisTables::Clear() {
  ScrToBmp.clear();
  BmpToScr.clear();
}

void TRKAxisTables::Build(const TExactRatio& Factor, std::int32_t ZoomedSize, std::int32_t PaintSize,
                          std::int32_t ImageSize) {
  const TExactRatio inverse = Factor.Inverse();
  const std::int32_t scrLast = ZoomedSize + PaintSize + 1;
  const std::int32_t bmpLast = inverse.TruncTimes(scrLast) + 1;
  const std::int32_t imageLast = std::max(ImageSize - 1, 0);
  ScrToBmp.assign(static_cast<std::size_t>(scrLast) + 1, 0);
  BmpToScr.assign(static_cast<std::size_t>(bmpLast) + 1, 0);
  // The walk runs downward over the finer axis (zoomed pixels when magnified, bitmap pixels
  // when reduced), so that each table keeps the first pixel of the other axis's run, and
  // starts far enough up that both tables are written to their last entry.
  const bool magnified = Factor.GreaterThanOne();
  const TExactRatio& scale = magnified ? inverse : Factor;
  const std::int32_t otherLast = magnified ? bmpLast : scrLast;
  std::int32_t top = magnified ? scrLast : bmpLast;
  while (scale.TruncTimes(top) < otherLast) ++top;
  for (std::int32_t i = top; i >= 0; --i) {
    const std::int32_t j = scale.TruncTimes(i);
    const std::int32_t s = magnified ? i : j;
    const std::int32_t b = magnified ? j : i;
    if (b <= bmpLast) BmpToScr[static_cast<std::size_t>(b)] = s;
    if (s <= scrLast) ScrToBmp[static_cast<std::size_t>(s)] = std::min(b, imageLast);
  }
}
