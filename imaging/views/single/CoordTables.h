#pragma once
// The lookup tables of one axis of a zoomed view: from a zoomed pixel to the bitmap pixel
// drawn there, and from a bitmap pixel to the first zoomed pixel it covers. They span the
// whole zoomed image plus one painted width, so that any view origin on the image indexes
// them directly; every entry is written.

#include <cstdint>
#include <vector>

#include "imaging/views/single/ExactRatio.h"

struct TRKAxisTables {
  std::vector<std::int32_t> ScrToBmp;
  std::vector<std::int32_t> BmpToScr;

  // Factor is the zoom over 100; ScrToBmp never goes past the image's last pixel.
  void Build(const TExactRatio& Factor, std::int32_t ZoomedSize, std::int32_t PaintSize, std::int32_t ImageSize);
  void Clear();
  bool Empty() const { return ScrToBmp.empty(); }
};
