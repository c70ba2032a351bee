#pragma once
// Timers driven by the platform clock, bevels, panels and image controls.

#include <memory>

#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Picture.h"

// Fires OnTimer every Interval clock milliseconds while enabled, on the interface thread.
// Under a clock that runs at a speed factor the timer runs that much faster in real time;
// under a virtual clock it fires as the clock is advanced.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);

  TNotifyEvent OnTimer;

  void BeforeDestruction() override;

 private:
  void Restart();
  void Fire();

  unsigned interval_ = 1000;
  bool enabled_ = true;
  struct Pacer;
  std::unique_ptr<Pacer> pacer_;
};

enum TBevelShape { bsTopLine, bsBox };

class TBevel : public TControl {
 public:
  explicit TBevel(TComponent* owner);
  void SetShape(TBevelShape shape);
};

enum TPanelBevel { bvNone, bvLowered, bvRaised };

// A container with an optional raised or lowered outer bevel; its children lie inside the
// border width.
class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);
  void SetBevelOuter(TPanelBevel bevel);
  void SetBorderWidth(int width);
  int BorderWidth() const { return borderWidth_; }
  // After every change of its size, whoever sets it; the aligned children have followed.
  TNotifyEvent OnResize;

 private:
  int borderWidth_ = 0;
};

// Shows its picture's bitmap at its top left corner, unscaled, and paints it again whenever
// the picture reports a change.
class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TPicture* Picture() { return &picture_; }

 private:
  TPicture picture_;
};
