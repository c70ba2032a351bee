// Grips follow a drag begun on them with the left button; dragged past either end of the
// strip, the view scrolls by a pixel on every tick of a timer while the pointer stays there
// and the button is held.
#include "imaging/dialogs/controls/RulerBox.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "platform/ui/input/Input.h"

void TRulerBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TBackBitmapControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  StopScrolling();
  draggedGrip_ = GetClickedGrip(X, Y);
  pressPoint_ = {X, Y};
  if (draggedGrip_ >= 0) {
    if ((Shift & ssDouble) && OnRulerGripDblClick) OnRulerGripDblClick(this, draggedGrip_);
    dragStart_ = GetXGripPos(draggedGrip_);
  } else if (OnRulerClick) {
    const int c = rulerDir_ == rdHorizontal ? X : Y;
    OnRulerClick(this, c / dotPerUnit_ + viewPos_);
  }
}

void TRulerBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TBackBitmapControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  StopScrolling();
  const int grip = draggedGrip_;
  // Forgotten first, so that no later move without a new press drags it.
  draggedGrip_ = -1;
  if (ValidGrip(grip) && X == pressPoint_.x && Y == pressPoint_.y && OnRulerGripClick) OnRulerGripClick(this, grip);
}

void TRulerBox::MouseMove(TShiftState Shift, int X, int Y) {
  TBackBitmapControl::MouseMove(Shift, X, Y);
  if (!(Shift & ssLeft) || !ValidGrip(draggedGrip_)) return;
  pointer_ = {X, Y};
  const Scroll way = ScrollWay();
  if (way == Scroll::None) {
    StopScrolling();
    DragTo(rulerDir_ == rdHorizontal ? X : Y);
    return;
  }
  // While the timer scrolls one way, further moves there only tell it where the pointer is.
  if (way == scroll_) return;
  scroll_ = way;
  ScrollStep();
  if (scroll_ != Scroll::None) scrollTimer_->SetEnabled(true);
}

TRulerBox::Scroll TRulerBox::ScrollWay() const {
  if (rulerDir_ == rdHorizontal) {
    if (pointer_.x < 0) return Scroll::TowardStart;
    if (pointer_.x > back_.Width()) return Scroll::TowardEnd;
  } else {
    if (pointer_.y < 0) return Scroll::TowardStart;
    if (pointer_.y >= back_.Height()) return Scroll::TowardEnd;
  }
  return Scroll::None;
}

void TRulerBox::DragTo(int c) {
  const int c0 = rulerDir_ == rdHorizontal ? pressPoint_.x : pressPoint_.y;
  SetGripsPos(draggedGrip_, (c + dragStart_ - c0) / dotPerUnit_ + viewPos_);
  PaintNow();
}

void TRulerBox::ScrollStep() {
  // A handler may have dropped the grip, and the button may have gone up elsewhere.
  if (scroll_ == Scroll::None || scroll_ != ScrollWay() || !ValidGrip(draggedGrip_) || GetKeyState(VK_LBUTTON) >= 0) {
    StopScrolling();
    return;
  }
  const int c0 = rulerDir_ == rdHorizontal ? pressPoint_.x : pressPoint_.y;
  const double pixel = 1 / dotPerUnit_;
  double pos;
  if (scroll_ == Scroll::TowardStart) {
    pos = (dragStart_ - c0) / dotPerUnit_ + viewPos_ - pixel;
    viewPos_ -= pixel;
  } else {
    pos = (Length() + dragStart_ - c0 - 1) / dotPerUnit_ + viewPos_ + pixel;
    viewPos_ += pixel;
  }
  grips_[draggedGrip_].Pos = LimitedPos(draggedGrip_, pos);
  ClampView();
  RepaintGrips();
  RepaintRuler();
  PaintNow();
  if (OnRulerPosChange) OnRulerPosChange(this, draggedGrip_);
}

void TRulerBox::StopScrolling() {
  scroll_ = Scroll::None;
  scrollTimer_->SetEnabled(false);
}
