#pragma once
// A picture as image controls hold it. Pictures here only ever hold a bitmap.

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/objects/Classes.h"

class TPicture : public TObject {
 public:
  TPicture();

  TBitmap* Bitmap() { return &bitmap_; }
  // Fires when the bitmap reports a change (TBitmap::OnChange), with the picture as Sender.
  TNotifyEvent OnChange;

 private:
  TBitmap bitmap_;
};
