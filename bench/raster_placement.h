#pragma once
// Where the benchmark drivers keep their rasters: in memory whatever the size, as the peers
// keep their pixels, or in a mapped temporary file (in TMPDIR) whatever the size.
#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"

inline void PlaceRaster(TRKBitmap& b, bool mapped) {
  b.Location = mapped ? rkFile : rkMemory;
  b.MemoryThreshold = mapped ? 0 : INT32_MAX;
}

inline void PlaceInMemory(TRKBitmap& b) { PlaceRaster(b, false); }
