#pragma once
// Soft drop shadows in a raster's alpha channel: the picture's opacity is blurred and
// shifted, and where the picture itself was fully transparent the shadow shows through in
// the shadow colour (on rk24RGB; rk1g turns black; other formats keep their pixels and take
// the shadow in their alpha channel alone).

#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"

// AdaptSize grows the raster on every side by the margin G = max(2 max(|OffsetX|,
// |OffsetY|) + Trunc(Radius x 5), 1), keeping the picture centred, with transparent new
// pixels. In the margin an offset counts at most twice the image's longer side and the
// radius at most that side, so that the raster cannot grow without bound. Progress comes
// from the blur.
void _RKAddSoftShadow(TRKBitmap* Bitmap, double Radius, std::int32_t OffsetX, std::int32_t OffsetY, bool AdaptSize,
                      TRGB ShadowColor, const TRKProgressEvent& OnProgress, TObject* Sender);
// A black shadow around the rectangle (x1, y1)-(x2, y2) (both corners included), blurred by
// a 3 x 3 box for a radius of 0. Returns the shadow's margin, computed as G above.
std::int32_t _RKAddSoftShadowRect(TRKBitmap* Bitmap, double Radius, std::int32_t OffsetX, std::int32_t OffsetY,
                                  std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
