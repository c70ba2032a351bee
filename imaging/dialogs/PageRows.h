#pragma once
// The image library's dialog pages: row tables with the sizes its dialogs share.

#include "platform/ui/app/RowLayout.h"

class TTrackBar;

// The width of a number's field.
constexpr int kNumberWidth = 60;
// The designed width of a dialog's buttons.
constexpr int kButtonWidth = 80;

// Puts a view below its caption, however tall the caption's font makes it: at its designed
// top, or lower where the caption has grown into it; the view keeps its height.
void PlaceUnderCaption(TControl& View, const TControl& Caption, int DesignedTop);

// A slider over Min..Max with a tick every Frequency steps and the dialogs' short thumb.
TTrackBar* NewSlider(TWinControl* Parent, int Min, int Max, int Frequency);
