#pragma once
// The image library's dialog pages: row tables with the sizes its dialogs share.

#include "platform/ui/app/RowLayout.h"

class TTrackBar;

// The width of a number's field.
constexpr int kNumberWidth = 60;
// The designed width of a dialog's buttons.
constexpr int kButtonWidth = 80;

// A slider over Min..Max with a tick every Frequency steps and the dialogs' short thumb.
TTrackBar* NewSlider(TWinControl* Parent, int Min, int Max, int Frequency);
