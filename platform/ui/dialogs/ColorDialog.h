#pragma once
// The system's colour choice, shown modally.

#include "platform/gfx/Color.h"
#include "platform/rtl/objects/Classes.h"

class TColorDialog : public TComponent {
 public:
  explicit TColorDialog(TComponent* owner) : TComponent(owner) {}
  // True when the user confirmed a colour; Color then holds it. Color is the one shown first.
  bool Execute();
  TColor Color = clBlack;
};
