// Playing the images of the multi-image view one at a time, each for its own delay, and
// the animated change of the frame shown in single mode.
//
// The play timer runs only between two steps: every step stops it first and arms it anew
// for the frame it has just shown, so steps never overlap and each frame keeps its own
// delay.

#include <algorithm>

#include "imaging/processing/transitions/TransitionEffects.h"
#include "imaging/views/multi/RastekMView.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

// A frame without a delay of its own still stays this long, so that playing never floods
// the message loop.
constexpr std::int32_t kMinFrameDelayMs = 10;

}  // namespace

void TRastekMView::CreatePlayback() {
  playTimer_ = new TTimer(this);
  playTimer_->SetEnabled(false);
  playTimer_->OnTimer = [this](TObject*) { PlayFrame(); };
  transitions_ = std::make_unique<TRKTransitionEffects>(this);
}

void TRastekMView::SetPlaying(bool Value) {
  if (Value == Playing) return;
  if (Value) {
    savedDisplayMode_ = DisplayMode;
    savedSelection_ = selectedImage_;
    Deselect();
  }
  Playing = Value;
  PlayFrame();
  // A play that ended inside PlayFrame has already restored what it saved.
  if (!Value) RestoreAfterPlaying();
}

void TRastekMView::RestoreAfterPlaying() {
  SetDisplayMode(savedDisplayMode_);
  SetSelectedItem(savedSelection_);
}

void TRastekMView::PlayFrame() {
  if (playBusy_ || destroying_) return;
  playBusy_ = true;
  struct ClearBusy {
    bool& busy;
    ~ClearBusy() { busy = false; }
  } clearBusy{playBusy_};
  playTimer_->SetEnabled(false);
  if (!Playing) return;
  if (DisplayMode != mdSingle) {
    DisplayMode = mdSingle;
    Update();
  }
  const std::int32_t count = GetImageCount();
  // An empty view shows nothing; the frame stays where it was for when images come.
  if (count == 0) return;
  VisibleFrame = std::clamp(VisibleFrame, 0, count - 1);
  const std::int32_t delay = GetImageDelayTime(VisibleFrame);
  // Drawn now, and nothing left marked that would draw it again.
  Invalidate();
  TCustomControl::Update();
  if (VisibleFrame == count - 1) {
    VisibleFrame = 0;
    CallBitmapChangeEvents();
    if (!PlayLoop) {
      Playing = false;
      RestoreAfterPlaying();
      return;
    }
  } else {
    ++VisibleFrame;
  }
  playTimer_->SetInterval(static_cast<unsigned>(std::max(delay, kMinFrameDelayMs)));
  playTimer_->SetEnabled(true);
}

void TRastekMView::SetDisplayMode(TRKMDisplayMode Value) {
  if (Playing) {
    savedDisplayMode_ = Value;
    return;
  }
  DisplayMode = Value;
  Update();
}

void TRastekMView::SetVisibleFrame(std::int32_t Index) {
  if (Index == VisibleFrame || Index < 0 || Index >= GetImageCount()) return;
  if (TransitionEffect == rkttNone) {
    VisibleFrame = Index;
    Update();
    return;
  }
  TRKTransitionEffects& effects = *transitions_;
  effects.Transition = TransitionEffect;
  effects.Duration = TransitionDuration;
  effects.SetSizes(ThumbWidth, ThumbHeight);
  PaintTo(effects.StartBitmap()->Canvas());
  VisibleFrame = Index;
  PaintTo(effects.EndBitmap()->Canvas());
  effects.Run(true);
}

bool TRastekMView::GetTransitionRunning() const { return transitions_->Running(); }

void TRastekMView::CenterFrame() {
  if (selectedImage_ < 0) return;
  SetViewXY(GetImageX(VisibleFrame) - (ClientWidth() - ThumbWidth) / 2,
            GetImageY(VisibleFrame) - (ClientHeight() - ThumbHeight) / 2);
}
