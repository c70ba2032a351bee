#include "bench/toolkit/DrawImagePeer.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstring>

#include "platform/ui/controls/Controls.h"

namespace {

QRect QtRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

struct DrawImagePeer::Widget : QWidget {
  QImage image;
  QRect source;
  QRect target;
  int paints = 0;

  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::lightGray);
    painter.drawImage(target, image, source);
  }
};

DrawImagePeer::DrawImagePeer(const std::uint8_t* rgb, int width, int height, int clientWidth, int clientHeight)
    : widget_(std::make_unique<Widget>()) {
  widget_->image = QImage(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y) {
    std::memcpy(widget_->image.scanLine(y), rgb + static_cast<std::size_t>(y) * width * 3, static_cast<std::size_t>(width) * 3);
  }
  widget_->resize(clientWidth, clientHeight);
  widget_->show();
}

DrawImagePeer::~DrawImagePeer() = default;

void DrawImagePeer::Show(const TRect& source, const TRect& target) {
  widget_->source = QtRect(source);
  widget_->target = QtRect(target);
}

void DrawImagePeer::Repaint() { widget_->repaint(); }

int DrawImagePeer::Paints() const { return widget_->paints; }

struct PaintEventCounter::Filter : QObject {
  int paints = 0;

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

PaintEventCounter::PaintEventCounter(TWinControl& control) : filter_(std::make_unique<Filter>()), control_(control) {
  control_.Widget()->installEventFilter(filter_.get());
}

PaintEventCounter::~PaintEventCounter() { control_.Widget()->removeEventFilter(filter_.get()); }

int PaintEventCounter::Paints() const { return filter_->paints; }
