#include "imaging/dialogs/controls/BackBitmapControl.h"

TBackBitmapControl::TBackBitmapControl(TComponent* Owner, int width, int height) : TCustomControl(Owner) {
  SetOpaque(true);
  back_.SetPixelFormat(pf24bit);
  SetBounds(Left(), Top(), width, height);
  back_.SetSize(ClientWidth(), ClientHeight());
  // Set only now, so that sizing the control above calls no Resized of a derived class
  // that is not built yet.
  SetMessageHandler(WM_SIZE, [this](TMessage&) {
    back_.SetSize(ClientWidth(), ClientHeight());
    Resized();
  });
}

void TBackBitmapControl::Paint() {
  const TRect all = Rect(0, 0, back_.Width(), back_.Height());
  Canvas()->CopyRect(all, *back_.Canvas(), all);
}

void TBackBitmapControl::PaintNow() {
  Invalidate();
  TCustomControl::Update();
}
