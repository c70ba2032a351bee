// The single-image view's selection outline on the control: the marching ants of the mask,
// the dashed outline while a gesture edits it, the resize grips, and the timer that
// marches them.
#include <algorithm>

#include "imaging/views/single/LineSteps.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

// The dashes: colour 1 for four pixels, colour 2 for four.
constexpr std::int32_t kDashPeriod = 8;
constexpr std::int32_t kDashHalf = 4;
constexpr std::int32_t kPhaseCount = 10;

// Lays dashes on the control's 32-bit surface, continuing the pattern from line to line.
class DashPen {
 public:
  DashPen(const TDibSurface& surface, TColor color1, TColor color2, std::int32_t phase)
      : surface_(surface), color1_(ToPixel(color1)), color2_(ToPixel(color2)), phase_(phase) {}

  void Restart() { counter_ = phase_ % kDashPeriod; }
  void Line(const TPoint& from, const TPoint& to) {
    ForEachLinePixel(from.x, from.y, to.x, to.y, [this](std::int32_t x, std::int32_t y) {
      if (counter_ >= kDashPeriod) counter_ = 0;
      Put(x, y, counter_ < kDashHalf ? color1_ : color2_);
      ++counter_;
    });
  }

 private:
  static std::uint32_t ToPixel(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF) | 0xFF000000u;
  }
  void Put(std::int32_t x, std::int32_t y, std::uint32_t pixel) {
    if (x < 0 || y < 0 || x >= surface_.Width || y >= surface_.Height) return;
    reinterpret_cast<std::uint32_t*>(surface_.Row(y))[x] = pixel;
  }

  TDibSurface surface_;
  std::uint32_t color1_, color2_;
  std::int32_t phase_;
  std::int32_t counter_ = 0;
};

bool IsRectangle(const TRKAnimPoly& Poly) {
  return _IsRectangle(Poly.Points.data(), static_cast<std::int32_t>(Poly.Points.size()));
}

}  // namespace

void TRastekView::AniPolyFunc(TObject* Sender, bool Forced) {
  if (HasParentWindow()) {
    const bool dragging = EditingSelection();
    TCanvas& canvas = *Canvas();
    // While a drag scrolls the view the outline is drawn once the scrolling step is done.
    const bool skip = PaintLock > 0 || autoScrolling_ || (Forced && canvas.LockCount() > 0);
    for (TRKAnimPoly* poly : polygons_) {
      if (!poly->Visible) continue;
      if (poly->Animated && !dragging && Sender == animationTimer_) {
        poly->Phase = (poly->Phase + 1) % kPhaseCount;
        ++AnimationPhase;
      }
      if (skip) continue;
      DrawGrips(canvas, *poly);
      if (poly == &selPoly_ && !SelectionMask.IsEmpty() && !GestureEditsOutline()) {
        // Right after a zoom or a scroll the picture moves on again soon: no outline yet.
        if (!(DelayOutline && outlineCountdown_ > 0)) {
          SelectionMask.DrawOutline(&canvas, OffsetX, OffsetY, PaintWidth, PaintHeight, FirstCol, FirstRow,
                                    VisibleCols, VisibleRows, AnimationPhase, SelColor1, SelColor2, Zoom);
        }
      } else {
        DrawDashed(canvas, *poly);
      }
    }
  }
  UpdateAnimationTimer();
  CountDown();
}

void TRastekView::CountDown() {
  if (outlineCountdown_ > 0) --outlineCountdown_;
  if (filterCountdown_ <= 0) return;
  // The last unfiltered step: the filtered picture is drawn now.
  if (--filterCountdown_ == 0) Update();
}

void TRastekView::DrawGrips(TCanvas& Canvas, const TRKAnimPoly& Poly) {
  if (!Poly.Sizeable || RectangleDrag || MoveGrip >= 0 || !IsRectangle(Poly)) return;
  Canvas.Brush.Color = GripBrushColor;
  Canvas.Brush.Style = GripBrushStyle;
  Canvas.Pen.Color = GripPenColor;
  Canvas.Pen.Mode = pmCopy;
  std::vector<TPoint> centres;
  for (const TPoint& p : Poly.Points) centres.push_back(TPoint{XBmp2Scr(p.x), YBmp2Scr(p.y)});
  if (ExtendedGrips) {
    for (std::size_t i = 0; i < 4; ++i) {
      const TPoint& a = centres[i];
      const TPoint& b = centres[(i + 1) % 4];
      centres.push_back(TPoint{(a.x + b.x) / 2, (a.y + b.y) / 2});
    }
  }
  for (const TPoint& c : centres) Canvas.Rectangle(c.x - GripSize, c.y - GripSize, c.x + GripSize, c.y + GripSize);
}

void TRastekView::DrawDashed(TCanvas& Canvas, const TRKAnimPoly& Poly) {
  if (Poly.Points.empty()) return;
  const TDibSurface surface = Canvas.Surface();
  if (!surface.Valid() || surface.BitCount != 32) return;
  DashPen pen(surface, Poly.Color1, Poly.Color2, Poly.Phase);
  const auto client = [this](const TPoint& p) { return TPoint{XBmp2Scr(p.x), YBmp2Scr(p.y)}; };
  if (IsRectangle(Poly)) {
    const TPoint a = client(TPoint{Poly.X1, Poly.Y1});
    const TPoint b = client(TPoint{Poly.X2, Poly.Y2});
    const TPoint topLeft{a.x, a.y}, topRight{b.x - 1, a.y}, bottomRight{b.x - 1, b.y - 1}, bottomLeft{a.x, b.y - 1};
    for (const auto& [from, to] : {std::pair{topLeft, topRight}, std::pair{topRight, bottomRight},
                                   std::pair{bottomRight, bottomLeft}, std::pair{topLeft, bottomLeft}}) {
      pen.Restart();
      pen.Line(from, to);
    }
    return;
  }
  pen.Restart();
  std::size_t first = 0;
  const std::size_t count = Poly.Points.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (IsPolygonSeparator(Poly.Points[i])) {
      if (i > first) pen.Line(client(Poly.Points[i - 1]), client(Poly.Points[first]));
      first = i + 1;
      continue;
    }
    if (i > first) pen.Line(client(Poly.Points[i - 1]), client(Poly.Points[i]));
  }
  if (count > first && !PolygonInProgress) pen.Line(client(Poly.Points[count - 1]), client(Poly.Points[first]));
}

void TRastekView::UpdateAnimationTimer() {
  // Marching needs an outline to march; a countdown needs its steps.
  const bool marching = std::any_of(polygons_.begin(), polygons_.end(), [](const TRKAnimPoly* p) {
    return p->Visible && p->Animated && !p->Points.empty();
  });
  const bool needed = marching || filterCountdown_ != 0 || outlineCountdown_ != 0;
  if (animationTimer_->Enabled() != needed) animationTimer_->SetEnabled(needed);
}
