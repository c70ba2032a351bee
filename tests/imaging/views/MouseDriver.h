#pragma once
// Synthetic mouse input for a control, as Qt delivers it: a press, moves with the buttons
// held, a release; a double click is a press, a release, a second press, the double press
// and a release.

#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/ui/controls/Controls.h"

class MouseDriver {
 public:
  explicit MouseDriver(TControl& control) : widget_(*control.Widget()) {}

  void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    held_ |= button;
    Send(QEvent::MouseButtonPress, x, y, button, mods);
  }
  void DoublePress(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    held_ |= Qt::LeftButton;
    Send(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, mods);
  }
  void Move(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseMove, x, y, Qt::NoButton, mods);
  }
  void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    held_ &= ~Qt::MouseButtons(button);
    Send(QEvent::MouseButtonRelease, x, y, button, mods);
  }
  void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Press(x, y, button, mods);
    Release(x, y, button, mods);
  }
  void DoubleClick(int x, int y) {
    Click(x, y);
    Press(x, y);
    DoublePress(x, y);
    Release(x, y);
  }
  void Drag(int x1, int y1, int x2, int y2, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Press(x1, y1, Qt::LeftButton, mods);
    Move((x1 + x2) / 2, (y1 + y2) / 2, mods);
    Move(x2, y2, mods);
    Release(x2, y2, Qt::LeftButton, mods);
  }

 private:
  void Send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    const QPointF at(x, y);
    QMouseEvent event(type, at, widget_.mapToGlobal(at), button, held_, mods);
    QCoreApplication::sendEvent(&widget_, &event);
  }

  QWidget& widget_;
  Qt::MouseButtons held_;
};
