/*
 * Answers window-geometry and desktop-setting calls through Qt. Calls that take a handle first
 * resolve it to its control's widget and return 0 when there is none; the others ask the primary
 * screen or Qt's style hints.
 */
#include "platform/ui/desktop/WinUser.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <QWidget>
#include <algorithm>

#include "platform/gfx/ScreenMetrics.h"
#include "platform/ui/app/WindowRegistry.h"
#include "platform/ui/controls/Controls.h"

namespace {

QWidget* WidgetOf(HWND window) {
  TWinControl* control = FindWindowControl(window);
  return control ? control->Widget() : nullptr;
}

}  // namespace

BOOL GetWindowRect(HWND window, RECT* rect) {
  QWidget* widget = WidgetOf(window);
  if (!widget || !rect) return 0;
  // A top-level widget is measured with its frame, while a child's origin is mapped to the screen.
  // Right and bottom lie one past the last pixel: left 10 and width 100 give right 110, where
  // QRect::right() would give 109.
  const QRect frame = widget->isWindow() ? widget->frameGeometry()
                                         : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  *rect = RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
  return 1;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return 0;
  if (!(flags & SWP_NOMOVE)) widget->move(x, y);
  if (!(flags & SWP_NOSIZE)) widget->resize(cx, cy);
  if (!(flags & SWP_NOACTIVATE) && widget->isWindow()) widget->activateWindow();
  return 1;
}

int GetSystemMetrics(int index) {
  // These sizes need no screen, so they are answered before the lookup.
  switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return kScrollBarSize;
    case SM_CXEDGE:
    case SM_CYEDGE: return kClientEdgeSize;
    default: break;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  switch (index) {
    case SM_CXSCREEN: return screen->geometry().width();
    case SM_CYSCREEN: return screen->geometry().height();
    default: return 0;
  }
}

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT) {
  // A negative line count is stored as 0; cast as it is, -1 would become WHEEL_PAGESCROLL.
  if (action != SPI_GETWHEELSCROLLLINES || !value) return 0;
  *static_cast<UINT*>(value) = static_cast<UINT>(std::max(QGuiApplication::styleHints()->wheelScrollLines(), 0));
  return 1;
}
