/*
 * Connects two kinds of bitmap to the same box reduction by passing it their sizes and a function
 * that returns a row, so the averaging exists only once.
 */
#include "imaging/processing/geometry/OneBitReduce.h"

#include "imaging/model/raster/OneBitBoxReduction.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Bitmap.h"

void _SubResample1bitFilteredEx(TRKBaseBitmap* Source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                std::int32_t y2, TRKBitmap* Dest) {
  // A destination of another depth is refused here, whereas the TBitmap version converts it.
  if (Source->GetBitCount() != 1 || Dest->PixelFormat != rk24RGB) return;
  ReduceOneBitBoxes(
      Source->GetWidth(), Source->GetHeight(), [Source](std::int32_t y) { return Source->GetScanLine(y); }, x1, y1,
      x2, y2, Dest->Width, Dest->Height, [Dest](std::int32_t y) { return Dest->GetScanLine(y); });
}

void _SubResample1bitFiltered(TBitmap* Source, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                              TBitmap* Dest) {
  if (Source->PixelFormat() != pf1bit) return;
  // The format is set before any destination row is requested, because changing it later would
  // invalidate the row layout being written.
  Dest->SetPixelFormat(pf24bit);
  ReduceOneBitBoxes(
      Source->Width(), Source->Height(),
      [Source](std::int32_t y) { return static_cast<const std::uint8_t*>(Source->ScanLine(y)); }, x1, y1, x2, y2,
      Dest->Width(), Dest->Height(), [Dest](std::int32_t y) { return static_cast<std::uint8_t*>(Dest->ScanLine(y)); });
}
