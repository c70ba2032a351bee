/*
 * Plays a transition by rendering frames on timer ticks and copying them straight onto the view's
 * canvas. Run locks the view's painting, collects row pointers into the three bitmaps and starts
 * the clock; each tick renders the current step, then works out the next one from the elapsed
 * time. Stop undoes this: timer off, bitmaps shrunk, row pointers dropped, painting unlocked.
 * SetSizes has to come before the pictures are painted, since it resizes the bitmaps that hold
 * them.
 */
#include "imaging/processing/transitions/TransitionEffects.h"

#include <algorithm>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/views/base/RKView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/time/Clock.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {
// The timer asks for a frame as often as the message loop allows; the picture follows the
// elapsed time, not the number of frames.
constexpr unsigned kFrameIntervalMs = 1;

std::unique_ptr<TBitmap> NewPicture() {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(1, 1);
  return b;
}
}  // namespace

TRKTransitionEffects::TRKTransitionEffects(TRKView* View)
    : view_(View), timer_(new TTimer(View)), start_(NewPicture()), end_(NewPicture()), frame_(NewPicture()) {
  timer_->SetEnabled(false);
  timer_->SetInterval(kFrameIntervalMs);
  timer_->OnTimer = [this](TObject* Sender) { TimerEvent(Sender); };
  Random = [this](std::int32_t n) {
    return n <= 0 ? 0 : std::uniform_int_distribution<std::int32_t>(0, n - 1)(generator_);
  };
}

TRKTransitionEffects::~TRKTransitionEffects() { delete timer_; }

void TRKTransitionEffects::SetSizes(std::int32_t Width, std::int32_t Height) {
  // Stop shrinks the bitmaps, so it has to come before they get their new size.
  Stop();
  pictures_.Width = std::max(Width, 0);
  pictures_.Height = std::max(Height, 0);
  for (TBitmap* b : {frame_.get(), start_.get(), end_.get()}) b->SetSize(pictures_.Width, pictures_.Height);
}

void TRKTransitionEffects::ShrinkBitmaps() {
  for (TBitmap* b : {frame_.get(), start_.get(), end_.get()}) b->SetSize(1, 1);
}

// Row pointers hold only while a bitmap keeps its size, so they are fetched after any resizing and
// again for each run.
void TRKTransitionEffects::BuildRows() {
  auto rowsOf = [this](TBitmap& b) {
    if (b.Width() != pictures_.Width || b.Height() != pictures_.Height) b.SetSize(pictures_.Width, pictures_.Height);
    std::vector<std::uint8_t*> rows(static_cast<std::size_t>(pictures_.Height));
    for (std::int32_t y = 0; y < pictures_.Height; ++y) rows[static_cast<std::size_t>(y)] = static_cast<std::uint8_t*>(b.ScanLine(y));
    return rows;
  };
  pictures_.Start = rowsOf(*start_);
  pictures_.End = rowsOf(*end_);
  pictures_.Frame = rowsOf(*frame_);
}

void TRKTransitionEffects::Run(bool UpdateAtEnd) {
  if (Transition == rkttNone) return;
  if (running_) view_->NPUnLockPaint();
  updateAtEnd_ = UpdateAtEnd;
  running_ = true;
  step_ = 0;
  pictures_.RevealedCount = 0;
  frameCount_ = 0;
  if ((pictures_.Width <= 1 && pictures_.Height <= 1) || pictures_.Width == 0 || pictures_.Height == 0) {
    running_ = false;
    timer_->SetEnabled(false);
    return;
  }
  view_->LockPaint();
  BuildRows();
  startTick_ = GetTickCount();
  timer_->SetEnabled(true);
  if (Duration <= 0) Stop();
}

void TRKTransitionEffects::Stop() {
  if (!running_) return;
  timer_->SetEnabled(false);
  running_ = false;
  ShrinkBitmaps();
  // The shrunk bitmaps no longer have these rows.
  pictures_.Start.clear(), pictures_.End.clear(), pictures_.Frame.clear();
  view_->NPUnLockPaint();
  if (updateAtEnd_) view_->Update();
}

void TRKTransitionEffects::TimerEvent(TObject* /*Sender*/) {
  if (!running_) return;
  ++frameCount_;
  pictures_.Background = TColor2TRGB(view_->Background);
  pictures_.Random = Random;
  // The first tick of a run draws step 0, however late it comes, and so lays down the start
  // picture that some effects build on.
  RenderTransition(Transition, pictures_, step_);
  const TRect all{0, 0, pictures_.Width, pictures_.Height};
  view_->GetCanvas()->CopyRect(all, *frame_->Canvas(), all);
  // Unsigned, so that the tick counter's wrap does no harm.
  const std::uint32_t elapsed = GetTickCount() - startTick_;
  if (Duration <= 0 || elapsed >= static_cast<std::uint32_t>(Duration)) {
    Stop();
    return;
  }
  // 250 of 1000 ms gives step 256. The end of Duration has already stopped the run above, so the
  // last frame drawn falls short of step 1024.
  step_ = std::min(static_cast<std::int32_t>(static_cast<double>(elapsed) / Duration * kTransitionSteps), kTransitionSteps);
}
