/*
 * Draws part of a stored image in a Qt window and counts paint events, its own or another
 * control's. The constructor copies the pixels and shows the window; Show only stores two
 * rectangles, which paintEvent reads once Repaint triggers it. The counter works apart from the
 * viewer, as an event filter on a control's widget.
 */
#include "bench/toolkit/DrawImagePeer.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <cstring>

#include "platform/ui/controls/Controls.h"

namespace {

QRect QtRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

struct DrawImagePeer::Viewer {
  struct Area : QWidget {
    using QWidget::QWidget;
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

  QWidget window;
  // The window is this widget's parent and deletes it, as it does the bars, so window must be
  // declared first.
  Area* area = new Area(&window);
  QScrollBar* horizontal = new QScrollBar(Qt::Horizontal, &window);
  QScrollBar* vertical = new QScrollBar(Qt::Vertical, &window);
};

DrawImagePeer::DrawImagePeer(const std::uint8_t* rgb, int width, int height, int clientWidth, int clientHeight,
                             int barSize)
    : viewer_(std::make_unique<Viewer>()) {
  QImage& image = viewer_->area->image;
  image = QImage(width, height, QImage::Format_RGB888);
  // Goes row by row because QImage pads rows to 4 bytes: 5 pixels take 15 bytes in rgb but 16
  // here.
  for (int y = 0; y < height; ++y) {
    std::memcpy(image.scanLine(y), rgb + static_cast<std::size_t>(y) * width * 3, static_cast<std::size_t>(width) * 3);
  }
  viewer_->window.resize(clientWidth + barSize, clientHeight + barSize);
  viewer_->area->setGeometry(0, 0, clientWidth, clientHeight);
  viewer_->vertical->setGeometry(clientWidth, 0, barSize, clientHeight);
  viewer_->horizontal->setGeometry(0, clientHeight, clientWidth, barSize);
  viewer_->horizontal->setPageStep(clientWidth);
  viewer_->vertical->setPageStep(clientHeight);
  viewer_->window.show();
}

DrawImagePeer::~DrawImagePeer() = default;

void DrawImagePeer::Show(const TRect& source, const TRect& target) {
  viewer_->area->source = QtRect(source);
  viewer_->area->target = QtRect(target);
}

void DrawImagePeer::SetScrollPositions(int x, int maxX, int y, int maxY) {
  // The range goes first because setValue clamps to it: with a maximum of 99 still set, 500 would
  // become 99.
  viewer_->horizontal->setRange(0, maxX);
  viewer_->horizontal->setValue(x);
  viewer_->vertical->setRange(0, maxY);
  viewer_->vertical->setValue(y);
}

void DrawImagePeer::Repaint() { viewer_->area->repaint(); }

int DrawImagePeer::Paints() const { return viewer_->area->paints; }

struct PaintEventCounter::Filter : QObject {
  int paints = 0;

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // False lets the event go on to the widget, which still paints.
    return false;
  }
};

PaintEventCounter::PaintEventCounter(TWinControl& control) : filter_(std::make_unique<Filter>()), control_(control) {
  control_.Widget()->installEventFilter(filter_.get());
}

// Uses the control once more, so it must outlive the counter.
PaintEventCounter::~PaintEventCounter() { control_.Widget()->removeEventFilter(filter_.get()); }

int PaintEventCounter::Paints() const { return filter_->paints; }
