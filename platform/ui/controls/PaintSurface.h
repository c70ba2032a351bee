#pragma once
// Internal to the interface layer: the canvas of a window. A window paints into a bitmap of
// its own size through a framework canvas, and the bitmap is then shown in the window, so
// that windows and bitmaps are painted by the same code.

#include <QWidget>
#include <functional>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

class PaintSurface {
 public:
  PaintSurface();
  TCanvas* Canvas() { return bitmap_.Canvas(); }
  // Sizes the bitmap to the widget, clears it to `background`, runs `paint` and shows the
  // result; to be called from the widget's paint event.
  void Render(QWidget& widget, TColor background, const std::function<void()>& paint);

 private:
  TBitmap bitmap_;
};
