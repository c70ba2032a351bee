#pragma once
// Dialogs built in code: a control made, given its parent and put at its place in one call.

#include "platform/ui/controls/Controls.h"

template <class Control>
Control* PlaceControl(TWinControl* Parent, int Left, int Top, int Width, int Height) {
  auto* control = new Control(Parent);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}
