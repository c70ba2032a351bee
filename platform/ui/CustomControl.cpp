#include "platform/ui/CustomControl.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "platform/gfx/QtImage.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/QtInput.h"

namespace {

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

TRect Union(const TRect& a, const TRect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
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
  explicit CustomControlWidget(TCustomControl* control) : control_(control) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    control_->PaintMarked();
    const QImage image = UprightImage(control_->surface_);
    if (!image.isNull()) QPainter(this).drawImage(event->rect(), image, event->rect());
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
  TCustomControl* control_;
};

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner, new CustomControlWidget(this)), canvas_(std::make_unique<SurfaceCanvas>(*this)) {
  surface_.SetPixelFormat(pf32bit);
}

TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() { return canvas_.get(); }

void TCustomControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TCustomControl::Invalidate() { InvalidateRect(Rect(0, 0, Width(), Height())); }

void TCustomControl::InvalidateRect(const TRect& rect) {
  const TRect cut{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, Width()),
                  std::min(rect.Bottom, Height())};
  if (IsEmpty(cut)) return;
  invalid_ = Union(invalid_, cut);
  if (Widget()) Widget()->update(cut.Left, cut.Top, cut.Width(), cut.Height());
}

void TCustomControl::Update() {
  // Paints on the surface even while the window is not exposed, so that the surface is
  // current whenever the call returns.
  PaintMarked();
  if (Widget()) Widget()->repaint();
}

void TCustomControl::FitSurface() {
  if (surface_.Width() == Width() && surface_.Height() == Height()) return;
  surface_.SetSize(Width(), Height());
  invalid_ = Rect(0, 0, Width(), Height());
}

void TCustomControl::PaintMarked() {
  FitSurface();
  if (IsEmpty(invalid_) || painting_) return;
  updateRect_ = invalid_;
  invalid_ = {};
  painting_ = true;
  TCanvas& canvas = *surface_.Canvas();
  canvas.Brush.Color = color_;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(updateRect_);
  RunHandler([this] { Paint(); });
  painting_ = false;
}

void TCustomControl::SetPopupStyle() {
  Widget()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
  Widget()->setAttribute(Qt::WA_ShowWithoutActivating);
}
