#pragma once
// What a custom control's window shows of its client area, read from the top-level
// window's backing store once the window has painted what it was asked to, as its event
// loop would. A fresh render of the control (QWidget::grab) would paint over every
// rectangle that a change forgot to invalidate, and hide the fault.

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/ScreenMetrics.h"
#include "platform/ui/controls/CustomControl.h"

// Fills Pixels with the client area's 32-bit pixels (blue, green, red, unused), top row
// first, caret included; false, with a failure added and Pixels all 0, when the backing store
// holds no picture of it. The store's own pixels are read: tests that look after every event
// would otherwise spend most of their time on grabbed copies. Pixels keeps its storage from
// call to call.
inline bool ReadShownClientPixels(TCustomControl& control, std::vector<std::uint8_t>& Pixels) {
  // A paint may leave a later one to show what it drew outside its own region.
  for (int round = 0; round < 4; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  }
  QWidget* window = control.Widget()->window();
  const int edge = control.ClientEdge() ? kClientEdgeSize : 0;
  const QRect area(control.Widget()->mapTo(window, QPoint(edge, edge)),
                   QSize(control.ClientWidth(), control.ClientHeight()));
  const std::size_t rowBytes = static_cast<std::size_t>(std::max(area.width(), 0)) * 4;
  Pixels.resize(rowBytes * static_cast<std::size_t>(std::max(area.height(), 0)));
  QBackingStore* store = window->backingStore();
  QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
  // Shares the store's pixels while they are read, unless they have to be converted.
  QImage image;
  if (device != nullptr && device->devType() == QInternal::Image) {
    const auto& stored = *static_cast<const QImage*>(device);
    image = stored.format() == QImage::Format_RGB32 ? stored : stored.convertToFormat(QImage::Format_RGB32);
  }
  if (image.isNull() || image.devicePixelRatio() != 1 || !image.rect().contains(area)) {
    ADD_FAILURE() << "the window's backing store holds no picture of the client area (" << image.width() << " x "
                  << image.height() << " at a pixel ratio of " << image.devicePixelRatio() << ")";
    std::fill(Pixels.begin(), Pixels.end(), 0);
    return false;
  }
  for (int y = 0; y < area.height(); ++y) {
    std::memcpy(Pixels.data() + rowBytes * static_cast<std::size_t>(y), image.constScanLine(area.top() + y) + area.left() * 4,
                rowBytes);
  }
  return true;
}

inline std::vector<std::uint8_t> ShownClientPixels(TCustomControl& control) {
  std::vector<std::uint8_t> pixels;
  ReadShownClientPixels(control, pixels);
  return pixels;
}
