/*
 * Keeps a ruler with movable grips whose positions are in units, not pixels. viewPos_ is the unit
 * at pixel 0 and dotPerUnit_ the scale, and together they turn a unit into a pixel along the
 * ruler's direction. Setters store their value, apply limits where needed and call Update, which
 * settles the scale before it redraws the grips and the ruler; some also paint at once. Grip
 * positions pass through LimitedPos, and a grip that is moved reports through OnRulerPosChange.
 */
#include "imaging/dialogs/controls/RulerBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "imaging/dialogs/controls/ControlText.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

constexpr int kRulerDefaultWidth = 300;
constexpr int kRulerDefaultHeight = 40;
// One pixel of scrolling per tick while a grip is dragged beyond an end.
constexpr unsigned kScrollStepMs = 10;
// Pixels are computed in doubles and held to this before they become integers, so that a
// far-off position cannot overflow.
constexpr double kPixelLimit = 1e9;

// Also turns away NaN, for which the comparison is false.
bool Positive(double v) { return v > 0.0 && std::isfinite(v); }

}  // namespace

TRulerBox::TRulerBox(TComponent* Owner) : TBackBitmapControl(Owner, kRulerDefaultWidth, kRulerDefaultHeight) {
  // The control owns the timer, which stays off until it is needed for scrolling.
  scrollTimer_ = new TTimer(this);
  scrollTimer_->SetEnabled(false);
  scrollTimer_->SetInterval(kScrollStepMs);
  scrollTimer_->OnTimer = [this](TObject*) { ScrollStep(); };
  SetGripsCount(1);
  Update();
}

TRulerBox::~TRulerBox() = default;

int TRulerBox::ToPixel(double value) {
  // Clamp would pass NaN through, and converting that to int is undefined.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

int TRulerBox::Length() const { return rulerDir_ == rdHorizontal ? back_.Width() : back_.Height(); }
int TRulerBox::Thickness() const { return rulerDir_ == rdHorizontal ? back_.Height() : back_.Width(); }

int TRulerBox::GetRulerHeight() const {
  if (!ruler_) return 0;
  // An 8-point font, 11 pixels high, gives 18 + 3 = 21.
  return static_cast<int>(std::abs(FontHeight(Font)) * 1.7) + 3;
}

int TRulerBox::GetXGripPos(int i) const {
  // With the view at 10 and 4 dots per unit, a grip at 30 stands at pixel 80.
  return ToPixel((GripsPos(i) - viewPos_) * dotPerUnit_);
}

void TRulerBox::Update() {
  // While fitting is on, the scale follows from the range, 300 pixels over 0..100 giving 3 dots
  // per unit, and replaces whatever SetDotPerUnit stored. It has to be settled before the repaints
  // that use it.
  if (fitInView_ && viewMax_ > viewMin_ && Length() > 0) {
    dotPerUnit_ = Length() / (viewMax_ - viewMin_);
    ClampView();
  }
  RepaintGrips();
  RepaintRuler();
  Invalidate();
}

void TRulerBox::ClampView() {
  // An empty or reversed range sets no bounds for the view.
  if (viewMax_ <= viewMin_) return;
  if (viewPos_ < viewMin_)
    viewPos_ = viewMin_;
  else if (viewPos_ > viewMax_ - LengthInUnits())
    viewPos_ = viewMax_ - LengthInUnits();
}

double TRulerBox::LimitedPos(int i, double v) const {
  const Grip& g = grips_[i];
  // Limits count only while Max is above Min; equal or reversed ones leave the grip free.
  if (g.Max > g.Min) {
    if (v < g.Min) return g.Min;
    if (v > g.Max) return g.Max;
  }
  return v;
}

void TRulerBox::SetViewPos(double v) {
  viewPos_ = v;
  ClampView();
  Update();
  PaintNow();
}

void TRulerBox::SetBackground(TColor v) {
  background_ = v;
  Update();
}

void TRulerBox::SetGripBaseDim(int v) {
  gripBaseDim_ = v;
  Update();
}

void TRulerBox::SetGripsDir(TGripsDir v) {
  gripsDir_ = v;
  Update();
}

void TRulerBox::SetRuler(bool v) {
  ruler_ = v;
  Update();
}

void TRulerBox::SetDotPerUnit(double v) {
  if (!Positive(v)) return;
  dotPerUnit_ = v;
  Update();
  PaintNow();
}

void TRulerBox::SetFrequency(double v) {
  if (!Positive(v)) return;
  frequency_ = v;
  Update();
  PaintNow();
}

void TRulerBox::SetLabelFreq(double v) {
  if (!Positive(v)) return;
  labelFreq_ = v;
  Update();
  PaintNow();
}

void TRulerBox::SetRulerColor(TColor v) {
  rulerColor_ = v;
  Update();
}

void TRulerBox::SetRulerDir(TRulerDir v) {
  rulerDir_ = v;
  Update();
}

void TRulerBox::SetViewMin(double v) {
  viewMin_ = v;
  ClampView();
  // The view's limit overwrites the limits given to single grips, so SetGripsMin has to come after
  // this call to last.
  for (Grip& g : grips_) g.Min = v;
  Update();
}

void TRulerBox::SetViewMax(double v) {
  viewMax_ = v;
  ClampView();
  for (Grip& g : grips_) g.Max = v;
  Update();
}

void TRulerBox::SetFitInView(bool v) {
  fitInView_ = v;
  Update();
}

void TRulerBox::SetHexLabels(bool v) {
  hexLabels_ = v;
  Update();
}

void TRulerBox::SetFont(const TFont& font) {
  Font = font;
  Update();
}

void TRulerBox::SetGripsCount(int n) {
  n = std::max(n, 0);
  if (n == GripsCount()) return;
  // Growing keeps the existing grips as they are; new ones start at 0 with the current background
  // colour and the view's limits.
  grips_.resize(n, Grip{0.0, background_, gkTriangle, viewMin_, viewMax_});
  // Shrinking may remove the grip being dragged; ending the drag here keeps its index from
  // pointing past the list.
  if (!ValidGrip(draggedGrip_)) {
    draggedGrip_ = -1;
    StopScrolling();
  }
  Update();
}

// The getters answer an index out of range with a neutral value instead of failing.
double TRulerBox::GripsPos(int i) const { return ValidGrip(i) ? grips_[i].Pos : 0.0; }
TColor TRulerBox::GripsCol(int i) const { return ValidGrip(i) ? grips_[i].Col : 0; }
TGripKind TRulerBox::GripsKind(int i) const { return ValidGrip(i) ? grips_[i].Kind : gkTriangle; }
double TRulerBox::GripsMin(int i) const { return ValidGrip(i) ? grips_[i].Min : 0.0; }
double TRulerBox::GripsMax(int i) const { return ValidGrip(i) ? grips_[i].Max : 0.0; }

void TRulerBox::SetGripsPos(int i, double v) {
  if (!ValidGrip(i)) return;
  grips_[i].Pos = LimitedPos(i, v);
  // Fires even when the position stays the same. The handler may change the number of grips, so
  // grips_[i] is not touched after it.
  if (OnRulerPosChange) OnRulerPosChange(this, i);
  Update();
  PaintNow();
}

void TRulerBox::SetGripsCol(int i, TColor v) {
  if (!ValidGrip(i)) return;
  grips_[i].Col = v;
  Update();
}

void TRulerBox::SetGripsKind(int i, TGripKind v) {
  if (!ValidGrip(i)) return;
  grips_[i].Kind = v;
  Update();
}

void TRulerBox::SetGripsMin(int i, double v) {
  if (!ValidGrip(i)) return;
  grips_[i].Min = v;
  ClampGrips();
  Update();
}

void TRulerBox::SetGripsMax(int i, double v) {
  if (!ValidGrip(i)) return;
  grips_[i].Max = v;
  ClampGrips();
  Update();
}

void TRulerBox::ClampGrips() {
  // A grip that new limits leave outside moves to the nearer limit and says so; the handler
  // may change the grips, so the count is read again on every turn.
  for (int k = 0; k < GripsCount(); ++k) {
    // The old position is handed over as it is because SetGripsPos does the limiting: under a new
    // Max of 50, a grip at 80 moves to 50.
    if (LimitedPos(k, grips_[k].Pos) != grips_[k].Pos) SetGripsPos(k, grips_[k].Pos);
  }
}

TRect TRulerBox::GetGripRect(int i) const {
  const std::vector<TPoint> poly = GetGripPoly(i);
  if (poly.empty()) return {};
  // Right and Bottom are exclusive, hence the + 1: corners from x = 3 to 7 give 3 and 8.
  TRect r{poly[0].x, poly[0].y, poly[0].x + 1, poly[0].y + 1};
  for (const TPoint& p : poly) {
    r.Left = std::min(r.Left, p.x);
    r.Top = std::min(r.Top, p.y);
    r.Right = std::max(r.Right, p.x + 1);
    r.Bottom = std::max(r.Bottom, p.y + 1);
  }
  return r;
}

int TRulerBox::GetClickedGrip(int x, int y) const {
  // Searches from the last grip down, so the highest index wins where grips overlap. The result is
  // -1 when none is hit.
  for (int i = GripsCount() - 1; i >= 0; --i) {
    const TRect r = GetGripRect(i);
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}
