/*
 * Turns letters and named editor commands into key events and sends them straight to a widget.
 * Each is a press followed by its release, both handled before the call returns, so a caller can
 * time the editor's reaction. Focus and Repaint complete the set.
 */
#include "bench/editor/toolkit/QtKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

void Send(QWidget& target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(&target, &release);
}

}  // namespace

void TypeLetter(QWidget& target, char letter) {
  // The bit 0x20 makes the key code independent of case: 'B' and 'b' both give Key_A + 1. Only
  // letters map correctly.
  Send(target, Qt::Key_A + (letter | 0x20) - 'a', Qt::NoModifier, QString(QChar::fromLatin1(letter)));
}

void PressKey(QWidget& target, EditorKey key) {
  switch (key) {
    case EditorKey::PageDown:
      Send(target, Qt::Key_PageDown, Qt::NoModifier, {});
      return;
    case EditorKey::CtrlHome:
      Send(target, Qt::Key_Home, Qt::ControlModifier, {});
      return;
    case EditorKey::CtrlEnd:
      Send(target, Qt::Key_End, Qt::ControlModifier, {});
      return;
    case EditorKey::Enter:
      // Return carries a carriage return as its text, as a real key press does.
      Send(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      return;
    case EditorKey::Backspace:
      Send(target, Qt::Key_Backspace, Qt::NoModifier, {});
      return;
    case EditorKey::Undo:
      Send(target, Qt::Key_Z, Qt::ControlModifier, {});
      return;
    case EditorKey::Redo:
      Send(target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, {});
      return;
  }
}

void Repaint(QWidget& target) { target.repaint(); }

void Focus(QWidget& target) {
  target.window()->activateWindow();
  target.setFocus(Qt::MouseFocusReason);
  // Lets pending activation and focus events arrive before the first key is sent.
  QCoreApplication::processEvents();
}
