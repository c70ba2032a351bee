// The single-image view's origin, zoom, scroll bars and wheel.
#include <algorithm>
#include <cmath>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/views/base/ScopedValue.h"
#include "imaging/views/single/RastekView.h"

namespace {

// Zoomed images larger than this on a side are refused: their lookup tables would not fit.
constexpr long double kMaxZoomedSide = 1 << 24;

}  // namespace

// Value is a percentage, so the longer side decides: 20000 pixels at 100000 % make 20,000,000,
// above the limit of 16,777,216, and are refused. NaN and infinity are caught before the product
// is compared. Zero and negative values pass here; the callers test for them themselves.
bool TRastekView::ZoomTooLarge(double Value) const {
  const long double side = std::max(ImageWidth, ImageHeight);
  return !std::isfinite(Value) || side * Value / 100 > kMaxZoomedSide;
}

// CalcPaintCoef comes first because the paint forced below must already use the new origin and
// zoom. While PaintLock is held the area is only invalidated, so several changes can share one
// later paint. The qualified call reaches the base class's Update, not this class's own, which the
// zoom methods run separately.
void TRastekView::RepaintAfterScroll() {
  CalcPaintCoef();
  MarkForRepaint();
  if (!HasParentWindow()) return;
  Invalidate();
  if (PaintLock == 0) TCustomControl::Update();
}

// Each scroll or zoom step sets the countdowns to their full length again, so a run of quick steps
// keeps pushing the delayed work back.
void TRastekView::StartDelays() {
  if (DelayZoomFilter && zoomFilter_ != rfNone && Zoom != 100) filterCountdown_ = ZoomFilterDelayTicks;
  outlineCountdown_ = OutlineDelayTicks;
}

void TRastekView::SetZoomFilter(TResampleFilter Value) {
  if (Value == zoomFilter_) return;
  zoomFilter_ = Value;
  Update();
}

// The first test spares the work of finding the limits; the second catches a request that clamps
// back to the present origin, such as -5 while the view stands at 0, so that it causes no paint
// and no ViewChange. Quantising follows the clamp, so the stored origin can differ a little from
// the one asked for.
void TRastekView::SetViewXY(std::int32_t X, std::int32_t Y) {
  if (X == ViewX && Y == ViewY) return;
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
  GetMaxViewXY(maxX, maxY);
  X = X > maxX ? maxX : std::max(X, 0);
  Y = Y > maxY ? maxY : std::max(Y, 0);
  if (X == ViewX && Y == ViewY) return;
  ViewX = QuantizeViewX(X);
  ViewY = QuantizeViewY(Y);
  StartDelays();
  RepaintAfterScroll();
  ViewChange(0);
  if (!HasParentWindow()) return;
  // The bar counts in units, not pixels: with a unit of 4, an origin of 1003 is shown as 250.
  // ScrollTarget multiplies by the same unit on the way back.
  if (ShowsBar(SB_HORZ)) SetScrollPos(SB_HORZ, TruncL(ViewX / static_cast<long double>(HScrollUnit)), true);
  if (ShowsBar(SB_VERT)) SetScrollPos(SB_VERT, TruncL(ViewY / static_cast<long double>(VScrollUnit)), true);
}

void TRastekView::SetViewX(std::int32_t X) { SetViewAlong(SB_HORZ, X); }

void TRastekView::SetViewY(std::int32_t Y) { SetViewAlong(SB_VERT, Y); }

// Moves one axis and leaves the other origin as it is; the reference makes the assignment below
// write ViewX or ViewY itself. Unlike SetViewXY there is no second test after the clamp, so a
// request beyond the limit still repaints and reports a change.
void TRastekView::SetViewAlong(int Bar, std::int32_t V) {
  const bool horizontal = Bar == SB_HORZ;
  std::int32_t& view = horizontal ? ViewX : ViewY;
  if (V == view) return;
  StartDelays();
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
  GetMaxViewXY(maxX, maxY);
  const std::int32_t max = horizontal ? maxX : maxY;
  const std::int32_t clamped = V > max ? max : std::max(V, 0);
  view = horizontal ? QuantizeViewX(clamped) : QuantizeViewY(clamped);
  RepaintAfterScroll();
  ViewChange(0);
  if (HasParentWindow() && ShowsBar(Bar))
    SetScrollPos(Bar, TruncL(view / static_cast<long double>(horizontal ? HScrollUnit : VScrollUnit)), true);
}

void TRastekView::CenterImage() {
  SetViewXY((GetRKBitmap()->Width - Width()) / 2, (GetRKBitmap()->Height - Height()) / 2);
}

// Keeps the image point in the middle of the client area where it is. Going from 200 % to 100 %
// with a client width of 800, ViewX 800 and no offset, the middle is image pixel (400 + 800) / 2 =
// 600, and the new origin is 600 - 400 = 200. Nothing is laid out or painted here; SetZoom does
// that.
void TRastekView::SetZoomNoUpdate(double Value) {
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(Value > 0) || ZoomTooLarge(Value)) return;
  const std::int32_t halfWidth = GetClientWidth() / 2;
  const std::int32_t halfHeight = GetClientHeight() / 2;
  const TExactRatio oldInverse = zoomFactor_.Inverse();
  // The old factor is still needed for these two lines, so StoreZoom must not run before them.
  const std::int32_t cx = oldInverse.RoundTimes(halfWidth + ViewX - OffsetX);
  const std::int32_t cy = oldInverse.RoundTimes(halfHeight + ViewY - OffsetY);
  const TExactRatio newFactor = TExactRatio::Near(Value) * TExactRatio(1, 100);
  const std::int32_t x = (newFactor * cx - halfWidth).Trunc();
  const std::int32_t y = (newFactor * cy - halfHeight).Trunc();
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
  GetMaxViewXY(maxX, maxY);
  ViewX = std::clamp(x, 0, std::max(maxX, 0));
  ViewY = std::clamp(y, 0, std::max(maxY, 0));
  StoreZoom(Value);
}

// Zoom is the percentage and zoomFactor_ the same value as a ratio, 150 becoming 3/2. Both have to
// change together, since painting and coordinate sums use the ratio while comparisons use the
// percentage.
void TRastekView::StoreZoom(double Value) {
  Zoom = Value;
  zoomFactor_ = TExactRatio::Near(Value) * TExactRatio(1, 100);
}

// The new zoom is stored and laid out under a lock, painted once by RepaintAfterScroll, then laid
// out again. The origin is quantised last because that depends on the layout of the new zoom. A
// value equal to the present one returns at once without any layout, which is why Fit calls Update
// itself in that case.
void TRastekView::SetZoom(double Value) {
  if (!(Value > 0) || Value == Zoom || ZoomTooLarge(Value)) return;
  StartDelays();
  LockPaint();
  SetZoomNoUpdate(Value);
  Update();
  NPUnLockPaint();
  RepaintAfterScroll();
  LockPaint();
  Update();
  ViewX = QuantizeViewX(ViewX);
  ViewY = QuantizeViewY(ViewY);
  NPUnLockPaint();
  ViewChange(1);
}

// The image point under the given position is read before SetZoom, while the old zoom still holds,
// and is then brought to the middle of the client area rather than kept under the pointer. The sum
// uses zoomFactor_, not Value, so that a refused zoom still gives a consistent origin.
void TRastekView::ZoomAt(std::int32_t X, std::int32_t Y, double Value) {
  LockPaint();
  const std::int32_t bx = XScr2Bmp(X);
  const std::int32_t by = YScr2Bmp(Y);
  SetZoom(Value);
  SetViewXY((zoomFactor_ * bx - GetClientWidth() / 2).Trunc(), (zoomFactor_ * by - GetClientHeight() / 2).Trunc());
  UnLockPaint();
}

// Half of what the control has beyond its client area, so a visible scroll bar counts as well as
// the frame: 820 outside and 800 inside give 10.
void TRastekView::CalcEdges(std::int32_t& EdgeX, std::int32_t& EdgeY) {
  EdgeX = (Width() - GetClientWidth()) / 2;
  EdgeY = (Height() - GetClientHeight()) / 2;
}

// The smaller of the two percentages, so that both sides fit: a 1600 x 800 image in 800 x 600
// gives min(50, 75) = 50. An image side of zero gives no finite result, so callers have to rule it
// out or test for it.
double TRastekView::GetFitValue() {
  std::int32_t edgeX = 0;
  std::int32_t edgeY = 0;
  CalcEdges(edgeX, edgeY);
  return std::min((Width() - 2.0 * edgeX) / (ImageWidth / 100.0), (Height() - 2.0 * edgeY) / (ImageHeight / 100.0));
}

// The sizes passed in only decide whether to fit; the percentage comes from GetFitValue. For 2000
// x 1000 in 800 x 600 the ratios are 2.5 and about 1.67, so the width decides; it is larger than
// the room, so Shrink is asked. When the flag asked is off, the answer is 100.
double TRastekView::GetOptimalZoom(std::int32_t Width, std::int32_t Height, std::int32_t AvailWidth,
                                   std::int32_t AvailHeight, bool Stretch, bool Shrink) {
  if (Width == 0 || Height == 0 || AvailWidth == 0 || AvailHeight == 0) return 100;
  const bool widthDecides = static_cast<double>(Width) / AvailWidth > static_cast<double>(Height) / AvailHeight;
  const bool larger = widthDecides ? AvailWidth < Width : AvailHeight < Height;
  const double fit = GetFitValue();
  const double zoom = (larger ? Shrink : Stretch) ? fit : 100;
  return std::isfinite(zoom) ? zoom : 100;
}

// The bars of the present zoom must not count against the fitted one. A layout at the
// present zoom, as the resized client area would run it, would show them again before the
// fit is measured; the layout at the fitted zoom decides. Bars that always show stay.
void TRastekView::Fit() {
  // GetFitValue divides by both sides of the image.
  if (ImageWidth == 0 || ImageHeight == 0) return;
  if (!scrollBarsAlwaysVisible_) {
    const ScopedValue hiding(fitHidesBars_, true);
    HideHorizScrollBar();
    HideVertScrollBar();
  }
  LockPaint();
  {
    const ScopedValue layingOut(fitLaysOut_, true);
    const double before = Zoom;
    SetZoom(GetFitValue());
    // A zoom that stays as it was still needs the layout: hiding the bars did not run it.
    if (Zoom == before) Update();
  }
  NPUnLockPaint();
}

void TRastekView::FitToWidth() { FitAlong(SB_HORZ); }

void TRastekView::FitToHeight() { FitAlong(SB_VERT); }

// Fits the control's size first, then the client area that this zoom left (a bar may have
// come or gone).
void TRastekView::FitAlong(int Bar) {
  if (ImageWidth == 0 || ImageHeight == 0) return;
  const bool horizontal = Bar == SB_HORZ;
  std::int32_t edgeX = 0;
  std::int32_t edgeY = 0;
  CalcEdges(edgeX, edgeY);
  const double hundredth = (horizontal ? ImageWidth : ImageHeight) / 100.0;
  LockPaint();
  SetZoom(((horizontal ? Width() : Height()) - 2.0 * (horizontal ? edgeX : edgeY)) / hundredth);
  // For an image 1000 pixels wide and a client width of 800, the first call gives 80 %. If a
  // vertical bar 17 pixels wide appears at that zoom, the client width drops to 783 and this call
  // gives 78.3 %.
  SetZoom((horizontal ? GetClientWidth() : GetClientHeight()) / hundredth);
  UnLockPaint();
}

std::int32_t TRastekView::GetIdealZoom() {
  return TruncL(GetOptimalZoom(GetRKBitmap()->Width, GetRKBitmap()->Height, Width(), Height(), true, true));
}

std::int32_t TRastekView::GetIdealComponentWidth() {
  // The added pixel makes room for a fraction cut off: 333 pixels at 50 % give 166 + 1 = 167.
  std::int32_t width = TruncL(ImageWidth / 100.0L * Zoom) + 1;
  if (ShowsBar(SB_HORZ)) width += Width() - GetClientWidth();
  return width;
}

std::int32_t TRastekView::GetIdealComponentHeight() {
  std::int32_t height = TruncL(ImageHeight / 100.0L * Zoom) + 1;
  if (ShowsBar(SB_VERT)) height += Height() - GetClientHeight();
  return height;
}

void TRastekView::SetScrollBars(TScrollStyle Value) {
  scrollBars_ = Value;
  if (HasParentWindow()) {
    if (Value != ssVertical && Value != ssBoth) HideVertScrollBar();
    if (Value != ssHorizontal && Value != ssBoth) HideHorizScrollBar();
  }
  Update();
}

void TRastekView::SetScrollBarsAlwaysVisible(bool Value) {
  if (Value == scrollBarsAlwaysVisible_) return;
  scrollBarsAlwaysVisible_ = Value;
  Update();
}

bool TRastekView::RequiresScrollBars() {
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
  GetMaxViewXY(maxX, maxY);
  return maxX > 0 || maxY > 0;
}

void TRastekView::HideHorizScrollBar() {
  if (HasParentWindow()) ShowScrollBar(SB_HORZ, false);
}

void TRastekView::HideVertScrollBar() {
  if (HasParentWindow()) ShowScrollBar(SB_VERT, false);
}

// A forward step smaller than a zoomed image pixel could quantise back to where it began and the
// view would stick. In that case the step goes on to the start of the next image pixel: from 0
// with a step of 2, where pixel 1 begins at screen position 3, the result is 3. Without tables, or
// outside them, the plain target is returned.
std::int32_t TRastekView::LineStepTarget(int Bar, std::int32_t From, std::int32_t Step) {
  const std::int32_t target = From + Step;
  if (Step <= 0) return target;  // quantising takes the pixel before: the step always moves
  const TRKAxisTables& tables = Bar == SB_HORZ ? tablesX_ : tablesY_;
  const std::int32_t quantized = Bar == SB_HORZ ? QuantizeViewX(target) : QuantizeViewY(target);
  if (quantized > From || tables.Empty() || From < 0 ||
      From >= static_cast<std::int32_t>(tables.ScrToBmp.size()))
    return target;
  const std::size_t next = static_cast<std::size_t>(tables.ScrToBmp[static_cast<std::size_t>(From)]) + 1;
  return next < tables.BmpToScr.size() ? std::max(target, tables.BmpToScr[next]) : target;
}

// Returns the wanted origin in zoomed pixels without limiting it; SetViewAlong clamps and
// quantises it.
std::int32_t TRastekView::ScrollTarget(int Bar, WORD Code, WORD Position) {
  const bool horizontal = Bar == SB_HORZ;
  const TRKScrollBarParams& params = horizontal ? HScrollBarParams : VScrollBarParams;
  const std::int32_t view = horizontal ? ViewX : ViewY;
  const std::int32_t client = horizontal ? GetClientWidth() : GetClientHeight();
  // At least 1, because below 100 % the factor truncates to 0 and line steps would not move.
  const std::int32_t z = std::max(zoomFactor_.Trunc(), 1);
  // A step of -1 selects the default: one whole zoom factor for a line, the client size for a
  // page.
  const std::int32_t line = params.LineStep == -1 ? z : z * params.LineStep;
  const std::int32_t page = params.PageStep == -1 ? client : z * params.PageStep;
  switch (Code) {
    case SB_LINEUP: return view - line;
    case SB_LINEDOWN: return LineStepTarget(Bar, view, line);
    case SB_PAGEUP: return view - page;
    case SB_PAGEDOWN: return view + page;
    case SB_THUMBTRACK:
      // Without tracking the view waits for the thumb to be released, which arrives as
      // SB_THUMBPOSITION.
      if (!params.Tracking) return view;
      [[fallthrough]];
    // Position has only 16 bits, so with a unit of 4 the position 250 stands for the origin 1000.
    case SB_THUMBPOSITION: return TruncL(Position * static_cast<long double>(horizontal ? HScrollUnit : VScrollUnit));
    case SB_TOP: return 0;
    case SB_BOTTOM: {
      std::int32_t maxX = 0;
      std::int32_t maxY = 0;
      GetMaxViewXY(maxX, maxY);
      return horizontal ? maxX : maxY;
    }
    // Other codes, such as SB_ENDSCROLL, give the present origin, which SetViewAlong then ignores.
    default: return view;
  }
}

void TRastekView::ScrollMessage(int Bar, TMessage& Message) {
  const std::int32_t target = ScrollTarget(Bar, LOWORD(Message.WParam), HIWORD(Message.WParam));
  if (Bar == SB_HORZ) {
    SetViewX(target);
  } else {
    SetViewY(target);
  }
}

// Only the sign of WheelDelta counts, so each call is one step whatever its size. A positive delta
// scrolls up or zooms out, and InvertWheel turns both round.
bool TRastekView::DoMouseWheel(TShiftState Shift, std::int32_t WheelDelta, std::int32_t X, std::int32_t Y) {
  const TRKMouseWheelParams& params = MouseWheelParams;
  if (params.Action == rkmwNone) return TRKView::DoMouseWheel(Shift, WheelDelta, X, Y);
  std::int32_t d = WheelDelta > 0 ? -1 : 1;
  if (params.InvertWheel) d = -d;
  if (params.Action == rkmwVScroll) {
    if (params.StepKind == rkmwAbsolute) {
      SetViewY(ViewY + d * params.Step * std::max(zoomFactor_.Trunc(), 1));
    } else {
      // A percentage of the client height, at least one pixel: 15 at a height of 600 moves 90.
      SetViewY(ViewY + d * std::max(RoundL(GetClientHeight() * static_cast<long double>(params.Step) / 100), 1));
    }
    return true;
  }
  // Absolute steps add percentage points; relative ones add a share of the present zoom, at least
  // 1. At 200 with a step of 25 that is 50, so the result is 150 or 250. A result of zero or less
  // is left for SetZoom to refuse.
  double zoom = params.StepKind == rkmwAbsolute
                    ? Zoom + static_cast<double>(params.Step) * d
                    : Zoom + d * std::max(RoundL(static_cast<long double>(params.Step) * Zoom / 100), 1);
  if (zoom > Zoom && OnZoomIn) OnZoomIn(this, zoom);
  if (zoom < Zoom && OnZoomOut) OnZoomOut(this, zoom);
  if (params.ZoomAnchor == rkmwCenter) {
    SetZoom(zoom);
  } else {
    ZoomAt(X, Y, zoom);
  }
  return true;
}
