#include "platform/ui/controls/CustomControl.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/BitmapImage.h"
#include "platform/gfx/QtColor.h"
#include "platform/gfx/ScreenMetrics.h"
#include "platform/rtl/threads/ParallelRows.h"
#include "platform/ui/app/HandlerGuard.h"
#include "platform/ui/controls/Caret.h"
#include "platform/ui/input/QtInput.h"

namespace {

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

TRect Union(const TRect& a, const TRect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

bool Covers(int bar, int which) { return bar == which || bar == SB_BOTH; }

// A part smaller than this is copied on this thread: waking the row helpers would take longer
// than the copy (a picture arriving in one cell of a thumbnail view, a caret, a line of text).
constexpr std::size_t kSharedCopyBytes = 512 * 1024;

// Shows the surface by writing its rows straight into the image the painter draws on (the
// window's back store, as a rule) when that is a plain image of the surface's own 32-bit format,
// shared among threads: a surface fills the window, and the painter would copy it a row at
// a time on this thread. Writes only into the region the paint event is for. Returns false,
// having written nothing, when the painter's device is anything else or the painter clips.
bool CopyIntoWindowImage(QPainter& painter, const QImage& surface, QPoint origin, const QRegion& region) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return false;
  auto& window = *static_cast<QImage*>(device);
  const QTransform toDevice = painter.deviceTransform();
  if (window.format() != surface.format() || surface.depth() != 32 || window.devicePixelRatio() != 1.0 ||
      toDevice.type() > QTransform::TxTranslate || painter.hasClipping()) {
    return false;
  }
  const QPoint offset(static_cast<int>(toDevice.dx()), static_cast<int>(toDevice.dy()));
  constexpr std::ptrdiff_t pixelBytes = 4;
  // Taken once, here: the threads must not each ask for rows of an image that may share its
  // pixels and copy them on a write.
  std::uint8_t* const windowBits = window.bits();
  const std::uint8_t* const surfaceBits = surface.constBits();
  for (const QRect& part : region) {
    const QRect target = part.intersected(QRect(origin, surface.size())).translated(offset).intersected(window.rect());
    if (target.isEmpty()) continue;
    const QPoint source = target.topLeft() - offset - origin;
    const auto bytes = static_cast<std::size_t>(target.width() * pixelBytes);
    const auto copyRows = [&](std::int32_t first, std::int32_t last) {
      for (std::int32_t y = first; y < last; ++y) {
        const std::ptrdiff_t windowRow = target.top() + y;
        const std::ptrdiff_t surfaceRow = surface.height() - 1 - (source.y() + y);
        std::memcpy(windowBits + windowRow * window.bytesPerLine() + target.left() * pixelBytes,
                    surfaceBits + surfaceRow * surface.bytesPerLine() + source.x() * pixelBytes, bytes);
      }
    };
    if (bytes * static_cast<std::size_t>(target.height()) < kSharedCopyBytes)
      copyRows(0, target.height());
    else
      ParallelRows(target.height(), copyRows);
  }
  return true;
}

// The caret over the surface: the surface's pixels of its cell inverted, drawn over the
// window where the surface is shown. `area` is the part of the window being painted.
void DrawCaretOver(QPainter& painter, const QImage& surface, QPoint origin, const QRect& area, const TRect& cell) {
  const QRect target =
      QRect(origin.x() + cell.Left, origin.y() + cell.Top, cell.Width(), cell.Height())
          .intersected(QRect(origin, surface.size()))
          .intersected(area);
  if (target.isEmpty()) return;
  QImage inverted(target.size(), QImage::Format_RGB32);
  for (int y = 0; y < target.height(); ++y) {
    // The surface's rows lie bottom-up.
    const auto* from = reinterpret_cast<const std::uint32_t*>(
                           surface.constScanLine(surface.height() - 1 - (target.top() - origin.y() + y))) +
                       (target.left() - origin.x());
    auto* to = reinterpret_cast<std::uint32_t*>(inverted.scanLine(y));
    for (int x = 0; x < target.width(); ++x) to[x] = from[x] ^ 0x00FFFFFFu;
  }
  painter.drawImage(target.topLeft(), inverted);
}

// The codes of the toolkit's bar actions; -1 for the thumb, whose moves arrive apart.
int ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    default: return -1;
  }
}

}  // namespace

// The canvas of the back surface. Whatever it draws is shown at the next paint event, so
// every drawing asks the window for one (outside Paint, which is shown when it ends).
class SurfaceCanvas final : public TCanvas {
 public:
  explicit SurfaceCanvas(TCustomControl& control) : control_(control) {}

 protected:
  TDibSurface DrawingSurface() override {
    control_.FitSurface();
    if (!control_.painting_ && control_.Widget()) control_.Widget()->update();
    return control_.surface_.Canvas()->Surface();
  }

 private:
  TCustomControl& control_;
};

class CustomControlWidget : public QWidget {
 public:
  explicit CustomControlWidget(TCustomControl* control) : control_(control) {
    // The paint event covers the whole widget (the surface, the edge and the corner between
    // the bars; the bars paint themselves): the toolkit need not fill it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // The control is going: the widget outlives it for a while (taking it off its parent moves
  // the focus), and must not call it any more.
  void Detach() { control_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!control_) return;
    const QPoint origin = control_->ClientOrigin();
    const TRect marked = control_->painting_ ? TRect{0, 0, 0, 0} : control_->invalid_;
    control_->PaintMarked();
    ShowLaterWhatThisPaintLeaves(marked, event->region().translated(-origin));
    QPainter painter(this);
    const QImage image = ImageOverBitmap(control_->surface_);
    if (!image.isNull() && !CopyIntoWindowImage(painter, image, origin, event->region())) {
      // The surface's rows lie bottom-up. Drawn one row at a time, each is a plain copy;
      // drawn through a flip, every pixel would be stepped to one by one.
      const QRect target = event->rect().intersected(QRect(origin, image.size()));
      const QRect source = target.translated(-origin);
      for (int y = source.top(); y <= source.bottom(); ++y) {
        const QImage row(image.constScanLine(image.height() - 1 - y), image.width(), 1, image.bytesPerLine(),
                         image.format());
        painter.drawImage(QPoint(target.left(), origin.y() + y), row, QRect(source.left(), 0, source.width(), 1));
      }
    }
    TRect caret;
    if (!image.isNull() && CaretCellIn(control_->Handle(), caret)) {
      DrawCaretOver(painter, image, origin, event->rect(), caret);
    }
    PaintFrame(painter, origin);
  }
  void resizeEvent(QResizeEvent*) override {
    if (control_) control_->LayoutFrame();
  }
  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    if (control_) CaretFocusChanged(control_->Handle());
  }
  void focusOutEvent(QFocusEvent* event) override {
    QWidget::focusOutEvent(event);
    if (control_) CaretFocusChanged(control_->Handle());
  }
  // The control takes its clicks and wheel turns: they do not travel on to its parent.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
  // So do its keys, but for those a dialog handles (Return, Escape, Tab): they travel on
  // to the form, for its default and cancel buttons.
  void keyPressEvent(QKeyEvent* event) override { TakeKey(*event); }
  void keyReleaseEvent(QKeyEvent* event) override { TakeKey(*event); }

  static void TakeKey(QKeyEvent& event) {
    const WORD key = VirtualKeyOf(event);
    event.setAccepted(key != VK_RETURN && key != VK_ESCAPE && key != VK_TAB);
  }

 private:
  // The sunken edge, and the square between two bars.
  void PaintFrame(QPainter& painter, QPoint origin) {
    const int w = control_->ClientWidth();
    const int h = control_->ClientHeight();
    if (control_->ScrollBarVisible(SB_HORZ) && control_->ScrollBarVisible(SB_VERT)) {
      painter.fillRect(QRect(origin.x() + w, origin.y() + h, kScrollBarSize, kScrollBarSize),
                       ToQColor(ColorToRGB(clBtnFace)));
    }
    if (!control_->ClientEdge()) return;
    // Shadow above and left, light below and right, on two rings.
    const struct {
      int inset;
      QColor shadow, light;
    } rings[] = {{0, QColor(160, 160, 160), QColor(255, 255, 255)}, {1, QColor(105, 105, 105), QColor(227, 227, 227)}};
    for (const auto& ring : rings) {
      const QRect r = rect().adjusted(ring.inset, ring.inset, -ring.inset, -ring.inset);
      painter.setPen(ring.shadow);
      painter.drawLine(r.topLeft(), r.topRight());
      painter.drawLine(r.topLeft(), r.bottomLeft());
      painter.setPen(ring.light);
      painter.drawLine(r.bottomLeft(), r.bottomRight());
      painter.drawLine(r.topRight(), r.bottomRight());
    }
  }

  // The surface may now hold pixels this paint does not show: the marked part outside its
  // region, and what the paint marked anew on the way (formatting on demand moves lines).
  // A paint of their own shows them, asked for once this one is over: the toolkit may drop
  // updates a widget asks for while it paints (a layout change of its bars on the way).
  void ShowLaterWhatThisPaintLeaves(const TRect& marked, const QRegion& shown) {
    TRect left = control_->invalid_;
    if (!IsEmpty(marked) && !(QRegion(marked.Left, marked.Top, marked.Width(), marked.Height()) - shown).isEmpty()) {
      left = Union(left, marked);
    }
    if (IsEmpty(left)) return;
    QMetaObject::invokeMethod(
        this,
        [this, left] {
          if (control_) control_->RedrawOverSurface(left);
        },
        Qt::QueuedConnection);
  }

  TCustomControl* control_;
};

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner, new CustomControlWidget(this)), canvas_(std::make_unique<SurfaceCanvas>(*this)) {
  surface_.SetPixelFormat(pf32bit);
}

TCustomControl::~TCustomControl() {
  DestroyCaretOf(Handle());
  if (auto* widget = static_cast<CustomControlWidget*>(Widget())) widget->Detach();
}

TCanvas* TCustomControl::Canvas() { return canvas_.get(); }

void TCustomControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TCustomControl::Invalidate() { InvalidateRect(Rect(0, 0, ClientWidth(), ClientHeight())); }

void TCustomControl::InvalidateRect(const TRect& rect) {
  const TRect cut{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, ClientWidth()),
                  std::min(rect.Bottom, ClientHeight())};
  if (IsEmpty(cut)) return;
  invalid_ = Union(invalid_, cut);
  const QPoint origin = ClientOrigin();
  if (Widget()) Widget()->update(cut.Left + origin.x(), cut.Top + origin.y(), cut.Width(), cut.Height());
}

void TCustomControl::RedrawOverSurface(const TRect& rect) {
  const QPoint origin = ClientOrigin();
  if (Widget()) Widget()->update(rect.Left + origin.x(), rect.Top + origin.y(), rect.Width(), rect.Height());
}

void TCustomControl::Update() {
  // Paints on the surface even while the window is not exposed, so that the surface is
  // current whenever the call returns.
  PaintMarked();
  // Only the client area shows the surface: the bars and the edge around it are left to
  // repaint themselves when they change.
  if (Widget()) Widget()->repaint(QRect(ClientOrigin(), QSize(ClientWidth(), ClientHeight())));
}

void TCustomControl::ScrollWindow(int dx, int dy, const TRect* clip) {
  FitSurface();
  TRect area{0, 0, ClientWidth(), ClientHeight()};
  if (clip) {
    area = {std::max(clip->Left, 0), std::max(clip->Top, 0), std::min(clip->Right, area.Right),
            std::min(clip->Bottom, area.Bottom)};
  }
  if (IsEmpty(area) || (dx == 0 && dy == 0)) return;
  const int width = area.Width();
  const int height = area.Height();
  if (std::abs(dx) >= width || std::abs(dy) >= height) {
    InvalidateRect(area);
    return;
  }
  // 32-bit pixels; rows are copied in the order that never reads a row already overwritten.
  constexpr int kBytes = 4;
  const int columns = width - std::abs(dx);
  const int fromX = area.Left + std::max(-dx, 0);
  const int toX = area.Left + std::max(dx, 0);
  auto copyRow = [&](int y) {
    const auto* source = static_cast<const std::uint8_t*>(surface_.ScanLine(y - dy)) + fromX * kBytes;
    auto* target = static_cast<std::uint8_t*>(surface_.ScanLine(y)) + toX * kBytes;
    std::memmove(target, source, static_cast<std::size_t>(columns) * kBytes);
  };
  if (dy > 0) {
    for (int y = area.Bottom - 1; y >= area.Top + dy; --y) copyRow(y);
  } else {
    for (int y = area.Top; y < area.Bottom + dy; ++y) copyRow(y);
  }
  // What was marked before moves with its pixels, which are still to be painted anew.
  if (!IsEmpty(invalid_)) InvalidateRect({invalid_.Left + dx, invalid_.Top + dy, invalid_.Right + dx, invalid_.Bottom + dy});
  if (dy > 0) InvalidateRect({area.Left, area.Top, area.Right, area.Top + dy});
  if (dy < 0) InvalidateRect({area.Left, area.Bottom + dy, area.Right, area.Bottom});
  if (dx > 0) InvalidateRect({area.Left, area.Top, area.Left + dx, area.Bottom});
  if (dx < 0) InvalidateRect({area.Right + dx, area.Top, area.Right, area.Bottom});
  if (Widget()) Widget()->update();
}

void TCustomControl::FitSurface() {
  if (surface_.Width() == ClientWidth() && surface_.Height() == ClientHeight()) return;
  surface_.SetSize(ClientWidth(), ClientHeight());
  invalid_ = Rect(0, 0, ClientWidth(), ClientHeight());
}

void TCustomControl::PaintMarked() {
  FitSurface();
  if (IsEmpty(invalid_) || painting_) return;
  updateRect_ = invalid_;
  invalid_ = {};
  painting_ = true;
  if (!opaque_) {
    TCanvas& canvas = *surface_.Canvas();
    canvas.Brush.Color = color_;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(updateRect_);
  }
  RunHandler([this] { Paint(); });
  painting_ = false;
}

void TCustomControl::SetPopupStyle() {
  Widget()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
  Widget()->setAttribute(Qt::WA_ShowWithoutActivating);
}

void TCustomControl::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  LayoutFrame();
}

QPoint TCustomControl::ClientOrigin() const {
  return clientEdge_ ? QPoint(kClientEdgeSize, kClientEdgeSize) : QPoint();
}

int TCustomControl::ClientWidth() const {
  const int frame = (clientEdge_ ? 2 * kClientEdgeSize : 0) + (bars_[SB_VERT].visible ? kScrollBarSize : 0);
  return std::max(Width() - frame, 0);
}

int TCustomControl::ClientHeight() const {
  const int frame = (clientEdge_ ? 2 * kClientEdgeSize : 0) + (bars_[SB_HORZ].visible ? kScrollBarSize : 0);
  return std::max(Height() - frame, 0);
}

void TCustomControl::SetClientEdge(bool value) {
  if (clientEdge_ == value) return;
  clientEdge_ = value;
  if (Widget()) Widget()->update();
  LayoutFrame();
}

void TCustomControl::LayoutFrame() {
  const QPoint origin = ClientOrigin();
  const int w = ClientWidth();
  const int h = ClientHeight();
  if (bars_[SB_HORZ].widget) {
    bars_[SB_HORZ].widget->setGeometry(origin.x(), origin.y() + h, w, kScrollBarSize);
    bars_[SB_HORZ].widget->setVisible(bars_[SB_HORZ].visible);
  }
  if (bars_[SB_VERT].widget) {
    bars_[SB_VERT].widget->setGeometry(origin.x() + w, origin.y(), kScrollBarSize, h);
    bars_[SB_VERT].widget->setVisible(bars_[SB_VERT].visible);
  }
  if (w == lastClientWidth_ && h == lastClientHeight_) return;
  lastClientWidth_ = w;
  lastClientHeight_ = h;
  FitSurface();
  if (Widget()) Widget()->update();
  TMessage size{WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(w), static_cast<WORD>(h)), 0};
  Dispatch(size);
}

QScrollBar* TCustomControl::BarWidget(int bar) {
  Bar& b = bars_[static_cast<std::size_t>(bar)];
  if (b.widget || !Widget()) return b.widget;
  b.widget = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, Widget());
  b.widget->setVisible(false);
  // The thumb is dragged without moving the position: the control sets it.
  b.widget->setTracking(false);
  QObject::connect(b.widget, &QAbstractSlider::actionTriggered, b.widget, [this, bar](int action) {
    Bar& self = bars_[static_cast<std::size_t>(bar)];
    // Undo the toolkit's own step; the control answers the message by moving the bar.
    self.widget->setSliderPosition(self.info.nPos);
    const int code = ScrollCodeOf(action);
    if (code >= 0) SendScroll(bar, static_cast<WORD>(code), self.info.nPos);
  });
  QObject::connect(b.widget, &QAbstractSlider::sliderMoved, b.widget, [this, bar](int pos) {
    bars_[static_cast<std::size_t>(bar)].info.nTrackPos = pos;
    SendScroll(bar, SB_THUMBTRACK, pos);
  });
  QObject::connect(b.widget, &QAbstractSlider::sliderReleased, b.widget, [this, bar] {
    Bar& self = bars_[static_cast<std::size_t>(bar)];
    const int pos = self.widget->sliderPosition();
    self.info.nTrackPos = pos;
    SendScroll(bar, SB_THUMBPOSITION, pos);
    SendScroll(bar, SB_ENDSCROLL, 0);
  });
  return b.widget;
}

void TCustomControl::SendScroll(int bar, WORD code, int pos) {
  TMessage message{bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0, 0};
  Dispatch(message);
}

void TCustomControl::ClampPosition(SCROLLINFO& info) const {
  const int page = static_cast<int>(std::min<UINT>(info.nPage, 0x7FFFFFFF));
  const int last = std::max(info.nMin, info.nMax - std::max(page - 1, 0));
  info.nPos = std::clamp(info.nPos, info.nMin, last);
}

void TCustomControl::SyncBarWidget(int bar) {
  Bar& b = bars_[static_cast<std::size_t>(bar)];
  QScrollBar* widget = BarWidget(bar);
  if (!widget) return;
  const QSignalBlocker quiet(widget);
  const int page = static_cast<int>(std::min<UINT>(b.info.nPage, 0x7FFFFFFF));
  widget->setRange(b.info.nMin, std::max(b.info.nMin, b.info.nMax - std::max(page, 1) + 1));
  widget->setPageStep(std::max(page, 1));
  widget->setValue(b.info.nPos);
  widget->setEnabled(b.enabled);
}

int TCustomControl::SetScrollInfo(int bar, const SCROLLINFO& info, bool /*redraw*/) {
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  Bar& b = bars_[static_cast<std::size_t>(bar)];
  if (info.fMask & SIF_RANGE) {
    b.info.nMin = info.nMin;
    b.info.nMax = info.nMax;
  }
  if (info.fMask & SIF_PAGE) b.info.nPage = info.nPage;
  if (info.fMask & SIF_POS) b.info.nPos = info.nPos;
  ClampPosition(b.info);
  b.info.nTrackPos = b.info.nPos;
  SyncBarWidget(bar);
  if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
    const bool scrolls = b.info.nMax > b.info.nMin &&
                         static_cast<std::int64_t>(b.info.nPage) <= static_cast<std::int64_t>(b.info.nMax) - b.info.nMin;
    if (info.fMask & SIF_DISABLENOSCROLL) {
      EnableScrollBar(bar, scrolls ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    } else {
      ShowScrollBar(bar, scrolls);
    }
  }
  return b.info.nPos;
}

bool TCustomControl::GetScrollInfo(int bar, SCROLLINFO& info) const {
  if (bar != SB_HORZ && bar != SB_VERT) return false;
  const SCROLLINFO& own = bars_[static_cast<std::size_t>(bar)].info;
  if (info.fMask & SIF_RANGE) {
    info.nMin = own.nMin;
    info.nMax = own.nMax;
  }
  if (info.fMask & SIF_PAGE) info.nPage = own.nPage;
  if (info.fMask & SIF_POS) info.nPos = own.nPos;
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = own.nTrackPos;
  return true;
}

int TCustomControl::SetScrollPos(int bar, int pos, bool /*redraw*/) {
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  Bar& b = bars_[static_cast<std::size_t>(bar)];
  const int previous = b.info.nPos;
  b.info.nPos = pos;
  ClampPosition(b.info);
  b.info.nTrackPos = b.info.nPos;
  SyncBarWidget(bar);
  return previous;
}

void TCustomControl::ShowScrollBar(int bar, bool show) {
  bool changed = false;
  for (int which : {SB_HORZ, SB_VERT}) {
    if (!Covers(bar, which)) continue;
    Bar& b = bars_[static_cast<std::size_t>(which)];
    if (show) BarWidget(which);
    changed |= b.visible != show;
    b.visible = show;
  }
  if (changed) LayoutFrame();
}

void TCustomControl::EnableScrollBar(int bar, UINT arrows) {
  for (int which : {SB_HORZ, SB_VERT}) {
    if (!Covers(bar, which)) continue;
    bars_[static_cast<std::size_t>(which)].enabled = arrows != ESB_DISABLE_BOTH;
    SyncBarWidget(which);
  }
}

bool TCustomControl::ScrollBarVisible(int bar) const {
  return (bar == SB_HORZ || bar == SB_VERT) && bars_[static_cast<std::size_t>(bar)].visible;
}

bool TCustomControl::ScrollBarEnabled(int bar) const {
  return (bar == SB_HORZ || bar == SB_VERT) && bars_[static_cast<std::size_t>(bar)].enabled;
}
