/*
 * Two cleanup operations that accept every pixel format and run through RunOperation; a size or
 * pass count of zero returns beforehand, so neither an undo entry nor an Update results.
 */
#include "imaging/processing/cleanup/IsolatedPixels.h"
#include "imaging/processing/cleanup/KFill.h"
#include "imaging/processing/component/RastekProc.h"

void TRastekProc::RemoveIsolatedPixels(std::int32_t Colour, std::int32_t Size) {
  if (Size == 0) return;
  RunOperation("RemoveIsolatedPixels", {},
               [&](TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
                 _RKRemoveIsolatedPixels1Bit(Bitmap, x1, y1, x2, y2, Colour, Size);
               });
}

void TRastekProc::RemoveNoise(std::int32_t MaxPasses, bool Invert) {
  if (MaxPasses == 0) return;
  RunOperation("RemoveNoise", {}, [&](TRKBitmap* Bitmap, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    // The rectangle can be ignored: without mask pixels GetReSel yields the whole image.
    _kf_kfill(Bitmap, true, true, MaxPasses, kMinKFillWindow, Invert);
  });
}
