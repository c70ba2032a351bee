#pragma once
// Animated change from one picture to another on a view. The view paints its current look
// into StartBitmap, then its new look into EndBitmap, sets Transition and Duration and
// calls Run; a timer owned by the view then renders a frame per tick from the time elapsed
// since Run and copies it onto the view's canvas, while the view's own painting is locked.
// Stop ends the run (shrinking the bitmaps to 1 x 1) and, when Run asked for it, updates
// the view, which then paints the real end picture.
//
// Time comes from GetTickCount and the random effects draw from Random, so tests step a
// virtual clock and hand in their own numbers.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "imaging/processing/transitions/TransitionRenderers.h"
#include "platform/rtl/objects/Classes.h"

class TBitmap;
class TRKView;
class TTimer;

class TRKTransitionEffects : public TObject {
 public:
  explicit TRKTransitionEffects(TRKView* View);
  ~TRKTransitionEffects() override;
  TRKTransitionEffects(const TRKTransitionEffects&) = delete;
  TRKTransitionEffects& operator=(const TRKTransitionEffects&) = delete;

  // Stops a running transition, then sizes the three bitmaps.
  void SetSizes(std::int32_t Width, std::int32_t Height);
  // Nothing for rkttNone or a size without two pixels. A run in progress restarts (the
  // view stays locked once). Bitmaps that a Stop shrank are brought back to the size, so
  // a second Run never reads rows that are not there. A Duration of 0 or less ends at once.
  void Run(bool UpdateAtEnd);
  // Ends a running transition, whatever Transition holds by now.
  void Stop();
  void TimerEvent(TObject* Sender);

  TBitmap* StartBitmap() const { return start_.get(); }
  TBitmap* EndBitmap() const { return end_.get(); }
  TBitmap* FrameBitmap() const { return frame_.get(); }
  bool Running() const { return running_; }
  std::int32_t Step() const { return step_; }
  std::int32_t FrameCount() const { return frameCount_; }
  std::int32_t Width() const { return pictures_.Width; }
  std::int32_t Height() const { return pictures_.Height; }

  TRKTransitionType Transition = rkttNone;
  // Milliseconds.
  std::int32_t Duration = 1000;
  // A uniform integer from 0 to n - 1; a generator of the object's own unless replaced.
  std::function<std::int32_t(std::int32_t)> Random;

 private:
  void ShrinkBitmaps();
  void BuildRows();

  TRKView* view_;
  TTimer* timer_;
  std::unique_ptr<TBitmap> start_, end_, frame_;
  TTransitionPictures pictures_;
  std::minstd_rand generator_;
  bool running_ = false;
  bool updateAtEnd_ = false;
  std::int32_t step_ = 0;
  std::int32_t frameCount_ = 0;
  std::uint32_t startTick_ = 0;
};
