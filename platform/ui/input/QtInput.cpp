#include "platform/ui/input/QtInput.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <array>

#include "platform/gfx/QtText.h"
#include "platform/ui/app/HandlerGuard.h"
#include "platform/ui/app/WindowRegistry.h"
#include "platform/ui/controls/Controls.h"

namespace {

struct KeyPair {
  int qt;
  WORD vk;
};

// Keys whose code does not follow from the key itself; keypad keys come after the check
// for the keypad.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},        {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},       {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Menu, VK_APPS},
};
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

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

QPointer<QWidget>& CaptureWidget() {
  static QPointer<QWidget> widget;
  return widget;
}

HWND& CaptureWindow() {
  static HWND window = nullptr;
  return window;
}

}  // namespace

WORD VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  if (event.modifiers() & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WORD>(VK_NUMPAD0 + (key - Qt::Key_0));
    for (const KeyPair& pair : kKeypadKeys) {
      if (pair.qt == key) return pair.vk;
    }
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return static_cast<WORD>(key);
  for (const KeyPair& pair : kKeys) {
    if (pair.qt == key) return pair.vk;
  }
  return 0;
}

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
  if (control.DoKeyDown(key, shift)) return true;
  // The typed character, as one byte of the code page; none for keys that type nothing.
  std::string typed = FromQString(event.text());
  // Ctrl with a letter types its control character (Ctrl+A 1 .. Ctrl+Z 26), as the
  // keyboard of the original platform does, whether or not the toolkit supplies it.
  const bool ctrlOnly = (shift & (ssCtrl | ssAlt)) == ssCtrl;
  if (ctrlOnly && key >= 'A' && key <= 'Z' && (typed.empty() || typed[0] != static_cast<char>(key - 'A' + 1))) {
    typed.assign(1, static_cast<char>(key - 'A' + 1));
  }
  if (typed.size() != 1) return false;
  char character = typed[0];
  return control.DoKeyPress(character);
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
      RunHandler([&] { control_->FocusChanged(event->type() == QEvent::FocusIn); });
      return false;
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
