/*
 * Two rectangle operations that work row by row: one mixes a second image into a 24-bit raster,
 * the other writes an alpha value wherever a pixel matches a colour key. The mix first brings the
 * second image to 24 bits and to the rectangle's size, so both sides can be read pixel for pixel.
 * The key leaves the image itself untouched and changes only its alpha channel.
 */
#include "imaging/processing/color/Blend.h"

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/color/ColorRows.h"
#include "imaging/processing/geometry/Stretch.h"

namespace {

bool HasPixels(const TRKBitmap& Bitmap) {
  return Bitmap.PixelFormat != rknull && Bitmap.Width > 0 && Bitmap.Height > 0;
}

// Both bounds are inclusive and each channel must pass on its own, so equal bounds select exactly
// one colour.
bool RgbWithin(TRGB p, TRGB Min, TRGB Max) {
  return p.r >= Min.r && p.r <= Max.r && p.g >= Min.g && p.g <= Max.g && p.b >= Min.b && p.b <= Max.b;
}

}  // namespace

void _Merge(TRKBitmap* Bitmap, TRKBitmap* Other, std::int32_t Percent, std::int32_t x1, std::int32_t y1,
            std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender) {
  TWorkerRect r;
  if (!Other || !HasPixels(*Other) || !RectOf24BitRaster(Bitmap, x1, y1, x2, y2, r)) return;
  // Narrower rows must not be read as 24-bit pixels.
  TRKBitmap converted;
  TRKBitmap* source = Other;
  if (Other->PixelFormat != rk24RGB) {
    converted.Location = rkMemory;
    // The conversion works on a copy, which leaves the caller's image in its own format.
    converted.AssignImage(Other);
    converted.ConvertToPixelFormat(rk24RGB);
    if (converted.PixelFormat != rk24RGB) return;
    source = &converted;
  }
  TRKBitmap stretched;
  // Sized to the clipped rectangle, so its pixel (0, 0) belongs to (r.x1, r.y1). Being a separate
  // raster, it also lets Other be Bitmap itself.
  stretched.Allocate(r.x2 - r.x1, r.y2 - r.y1, rk24RGB);
  _RKBmpStretchEx(source, &stretched);
  // Percent is the share the raster keeps: at 25, a channel of 200 mixed with 100 gives 50 + 75 =
  // 125.
  const double own = Percent / 100.0, other = (100.0 - Percent) / 100.0;
  const bool shared = RowsReachableConcurrently(Bitmap) && RowsReachableConcurrently(&stretched);
  RunRectRows(r, shared, RectRowReport(OnProgress, Sender, r), [&](std::int32_t y) {
    auto* row = reinterpret_cast<TRGB*>(Bitmap->GetScanLine(y));
    const auto* s = reinterpret_cast<const TRGB*>(stretched.GetScanLine(y - r.y1));
    for (std::int32_t x = r.x1; x < r.x2; ++x) {
      TRGB& p = row[x];
      const TRGB q = s[x - r.x1];
      p.r = ClampNearestByte(p.r * own + q.r * other);
      p.g = ClampNearestByte(p.g * own + q.g * other);
      p.b = ClampNearestByte(p.b * own + q.b * other);
    }
  });
}

void _SetTransparentColors(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           TRGB MinColor, TRGB MaxColor, std::int32_t Alpha, const TRKProgressEvent& OnProgress,
                           TObject* Sender) {
  if (!Bitmap || (Bitmap->PixelFormat != rk24RGB && Bitmap->PixelFormat != rk1g)) return;
  TRKBitmap* alpha = Bitmap->GetAlphaChannel();
  if (!alpha) return;
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  // Only the low eight bits count, so 256 becomes 0 and -1 becomes 255.
  const auto value = static_cast<std::uint8_t>(Alpha & 0xFF);
  const bool oneBit = Bitmap->PixelFormat == rk1g;
  // On 1-bit rasters the red of MinColor alone picks the key, any value above 0 meaning white;
  // MaxColor is ignored.
  const bool keyWhite = MinColor.r > 0;
  const bool shared = RowsReachableConcurrently(Bitmap) && RowsReachableConcurrently(alpha);
  RunRectRows(r, shared, RectRowReport(OnProgress, Sender, r), [&](std::int32_t y) {
    const std::uint8_t* row = Bitmap->GetScanLine(y);
    std::uint8_t* a = alpha->GetScanLine(y);
    if (!row || !a) return;
    for (std::int32_t x = r.x1; x < r.x2; ++x) {
      const bool match = oneBit ? (_GetPixelbw(row, static_cast<std::uint32_t>(x)) != 0) == keyWhite
                                : RgbWithin(reinterpret_cast<const TRGB*>(row)[x], MinColor, MaxColor);
      // Pixels outside the key keep their alpha, so successive calls can build up several keys.
      if (match) a[x] = value;
    }
  });
  alpha->SyncFull();
}
