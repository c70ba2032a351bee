#pragma once
// A control that paints itself on a back surface of its own: a 32-bit framework bitmap the
// size of its client area. Its Canvas draws on that surface at any time on the interface
// thread, inside Paint or not (rubber bands, animated outlines and scrolling draw outside
// it), and the window shows the surface. Invalidate and InvalidateRect mark what Paint must
// draw anew; Paint then runs with the bounds of the marked area as UpdateRect, on a
// surface whose marked area was cleared to Color.

#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/Controls.h"

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;

  TCanvas* Canvas();
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  void Invalidate();
  // Adds the rectangle (cut to the client area) to what Paint draws anew.
  void InvalidateRect(const TRect& rect);
  // Paints what is marked, and shows the surface, now.
  void Update();
  // The bounds of what Paint draws anew; valid while Paint runs.
  const TRect& UpdateRect() const { return updateRect_; }
  // A window of its own above all others, without a frame, that lets the mouse through to
  // the windows below it (for hints).
  void SetPopupStyle();

 protected:
  friend class CustomControlWidget;
  friend class SurfaceCanvas;
  virtual void Paint() {}

 private:
  // Sizes the surface to the client area; a new size marks all of it.
  void FitSurface();
  void PaintMarked();

  TColor color_ = clBtnFace;
  TBitmap surface_;
  std::unique_ptr<TCanvas> canvas_;
  TRect invalid_{0, 0, 0, 0};
  TRect updateRect_{0, 0, 0, 0};
  bool painting_ = false;
};
