#pragma once
// Internal to the interface layer: the one translation of Qt's mouse and keyboard events
// into the framework's codes, and their delivery to a control's handlers. Forms and
// controls alike go through it, and it keeps the key states GetKeyState reads.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWheelEvent>

#include "platform/ui/input/Input.h"
#include "platform/ui/input/QtVirtualKeys.h"

class TControl;
class TWinControl;

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// Fires the control's key handlers for a press (OnKeyDown, then OnKeyPress for each
// character it types, in the control's code page) or a release (OnKeyUp); true when a
// handler consumed the key or a character.
bool DeliverKey(TWinControl& control, const QKeyEvent& event);

// Watches a widget of a control and hands its mouse events, and its keys when `keys`, to
// the control's handlers. Events the handlers do not consume go on to the widget.
class InputFilter : public QObject {
 public:
  InputFilter(TControl* control, bool keys) : control_(control), keys_(keys) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TControl* control_;
  bool keys_;
};
