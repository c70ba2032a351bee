#pragma once
// Synthetic keyboard input for a control, as the toolkit delivers it: a press carrying the
// typed text, then a release, sent straight to the control's widget (no focus needed).

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>

#include "platform/ui/controls/Controls.h"

class KeyDriver {
 public:
  explicit KeyDriver(TControl& control) : widget_(*control.Widget()) {}

  void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    Send(QEvent::KeyPress, key, mods, text);
  }
  void Release(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { Send(QEvent::KeyRelease, key, mods, {}); }
  // A press and release of the key in the given place of the keyboard (the X keycode, which
  // the toolkit gives as the native scan code), as a window system delivers them.
  void Stroke(int key, quint32 scanCode, Qt::KeyboardModifiers mods, const QString& text) {
    Send(QEvent::KeyPress, key, mods, text, scanCode);
    Send(QEvent::KeyRelease, key, mods, {}, scanCode);
  }
  void Click(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Press(key, mods, text);
      Release(key, mods);
    }
  }
  // Types text, one key per character.
  void Type(const QString& text) {
    for (const QChar c : text) {
      const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
      Click(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
  }

 private:
  void Send(QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text, quint32 scanCode = 0) {
    QKeyEvent event(type, key, mods, scanCode, 0, 0, text);
    QCoreApplication::sendEvent(&widget_, &event);
  }

  QWidget& widget_;
};
