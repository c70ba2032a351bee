#pragma once
// The lookup tables of one axis of a zoomed view: from a zoomed pixel to the bitmap pixel
// drawn there, and from a bitmap pixel to the first zoomed pixel it covers. They span the
// whole zoomed image plus one painted width, so that any view origin on the image indexes
// them directly; every entry is written.

#include <cstdint>
#include <vector>

struct TRKAxisTables {
  std::vector<std::int32_t> ScrToBmp;
  std::vector<std::int32_t> BmpToScr;

  // Zoom in per cent, ZoomFactor = Zoom / 100, ZoomInverse = 100 / Zoom, as the view keeps
  // them; ScrToBmp never goes past the image's last pixel.
  void Build(double Zoom, double ZoomFactor, double ZoomInverse, std::int32_t ZoomedSize, std::int32_t PaintSize,
             std::int32_t ImageSize);
  void Clear();
  bool Empty() const { return ScrToBmp.empty(); }
};
