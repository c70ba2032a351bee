#pragma once
// The base of the dialogs' small controls: everything is drawn into a 24-bit back bitmap
// that always has the control's client size, and Paint copies it to the screen. The
// control is opaque, so nothing is erased before Paint.

#include "platform/gfx/Bitmap.h"
#include "platform/ui/controls/CustomControl.h"

class TBackBitmapControl : public TCustomControl {
 public:
  // The control takes `width` x `height`, and so does the back bitmap; no Resized call.
  TBackBitmapControl(TComponent* Owner, int width, int height);

  // What Paint shows.
  TBitmap* BackBitmap() { return &back_; }

 protected:
  void Paint() override;
  // Shows the back bitmap on the screen at once.
  void PaintNow();
  // The back bitmap has just taken a new client size; redraw it.
  virtual void Resized() = 0;

  TBitmap back_;
};
