#pragma once
// What a custom control's window shows of its client area, read from the top-level
// window's backing store once the window has painted what it was asked to, as its event
// loop would. A fresh render of the control (QWidget::grab) would paint over every
// rectangle that a change forgot to invalidate, and hide the fault.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/ScreenMetrics.h"
#include "platform/ui/controls/CustomControl.h"

// The client area as the window shows it, in 32-bit pixels (blue, green, red, unused); a
// null image, with a failure added, when the backing store holds no picture of it.
inline QImage ShownClientImage(TCustomControl& control) {
  // A paint may leave a later one to show what it drew outside its own region.
  for (int round = 0; round < 4; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  }
  QWidget* window = control.Widget()->window();
  const int edge = control.ClientEdge() ? kClientEdgeSize : 0;
  const QPoint corner = control.Widget()->mapTo(window, QPoint(edge, edge));
  const int width = control.ClientWidth();
  const int height = control.ClientHeight();
  QImage image = window->screen()
                     ->grabWindow(window->winId(), corner.x(), corner.y(), width, height)
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
  if (image.width() != width || image.height() != height) {
    ADD_FAILURE() << "the window's backing store holds no picture of the client area (a grab of " << image.width()
                  << " x " << image.height() << ")";
    return {};
  }
  return image;
}

// The same as bytes, top row first, caret included.
inline std::vector<std::uint8_t> ShownClientPixels(TCustomControl& control) {
  const QImage image = ShownClientImage(control);
  const std::size_t rowBytes = static_cast<std::size_t>(control.ClientWidth()) * 4;
  std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(control.ClientHeight()));
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(y), image.constScanLine(y), rowBytes);
  }
  return pixels;
}
