#include "imaging/dialogs/PageRows.h"

#include "platform/ui/controls/TrackBars.h"

TTrackBar* NewSlider(TWinControl* Parent, int Min, int Max, int Frequency) {
  auto* slider = MakeOn<TTrackBar>(Parent);
  slider->SetRange(Min, Max);
  slider->SetFrequency(Frequency);
  slider->SetThumbLength(10);
  return slider;
}
