#pragma once
// The drawing surface of a framework bitmap. It paints into the bitmap's own pixels
// through Qt; coordinates count from the bitmap's top-left pixel. It is also the device
// context (Handle) through which GDI functions paint on the bitmap.

#include <string_view>

#include "platform/gfx/Color.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Rect.h"

class TBitmap;

// bsClear: text is written without a background and rectangles are not filled.
enum TBrushStyle { bsSolid, bsClear };

class TBrush {
 public:
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

class TPen {
 public:
  TColor Color = clBlack;
};

class TCanvas : public TDeviceContext {
 public:
  explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush Brush;
  TPen Pen;
  TFont Font;

  // The bitmap's pixels; none while the bitmap is empty or of a format GDI does not paint.
  TDibSurface Surface() override;

  // Fills the rectangle (Right and Bottom excluded) with the brush colour; on 1- and 8-bit
  // bitmaps with the nearest palette entry.
  void FillRect(const TRect& rect);
  // The colour of one pixel; -1 outside the bitmap. Writing outside does nothing.
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor color);

  // Text is a Windows-1251 byte string, written in Font with its top-left corner at (x, y),
  // on a background of the brush colour unless the brush is clear.
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  void TextOut(int x, int y, std::string_view text);
  // Outlines (x1, y1)-(x2 - 1, y2 - 1) with the pen and fills the inside with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  // Copies `sourceRect` of another canvas into `dest` of this one, stretching as needed.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

 private:
  TBitmap& bitmap_;
};
