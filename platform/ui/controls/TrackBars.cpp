/*
 * Puts a horizontal QSlider behind a track bar and leaves range, position and ticks to the slider.
 * Its valueChanged signal calls OnChange directly, so setting the present position again fires
 * nothing.
 */
#include "platform/ui/controls/TrackBars.h"

#include <QSlider>

TTrackBar::TTrackBar(TComponent* owner) : TControl(owner, new QSlider(Qt::Horizontal)) {
  // Done before the signal is connected.
  Slider()->setRange(0, 10);
  Slider()->setTickPosition(QSlider::TicksBelow);
  QObject::connect(Slider(), &QSlider::valueChanged, [this](int) {
    if (OnChange) OnChange(this);
  });
}

QSlider* TTrackBar::Slider() const { return static_cast<QSlider*>(Widget()); }

int TTrackBar::Min() const { return Slider()->minimum(); }

int TTrackBar::Max() const { return Slider()->maximum(); }

// The slider pulls its value into the new range, which can fire OnChange: at position 8, a range
// of 0 to 5 moves it to 5.
void TTrackBar::SetRange(int min, int max) { Slider()->setRange(min, max); }

int TTrackBar::Position() const { return Slider()->value(); }

void TTrackBar::SetPosition(int value) { Slider()->setValue(value); }

void TTrackBar::SetFrequency(int value) { Slider()->setTickInterval(value); }

void TTrackBar::SetThumbLength(int value) { Slider()->setStyleSheet(QString("QSlider::handle { width: %1px; }").arg(value)); }
