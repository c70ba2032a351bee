#include "platform/ui/input/QtInput.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QWidget>
#include <array>

#include "platform/ui/app/HandlerGuard.h"
#include "platform/ui/app/WindowRegistry.h"
#include "platform/ui/controls/Controls.h"

namespace {

constexpr std::uint16_t kDown = 0x8000;

// Keys and buttons down, by virtual-key code, as the delivered events left them.
std::array<bool, 256>& KeysDown() {
  static std::array<bool, 256> down{};
  return down;
}

void Remember(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  auto& down = KeysDown();
  down[VK_SHIFT] = modifiers & Qt::ShiftModifier;
  down[VK_CONTROL] = modifiers & Qt::ControlModifier;
  down[VK_MENU] = modifiers & Qt::AltModifier;
  down[VK_LBUTTON] = buttons & Qt::LeftButton;
  down[VK_RBUTTON] = buttons & Qt::RightButton;
  down[VK_MBUTTON] = buttons & Qt::MiddleButton;
}

bool ButtonOf(Qt::MouseButton button, TMouseButton& result) {
  switch (button) {
    case Qt::LeftButton: result = mbLeft; return true;
    case Qt::RightButton: result = mbRight; return true;
    case Qt::MiddleButton: result = mbMiddle; return true;
    default: return false;
  }
}

// The characters a press types, as bytes of the control's code page. With Ctrl alone the
// keyboard types control characters only: Ctrl with a letter types its code (Ctrl+A 1 ..
// Ctrl+Z 26) whether or not the toolkit supplies it, and a printable character nothing, so
// that shortcuts such as Ctrl+1 or Ctrl+; do not type.
std::string TypedCharacters(std::string text, WORD key, TShiftState shift) {
  if ((shift & (ssCtrl | ssAlt)) != ssCtrl) return text;
  if (key >= 'A' && key <= 'Z') return std::string(1, static_cast<char>(key - 'A' + 1));
  const bool controlCharacter =
      text.size() == 1 && (static_cast<unsigned char>(text[0]) < ' ' || text[0] == '\x7f');
  return controlCharacter ? text : std::string();
}

// Fires OnKeyPress for each character; true when a handler consumed any.
bool DeliverCharacters(TWinControl& control, const std::string& typed) {
  bool took = false;
  for (char character : typed) took = control.DoKeyPress(character) || took;
  return took;
}

// Input methods, the composing of a dead key's accent with the next letter among them, serve
// the controls that take characters, as their answer to WM_GETDLGCODE says; the others get
// their keys untouched.
bool TakesCharacters(TWinControl& control) {
  TMessage message{WM_GETDLGCODE, 0, 0, 0};
  control.Dispatch(message);
  return (message.Result & DLGC_WANTCHARS) != 0;
}

QPointer<QWidget>& CaptureWidget() {
  static QPointer<QWidget> widget;
  return widget;
}

HWND& CaptureWindow() {
  static HWND window = nullptr;
  return window;
}

}  // namespace

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

bool DeliverKey(TWinControl& control, const QKeyEvent& event) {
  Remember(event.modifiers(), QGuiApplication::mouseButtons());
  WORD key = VirtualKeyOf(event);
  const TShiftState shift = ShiftOf(event.modifiers());
  if (event.type() == QEvent::KeyRelease) {
    if (key) KeysDown()[key] = false;
    return control.DoKeyUp(key, shift);
  }
  if (key) KeysDown()[key] = true;
  const std::string typed = TypedCharacters(control.TypedText(event.text()), key, shift);
  const bool tookKey = control.DoKeyDown(key, shift);
  // A control that took the key for itself (a dialog's default button, a move) leaves
  // nothing to type. A handler that only zeroed Key did not: the character comes after the
  // key as a message of its own, and only the key-press handlers decide what becomes of it.
  if (tookKey && key != 0) return true;
  return DeliverCharacters(control, typed) || tookKey;
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != control_->inputWidget_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      Remember(mouse->modifiers(), mouse->buttons());
      TMouseButton button;
      if (!ButtonOf(mouse->button(), button)) return false;
      TShiftState shift = ShiftOf(mouse->modifiers(), mouse->buttons());
      const QPoint at = mouse->position().toPoint() - control_->ClientOrigin();
      if (event->type() == QEvent::MouseButtonRelease) {
        RunHandler([&] { control_->MouseUp(button, shift, at.x(), at.y()); });
        return false;
      }
      if (event->type() == QEvent::MouseButtonDblClick) shift |= ssDouble;
      RunHandler([&] { control_->MouseDown(button, shift, at.x(), at.y()); });
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      Remember(mouse->modifiers(), mouse->buttons());
      const QPoint at = mouse->position().toPoint() - control_->ClientOrigin();
      const TShiftState shift = ShiftOf(mouse->modifiers(), mouse->buttons());
      RunHandler([&] { control_->MouseMove(shift, at.x(), at.y()); });
      return false;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      Remember(wheel->modifiers(), wheel->buttons());
      // Qt counts the wheel in eighths of a degree, 15 degrees a notch: 120 a notch as well.
      const int delta = wheel->angleDelta().y();
      if (delta == 0) return false;
      const QPoint at = wheel->position().toPoint() - control_->ClientOrigin();
      const bool handled = control_->DoMouseWheel(ShiftOf(wheel->modifiers(), wheel->buttons()), delta, at.x(), at.y());
      return handled;
    }
    case QEvent::Enter:
      RunHandler([&] { control_->MouseEnter(); });
      return false;
    case QEvent::Leave:
      RunHandler([&] { control_->MouseLeave(); });
      return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      if (keys_ && event->type() == QEvent::FocusIn) {
        control_->inputWidget_->setAttribute(Qt::WA_InputMethodEnabled,
                                             TakesCharacters(static_cast<TWinControl&>(*control_)));
      }
      RunHandler([&] { control_->FocusChanged(event->type() == QEvent::FocusIn); });
      return false;
    case QEvent::InputMethod: {
      // What an input method made arrives as text without a key.
      if (!keys_) return false;
      const QString& text = static_cast<QInputMethodEvent*>(event)->commitString();
      DeliverCharacters(static_cast<TWinControl&>(*control_), control_->TypedText(text));
      event->accept();
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return keys_ && DeliverKey(static_cast<TWinControl&>(*control_), static_cast<QKeyEvent&>(*event));
    default: return false;
  }
}

std::int16_t GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey >= static_cast<int>(KeysDown().size())) return 0;
  return static_cast<std::int16_t>(KeysDown()[static_cast<std::size_t>(virtualKey)] ? kDown : 0);
}

HWND SetCapture(HWND window) {
  const HWND previous = GetCapture();
  TWinControl* control = FindWindowControl(window);
  if (!control || !control->Widget()) return previous;
  if (CaptureWidget() && CaptureWidget() != control->Widget()) CaptureWidget()->releaseMouse();
  control->Widget()->grabMouse();
  CaptureWidget() = control->Widget();
  CaptureWindow() = window;
  return previous;
}

BOOL ReleaseCapture() {
  if (CaptureWidget()) CaptureWidget()->releaseMouse();
  CaptureWidget() = nullptr;
  CaptureWindow() = nullptr;
  return 1;
}

HWND GetCapture() { return CaptureWidget() ? CaptureWindow() : nullptr; }
