/*
 * Decides from a raster's class and storage whether threads may fetch its rows in parallel; null
 * gives false.
 */
#include "imaging/model/raster/ConcurrentRows.h"

#include "imaging/model/raster/DibBitmap.h"
#include "imaging/model/raster/RKBitmap.h"

bool RowsReachableConcurrently(const TRKBaseBitmap* Raster) {
  if (const auto* raster = dynamic_cast<const TRKBitmap*>(Raster)) return raster->Location != rkFile;
  return dynamic_cast<const TRKDibbitmap*>(Raster) != nullptr;
}
