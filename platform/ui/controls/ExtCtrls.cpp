/*
 * Arms timers on whichever clock is current and presents toolkit widgets as bevels, panels and
 * picture views. The timer's setters go through Restart, which stops the old source before
 * choosing a virtual clock's alarm or a QTimer; both lead to OnTimer, run through RunHandler. The
 * panel and image widgets keep a plain pointer to their control or its picture and use it in
 * resize and paint events.
 */
#include "platform/ui/controls/ExtCtrls.h"

#include <QFrame>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "platform/gfx/QtImage.h"
#include "platform/rtl/time/Clock.h"
#include "platform/ui/app/HandlerGuard.h"

// At most one source is armed at a time: realTimer, or an alarm on virtualClock, where -1 means no
// alarm.
struct TTimer::Pacer {
  QTimer realTimer;
  VirtualClock* virtualClock = nullptr;
  int alarm = -1;

  void Stop() {
    realTimer.stop();
    // Cancelled on the clock that issued it, which need not be the current one any more.
    if (virtualClock && alarm >= 0) virtualClock->CancelAlarm(alarm);
    virtualClock = nullptr;
    alarm = -1;
  }
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), pacer_(std::make_unique<Pacer>()) {
  QObject::connect(&pacer_->realTimer, &QTimer::timeout, [this] {
    if (OnTimer) RunHandler([this] { OnTimer(this); });
  });
  Restart();
}

// The alarm's callback captures this, so it must not outlive the timer.
TTimer::~TTimer() { pacer_->Stop(); }

void TTimer::BeforeDestruction() {
  SetEnabled(false);
  OnTimer = nullptr;
}

void TTimer::SetInterval(unsigned ms) {
  interval_ = ms;
  Restart();
}

void TTimer::SetEnabled(bool value) {
  enabled_ = value;
  Restart();
}

void TTimer::Restart() {
  pacer_->Stop();
  // A zero interval stops the timer but leaves enabled_ set, so a later nonzero interval starts it
  // again.
  if (!enabled_ || interval_ == 0) return;
  Clock& clock = CurrentClock();
  if (auto* virtualClock = dynamic_cast<VirtualClock*>(&clock)) {
    pacer_->virtualClock = virtualClock;
    pacer_->alarm = virtualClock->SetAlarm(virtualClock->TickMs() + interval_, [this] { Fire(); });
    return;
  }
  const double realMs = interval_ * clock.RealMsPerClockMs();
  // At 0.25 real ms per clock ms, an interval of 1000 starts at 250, while 1 rounds to 0 and is
  // raised to 1. The upper bound keeps the cast within int.
  pacer_->realTimer.start(static_cast<int>(std::max(1.0, std::min(std::round(realMs), 2.0e9))));
}

void TTimer::Fire() {
  // Re-armed before the handler runs, so that a handler which disables the timer wins.
  VirtualClock* clock = pacer_->virtualClock;
  // The new id is stored so that a Restart from the handler can cancel it.
  pacer_->alarm = clock->SetAlarm(clock->TickMs() + interval_, [this] { Fire(); });
  if (OnTimer) RunHandler([this] { OnTimer(this); });
}

TBevel::TBevel(TComponent* owner) : TControl(owner, new QFrame()) { SetShape(bsBox); }

void TBevel::SetShape(TBevelShape shape) {
  auto* frame = static_cast<QFrame*>(Widget());
  frame->setFrameShape(shape == bsTopLine ? QFrame::HLine : QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
}

namespace {

// Its aligned children follow its size, which a layout of the toolkit may set.
class PanelWidget : public QFrame {
 public:
  explicit PanelWidget(TPanel* panel) : panel_(panel) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    // Aligned first, so that OnResize finds the children in their new places.
    panel_->AlignControls();
    if (panel_->OnResize) RunHandler([this] { panel_->OnResize(panel_); });
  }

 private:
  TPanel* panel_;
};

}  // namespace

TPanel::TPanel(TComponent* owner) : TWinControl(owner, new PanelWidget(this)) { SetBevelOuter(bvRaised); }

void TPanel::SetBevelOuter(TPanelBevel bevel) {
  auto* frame = static_cast<QFrame*>(Widget());
  frame->setFrameShape(bevel == bvNone ? QFrame::NoFrame : QFrame::Panel);
  frame->setFrameShadow(bevel == bvLowered ? QFrame::Sunken : QFrame::Raised);
}

void TPanel::SetBorderWidth(int width) {
  borderWidth_ = width;
  Widget()->setContentsMargins(width, width, width, width);
}

class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(TPicture* picture) : picture_(picture) {}
  // The picture goes with its control before the widget does.
  void Forget() { picture_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!picture_) return;
    const QImage image = UprightImage(*picture_->Bitmap());
    if (image.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, image);
  }

 private:
  TPicture* picture_;
};

// picture_ is not constructed yet at this point; the widget only stores its address.
TImage::TImage(TComponent* owner) : TControl(owner, new ImageWidget(&picture_)) {
  picture_.OnChange = [this](TObject*) {
    if (QWidget* widget = Widget()) widget->update();
  };
}

TImage::~TImage() {
  if (auto* widget = static_cast<ImageWidget*>(Widget())) widget->Forget();
}
