/*
 * Reads the work area through the primary screen, with exclusive right and bottom edges; without a
 * screen, a default TRect.
 */
#include "platform/ui/desktop/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>

TRect ScreenWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return TRect{};
  const QRect area = screen->availableVirtualGeometry();
  return Rect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}
