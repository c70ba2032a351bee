#pragma once
// The drawing surface of a framework bitmap. It paints into the bitmap's own pixels
// through Qt; coordinates count from the bitmap's top-left pixel. It is also the device
// context (Handle) through which GDI functions paint on the bitmap.

#include "platform/gfx/Color.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Rect.h"

class TBitmap;

class TBrush {
 public:
  TColor Color = clWhite;
};

class TCanvas : public TDeviceContext {
 public:
  explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush Brush;

  HDC Handle() { return this; }
  // The bitmap's pixels; none while the bitmap is empty or of a format GDI does not paint.
  TDibSurface Surface() override;

  // Fills the rectangle (Right and Bottom excluded) with the brush colour; on 1- and 8-bit
  // bitmaps with the nearest palette entry.
  void FillRect(const TRect& rect);
  // The colour of one pixel; -1 outside the bitmap. Writing outside does nothing.
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor color);

 private:
  TBitmap& bitmap_;
};
