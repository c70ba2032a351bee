#pragma once
// A track bar: a thumb on a scale from Min to Max. OnChange runs after every change of the
// position, by the user or by SetPosition.

#include "platform/ui/controls/Controls.h"

class QSlider;

class TTrackBar : public TControl {
 public:
  explicit TTrackBar(TComponent* owner);

  int Min() const;
  int Max() const;
  void SetRange(int min, int max);
  int Position() const;
  // Limited to Min .. Max.
  void SetPosition(int value);
  // A tick every Frequency units.
  void SetFrequency(int value);
  void SetThumbLength(int value);

  TNotifyEvent OnChange;

 private:
  QSlider* Slider() const;
};
