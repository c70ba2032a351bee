#include "platform/ui/CustomControl.h"

#include "platform/ui/HandlerGuard.h"
#include "platform/ui/PaintSurface.h"

class CustomControlWidget : public QWidget {
 public:
  explicit CustomControlWidget(TCustomControl* control) : control_(control) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    control_->surface_->Render(*this, control_->color_, [this] { RunHandler([this] { control_->Paint(); }); });
  }

 private:
  TCustomControl* control_;
};

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner, new CustomControlWidget(this)), surface_(std::make_unique<PaintSurface>()) {}

TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() { return surface_->Canvas(); }

void TCustomControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TCustomControl::Invalidate() {
  if (Widget()) Widget()->update();
}

void TCustomControl::SetPopupStyle() {
  Widget()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
  Widget()->setAttribute(Qt::WA_ShowWithoutActivating);
}
