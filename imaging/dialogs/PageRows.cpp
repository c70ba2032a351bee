/*
 * Helpers for laying out dialog pages: one sets up a track bar's range, ticks and thumb, the other
 * moves a view down when its caption has outgrown the design.
 */
#include "imaging/dialogs/PageRows.h"

#include <algorithm>

#include "platform/ui/controls/TrackBars.h"

namespace {

// Between a caption and the view under it.
constexpr int kCaptionGap = 2;

}  // namespace

TTrackBar* NewSlider(TWinControl* Parent, int Min, int Max, int Frequency) {
  auto* slider = MakeOn<TTrackBar>(Parent);
  slider->SetRange(Min, Max);
  slider->SetFrequency(Frequency);
  slider->SetThumbLength(10);
  return slider;
}

void PlaceUnderCaption(TControl& View, const TControl& Caption, int DesignedTop) {
  View.SetTop(std::max(DesignedTop, Caption.Top() + Caption.Height() + kCaptionGap));
}
