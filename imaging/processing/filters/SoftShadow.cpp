#include "imaging/processing/filters/SoftShadow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/filters/Convolution.h"
#include "imaging/processing/filters/GaussianBlur.h"

namespace {

// Inclusive corners.
struct TShadowRect {
  std::int32_t x1, y1, x2, y2;
};

// Offsets count at most twice the longer side and the radius at most that side: beyond
// them a shadow would only grow the raster, without bound.
std::int32_t ShadowMargin(const TRKBitmap& Bitmap, double Radius, std::int32_t OffsetX, std::int32_t OffsetY) {
  const std::int64_t longer = std::max(Bitmap.Width, Bitmap.Height);
  const std::int64_t offset = std::min<std::int64_t>(std::max(std::llabs(OffsetX), std::llabs(OffsetY)), 2 * longer);
  const double radius = Radius > 0 ? std::min(Radius, static_cast<double>(longer)) : 0.0;
  return static_cast<std::int32_t>(std::max<std::int64_t>(2 * offset + static_cast<std::int64_t>(radius * 5), 1));
}

TShadowRect ClampToRaster(const TRKBitmap& Bitmap, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                          std::int64_t y2) {
  return {static_cast<std::int32_t>(std::clamp<std::int64_t>(x1, 0, Bitmap.Width - 1)),
          static_cast<std::int32_t>(std::clamp<std::int64_t>(y1, 0, Bitmap.Height - 1)),
          static_cast<std::int32_t>(std::clamp<std::int64_t>(x2, 0, Bitmap.Width - 1)),
          static_cast<std::int32_t>(std::clamp<std::int64_t>(y2, 0, Bitmap.Height - 1))};
}

// Moves the region of the alpha channel by the offset, emptying what it leaves; the part
// that would land outside the raster is dropped whole (a region moved past the edge leaves
// no stray column or row behind).
void ShiftRegion(TRKBitmap& Alpha, const TShadowRect& Region, std::int32_t OffsetX, std::int32_t OffsetY) {
  if (OffsetX == 0 && OffsetY == 0) return;
  const std::int64_t dx1 = std::max<std::int64_t>(std::int64_t{Region.x1} + OffsetX, 0);
  const std::int64_t dy1 = std::max<std::int64_t>(std::int64_t{Region.y1} + OffsetY, 0);
  const std::int64_t dx2 = std::min<std::int64_t>(std::int64_t{Region.x2} + OffsetX, Alpha.Width - 1);
  const std::int64_t dy2 = std::min<std::int64_t>(std::int64_t{Region.y2} + OffsetY, Alpha.Height - 1);
  TRKBitmap kept;
  const bool visible = dx1 <= dx2 && dy1 <= dy2;
  if (visible) {
    kept.Allocate(static_cast<std::int32_t>(dx2 - dx1 + 1), static_cast<std::int32_t>(dy2 - dy1 + 1), Alpha.PixelFormat);
    Alpha.CopyRectTo(&kept, static_cast<std::int32_t>(dx1 - OffsetX), static_cast<std::int32_t>(dy1 - OffsetY), 0, 0,
                     kept.Width, kept.Height);
  }
  Alpha.FillRect(Region.x1, Region.y1, Region.x2, Region.y2, 0);
  if (visible)
    kept.CopyRectTo(&Alpha, 0, 0, static_cast<std::int32_t>(dx1), static_cast<std::int32_t>(dy1), kept.Width,
                    kept.Height);
}

// Where the picture had any opacity, or the shadow left it as it was, the old opacity
// comes back; elsewhere the shadow shows: the pixel takes the shadow colour where its
// format has one, and keeps the shadow's opacity.
void RevealShadow(TRKBitmap& Bitmap, TRKBitmap& Alpha, TRKBitmap& Original, const TShadowRect& Region, TRGB Color) {
  for (std::int32_t y = Region.y1; y <= Region.y2; ++y) {
    const std::uint8_t* o = Original.GetScanLine(y);
    std::uint8_t* a = Alpha.GetScanLine(y);
    std::uint8_t* pixels = Bitmap.GetScanLine(y);
    for (std::int32_t x = Region.x1; x <= Region.x2; ++x) {
      if (o[x] != 0 || o[x] == a[x]) {
        a[x] = o[x];
      } else if (Bitmap.PixelFormat == rk24RGB) {
        reinterpret_cast<TRGB*>(pixels)[x] = Color;
      } else if (Bitmap.PixelFormat == rk1g) {
        _SetPixelbw(pixels, static_cast<std::uint32_t>(x), 0);
      }
    }
  }
}

}  // namespace

void _RKAddSoftShadow(TRKBitmap* Bitmap, double Radius, std::int32_t OffsetX, std::int32_t OffsetY, bool AdaptSize,
                      TRGB ShadowColor, const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap || Bitmap->Width <= 0 || Bitmap->Height <= 0) return;
  TRKBitmap* alpha = Bitmap->GetAlphaChannel();
  if (!alpha) return;
  alpha->Full = false;
  if (AdaptSize) {
    const std::int32_t grow = ShadowMargin(*Bitmap, Radius, OffsetX, OffsetY);
    Bitmap->Resize(Bitmap->Width + grow, Bitmap->Height + grow, 0, 0, rkhCenter, rkvCenter);
    alpha = Bitmap->GetAlphaChannel();
  }
  TRKBitmap original;
  original.Assign(alpha);
  _RKGBlur(alpha, Radius, OnProgress, Sender);
  const TShadowRect whole{0, 0, Bitmap->Width - 1, Bitmap->Height - 1};
  ShiftRegion(*alpha, whole, OffsetX, OffsetY);
  RevealShadow(*Bitmap, *alpha, original, whole, ShadowColor);
}

std::int32_t _RKAddSoftShadowRect(TRKBitmap* Bitmap, double Radius, std::int32_t OffsetX, std::int32_t OffsetY,
                                  std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (!Bitmap || Bitmap->Width <= 0 || Bitmap->Height <= 0) return 1;
  const std::int32_t margin = ShadowMargin(*Bitmap, Radius, OffsetX, OffsetY), half = margin / 2;
  TRKBitmap* alpha = Bitmap->GetAlphaChannel();
  if (!alpha) return margin;
  alpha->Full = false;
  TRKBitmap original;
  original.Assign(alpha);
  const TShadowRect blurred = ClampToRaster(*Bitmap, std::int64_t{x1} - half, std::int64_t{y1} - half,
                                            std::int64_t{x2} + half, std::int64_t{y2} + half);
  if (Radius != 0)
    _RKGBlurRect8(alpha, blurred.x1, blurred.y1, blurred.x2, blurred.y2, Radius);
  else
    _ApplyFilter8(alpha, RKFiltPres[fpBlur], blurred.x1, blurred.y1, blurred.x2, blurred.y2);
  ShiftRegion(*alpha, blurred, OffsetX, OffsetY);
  const TShadowRect coloured = ClampToRaster(*Bitmap, std::int64_t{x1} - margin, std::int64_t{y1} - margin,
                                             std::int64_t{x2} + margin, std::int64_t{y2} + margin);
  RevealShadow(*Bitmap, *alpha, original, coloured, CreateRGB(0, 0, 0));
  return margin;
}
