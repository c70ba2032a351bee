#pragma once
// A control that paints itself on a canvas of its own.

#include <memory>

#include "platform/gfx/Canvas.h"
#include "platform/ui/Controls.h"

class PaintSurface;

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;

  // Valid while Paint runs.
  TCanvas* Canvas();
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  void Invalidate();
  // A window of its own above all others, without a frame, that lets the mouse through to
  // the windows below it (for hints).
  void SetPopupStyle();

 protected:
  friend class CustomControlWidget;
  virtual void Paint() {}

 private:
  TColor color_ = clBtnFace;
  std::unique_ptr<PaintSurface> surface_;
};
