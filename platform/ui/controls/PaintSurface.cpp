/*
 * Double-buffers a widget's painting through one bitmap that is kept between paint events and
 * resized only when the widget's size differs.
 */
#include "platform/ui/controls/PaintSurface.h"

#include <QPainter>

#include "platform/gfx/QtImage.h"

PaintSurface::PaintSurface() { bitmap_.SetPixelFormat(pf32bit); }

void PaintSurface::Render(QWidget& widget, TColor background, const std::function<void()>& paint) {
  if (bitmap_.Width() != widget.width() || bitmap_.Height() != widget.height()) {
    bitmap_.SetSize(widget.width(), widget.height());
  }
  // With an empty bitmap `paint` does not run, so it must not carry work that has to happen.
  if (bitmap_.Empty()) return;
  TCanvas& canvas = *bitmap_.Canvas();
  canvas.Brush.Color = background;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(Rect(0, 0, bitmap_.Width(), bitmap_.Height()));
  paint();
  QPainter(&widget).drawImage(0, 0, UprightImage(bitmap_));
}
