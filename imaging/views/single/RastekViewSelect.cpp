// The single-image view's selection operations: rectangles, ellipses, free polygons and
// the magic wand on the outline and the mask, resizing and moving, and the saved stack.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/processing/wand/MagicWand.h"
#include "imaging/views/single/RastekView.h"

// Converts only when selections are given in client coordinates; otherwise the values already are
// image pixels. Call it once for each pair, as a second call would convert again.
void TRastekView::ToBitmap(std::int32_t& X, std::int32_t& Y) {
  if (SelectionBase != rksbClientArea) return;
  X = XScr2Bmp(X);
  Y = YScr2Bmp(Y);
}

// Adding to an existing outline starts a new part behind a break, so that the two shapes are not
// joined by a line. The mask is left alone: callers that replace the selection must empty it
// themselves.
void TRastekView::StartSelection(TRKSelOp Op) {
  HasSelection = true;
  if (Op == rkspAdd && !selPoly_.Points.empty()) {
    AnimPolyAddBreak(selPoly_);
  } else {
    selPoly_.Points.clear();
  }
}

// Under a paint lock this does not even invalidate, unlike RepaintAfterScroll, so the change shows
// only with a later repaint.
void TRastekView::RepaintNow() {
  if (!HasParentWindow() || PaintLock > 0) return;
  Invalidate();
  TCustomControl::Update();
}

void TRastekView::RedrawAfterSelection() {
  MarkForRepaint();
  RepaintNow();
}

// Adds the rectangle to the outline but does not draw it into the mask; Select does that through
// EndSelect. The corners may come in any order.
void TRastekView::SelectEx(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TRKSelOp Op, bool Square) {
  if (X1 == X2 || Y1 == Y2) return;
  ToBitmap(X1, Y1);
  ToBitmap(X2, Y2);
  StartSelection(Op);
  if (Op == rkspReplace) SelectionMask.Empty();
  // The height is taken from the width with its sign: from (10, 5) to an X2 of 30, Y2 becomes 25.
  // This runs before the clamp, so a square at the image's border can be cut to a rectangle.
  if (Square) Y2 = X2 - X1 + Y1;
  const std::int32_t maxX = std::max(ImageWidth - 1, 0), maxY = std::max(ImageHeight - 1, 0);
  X1 = std::clamp(X1, 0, maxX);
  X2 = std::clamp(X2, 0, maxX);
  Y1 = std::clamp(Y1, 0, maxY);
  Y2 = std::clamp(Y2, 0, maxY);
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  // The corners name pixels, while the outline runs along their edges, so right and bottom go one
  // further: 10 and 3 become edges 3 and 11, which hold pixels 3 to 10. Having clamped to the last
  // pixel first, the edge ends at ImageWidth at most.
  ++X2;
  ++Y2;
  for (const TPoint& p : {TPoint{X1, Y1}, TPoint{X2, Y1}, TPoint{X2, Y2}, TPoint{X1, Y2}}) AnimPolyAddPoint(selPoly_, p.x, p.y);
  ShowSelectionEx(true);
}

void TRastekView::Select(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TRKSelOp Op) {
  SelectEx(X1, Y1, X2, Y2, Op, false);
  if (Op == rkspReplace) SelectionMask.Empty();
  EndSelect();
  RedrawAfterSelection();
}

void TRastekView::SelectEllipse(std::int32_t CX, std::int32_t CY, std::int32_t Width, std::int32_t Height, TRKSelOp Op) {
  ToBitmap(CX, CY);
  if (SelectionBase == rksbClientArea) {
    Width = zoomFactor_.Inverse().TruncTimes(Width);
    Height = zoomFactor_.Inverse().TruncTimes(Height);
  }
  // Tested after the conversion, since a small size can truncate to nothing: 3 screen pixels at
  // 400 % are 0 image pixels.
  if (Width <= 0 || Height <= 0) return;
  StartSelection(Op);
  const std::int32_t rx = Width / 2, ry = Height / 2;
  // About one point for every four pixels round a circle of the smaller radius, but at least a
  // triangle. For 100 x 60 the smaller radius is 30, the circumference truncates to 188, and 47
  // points result.
  const std::int32_t n = std::max(TruncL(std::min(rx, ry) * 2 * std::numbers::pi_v<long double>) / 4, 3);
  for (std::int32_t i = 0; i < n; ++i) {
    const long double a = 2 * std::numbers::pi_v<long double> * i / n;
    const std::int32_t x = std::clamp(TruncL(std::cos(a) * rx + CX), 0, ImageWidth);
    const std::int32_t y = std::clamp(TruncL(std::sin(a) * ry + CY), 0, ImageHeight);
    AnimPolyAddPoint(selPoly_, x, y);
  }
  // The mask must be emptied before EndSelect draws into it, or the old selection would stay
  // beside the new one.
  if (Op == rkspReplace) SelectionMask.Empty();
  EndSelect();
  RedrawAfterSelection();
  ShowSelectionEx(true);
}

// The inclusive mode gets an outline and fills the mask from it, like the other shapes. The other
// modes write straight into the mask and add no outline, so there the mask alone holds the result.
void TRastekView::SelectMagicWand(std::int32_t X, std::int32_t Y, TRKSelOp Op) {
  ToBitmap(X, Y);
  if (X < 0 || Y < 0 || X >= ImageWidth || Y >= ImageHeight) return;
  if (MagicWandMode == rkwInclusive) {
    const std::vector<TPoint> outline = _MakeMagicWandPoints(raster_.get(), X, Y, MagicWandMaxFilter, MagicWandTolerance);
    // When no outline is found, the present selection stays as it was, even for rkspReplace.
    if (!outline.empty()) {
      HasSelection = true;
      if (Op == rkspAdd && !selPoly_.Points.empty()) {
        AnimPolyAddBreak(selPoly_);
      } else {
        selPoly_.Points.clear();
        SelectionMask.Empty();
      }
      for (const TPoint& p : outline)
        AnimPolyAddPoint(selPoly_, std::clamp(p.x, 0, ImageWidth), std::clamp(p.y, 0, ImageHeight));
      if (Op == rkspReplace) SelectionMask.Empty();
      EndSelect();
      ShowSelectionEx(true);
    }
  } else {
    if (Op == rkspReplace) {
      selPoly_.Points.clear();
      SelectionMask.Empty();
    }
    if (MagicWandMode == rkwExclusive) {
      _MakeMagicWandPointsEx(raster_.get(), X, Y, MagicWandMaxFilter, MagicWandTolerance, &SelectionMask);
    } else {
      _MakeMagicWandPointsEx2(raster_.get(), X, Y, MagicWandTolerance, &SelectionMask);
    }
    // Read back from the mask, because the wand reports no count here and may have selected
    // nothing.
    HasSelection = !SelectionMask.IsEmpty();
    ShowSelectionEx(true);
  }
  RedrawAfterSelection();
}

void TRastekView::AddSelPointEx(std::int32_t X, std::int32_t Y) {
  ToBitmap(X, Y);
  AnimPolyAddPoint(selPoly_, std::clamp(X, 0, ImageWidth), std::clamp(Y, 0, ImageHeight));
  HasSelection = true;
  RepaintNow();
  ShowSelectionEx(true);
}

void TRastekView::AddSelPoint(std::int32_t X, std::int32_t Y) {
  AddSelPointEx(X, Y);
  // With one or two points there is no area yet. EndSelect would find an empty mask and delete the
  // points, so the outline could never be begun.
  if (selPoly_.Points.size() > 2) {
    SelectionMask.Empty();
    EndSelect();
  }
  RedrawAfterSelection();
}

void TRastekView::AddSelBreak() {
  if (!selPoly_.Points.empty()) AnimPolyAddBreak(selPoly_);
}

// Draws the whole outline into the mask on top of what is there; callers that want only the
// outline empty the mask first. If the mask is still empty afterwards, the outline and the flag go
// too, so that HasSelection does not claim a selection without pixels.
void TRastekView::EndSelect() {
  SelectionMask.DrawPolygon(1, selPoly_.Points.data(), GetPolySelCount());
  if (SelectionMask.IsEmpty()) {
    HasSelection = false;
    selPoly_.Points.clear();
  }
}

// The flag is cleared before HideSelectionEx because that repaints at once. Resetting the gesture
// fields makes GestureEditsOutline false, so the GetSel methods read the emptied mask again.
void TRastekView::DeSelect() {
  if (HasSelection) {
    HasSelection = false;
    HideSelectionEx(true);
  }
  selPoly_.Points.clear();
  SelectionMask.Empty();
  PolygonInProgress = LassoInProgress = RectangleDrag = CircleDrag = false;
  ResizeGrip = MoveGrip = -1;
  movingRectangle_ = false;
  UpdateAnimationTimer();
}

// The old outline does not describe the inverse, so it is dropped and the mask alone holds the
// selection.
void TRastekView::InvertSelection() {
  selPoly_.Points.clear();
  ShowSelectionEx(false);
  SelectionMask.Negative();
  // The inverse of a mask that held every pixel holds none.
  HasSelection = !SelectionMask.IsEmpty();
  RedrawAfterSelection();
}

bool TRastekView::IsPointInsideSelection(std::int32_t X, std::int32_t Y) {
  ToBitmap(X, Y);
  return SelectionMask.IsPointInside(X, Y);
}

// During these gestures the outline is ahead of the mask, which is rebuilt only afterwards.
// MoveGrip is not among them: a shape that is no rectangle has its mask moved at every step, and a
// rectangle sets movingRectangle_.
bool TRastekView::GestureEditsOutline() const {
  return PolygonInProgress || RectangleDrag || CircleDrag || ResizeGrip >= 0 || movingRectangle_;
}

std::int32_t TRastekView::GetSelX1() { return GestureEditsOutline() ? selPoly_.X1 : SelectionMask.X1; }
std::int32_t TRastekView::GetSelY1() { return GestureEditsOutline() ? selPoly_.Y1 : SelectionMask.Y1; }
// The outline's right side is an edge, the mask's is its last pixel. For pixels 3 to 10 they hold
// 11 and 10, and both ways give 10.
std::int32_t TRastekView::GetSelX2() { return GestureEditsOutline() ? selPoly_.X2 - 1 : SelectionMask.X2; }
std::int32_t TRastekView::GetSelY2() { return GestureEditsOutline() ? selPoly_.Y2 - 1 : SelectionMask.Y2; }

TPoint TRastekView::GetPolySel(std::int32_t Index) const {
  if (Index < 0 || Index >= GetPolySelCount()) return TPoint{0, 0};
  return selPoly_.Points[static_cast<std::size_t>(Index)];
}

void TRastekView::ShowSelectionEx(bool Redraw) {
  selPoly_.Visible = true;
  if (Redraw) AniPolyFunc(this, true);
}

// Hides the outline only; its points and the mask stay, so ShowSelectionEx can bring it back.
void TRastekView::HideSelectionEx(bool Repaint) {
  selPoly_.Visible = false;
  if (Repaint) RedrawAfterSelection();
}

void TRastekView::SetVisibleSelection(bool Value) {
  if (Value) {
    ShowSelectionEx(true);
  } else {
    HideSelectionEx(true);
  }
  Update();
}

void TRastekView::SetSelectionOptions(TRKSelectionOptions Value) {
  selectionOptions_ = Value;
  selPoly_.Animated = (Value & rksoAnimated) != 0;
  selPoly_.Sizeable = (Value & rksoSizeable) != 0;
  Update();
}

void TRastekView::SetSelColor1(TColor Value) { SelColor1 = selPoly_.Color1 = Value; }
void TRastekView::SetSelColor2(TColor Value) { SelColor2 = selPoly_.Color2 = Value; }

void TRastekView::SetSelectionGripStyle(TColor PenColor, TColor BrushColor, TBrushStyle BrushStyle, std::int32_t Size,
                                        bool Extended) {
  GripPenColor = PenColor;
  GripBrushColor = BrushColor;
  GripBrushStyle = BrushStyle;
  GripSize = Size;
  ExtendedGrips = Extended;
}

// Keeps the proportion f that the selection had when the drag began. For corners, X leads and Y
// follows; a side grip becomes a corner, 4 and 6 turning into 0, 5 and 7 into 2, so that both
// sides change. With a start of 0..99 by 0..49, f is 2; dragging grip 2 to X = 149 gives Y = (150
// - 2) / 2 = 74, a size of 150 x 75.
void TRastekView::ApplyResizeConstraint(std::int32_t& Grip, std::int32_t& X, std::int32_t& Y) {
  const TRKSelectionDragStart& s = SelectionDragStart;
  const long double w = s.X2 - s.X1 + 1, h = s.Y2 - s.Y1 + 1, f = w / h;
  const auto yFromCorner0 = [&] { return RoundL((f + (s.Y2 * f + (X - s.X2 - 1))) / f); };
  const auto yFromCorner2 = [&] { return RoundL((f * s.Y1 + (X - s.X1 + 1) - f) / f); };
  switch (Grip) {
    case 0: Y = yFromCorner0(); break;
    case 1: Y = RoundL((s.Y2 * f + (s.X1 - X - 1)) / f); break;
    case 2: Y = yFromCorner2(); break;
    case 3: Y = RoundL((f + (f * s.Y1 + (s.X2 - X + 1))) / f); break;
    case 4: Grip = 0; Y = yFromCorner0(); break;
    case 5: Grip = 2; Y = yFromCorner2(); break;
    case 6: Grip = 0; X = RoundL(-f * s.Y2 + f * Y - f + s.X2 + 1); break;
    case 7: Grip = 2; X = RoundL(f + (f * Y - f * s.Y1) + s.X1 - 1); break;
    default: break;
  }
}

// X and Y are client coordinates here whatever SelectionBase says. The caller should carry on with
// the returned grip, which changes when the drag crosses the opposite side. Only the outline is
// edited; the mask has to be rebuilt after the gesture.
std::int32_t TRastekView::SelectResizeEx(std::int32_t Grip, std::int32_t X, std::int32_t Y, bool Constrain) {
  if (!_IsRectangle(selPoly_.Points.data(), GetPolySelCount())) return Grip;
  X = XScr2Bmp(X);
  Y = YScr2Bmp(Y);
  std::int32_t g = Grip;
  if (Constrain) {
    // The proportion divides by this height.
    if (SelectionDragStart.Y2 - SelectionDragStart.Y1 + 1 == 0) return Grip;
    ApplyResizeConstraint(g, X, Y);
  }
  const auto in = [g](std::initializer_list<std::int32_t> grips) { return std::find(grips.begin(), grips.end(), g) != grips.end(); };
  // The pointer names a pixel, but the right and bottom sides of the outline are edges one beyond
  // it.
  if (in({1, 2, 5})) ++X;
  if (in({2, 3, 7})) ++Y;
  std::int32_t x1 = selPoly_.X1, y1 = selPoly_.Y1, x2 = selPoly_.X2, y2 = selPoly_.Y2;
  // A side dragged exactly onto its opposite is moved one pixel off, so that the rectangle does
  // not collapse.
  if (in({0, 3, 4})) x1 = X == x2 ? X - 1 : X;
  if (in({1, 2, 5})) x2 = x1 == X ? X + 1 : X;
  if (in({0, 1, 6})) y1 = Y == y2 ? Y - 1 : Y;
  if (in({2, 3, 7})) y2 = y1 == Y ? Y + 1 : Y;
  std::int32_t grip = Grip;
  // Dragged across the opposite side, the grip becomes its mirror.
  if (x2 < x1) {
    // Left and right change places: 0 with 1, 3 with 2, 4 with 5. Grips 6 and 7 move only top and
    // bottom and stay.
    static constexpr std::int32_t kHorizontalMirror[8] = {1, 0, 3, 2, 5, 4, 6, 7};
    if (grip >= 0 && grip < 8) grip = kHorizontalMirror[grip];
  }
  if (y2 < y1) {
    static constexpr std::int32_t kVerticalMirror[8] = {3, 2, 1, 0, 4, 5, 7, 6};
    if (grip >= 0 && grip < 8) grip = kVerticalMirror[grip];
  }
  selPoly_.Points.clear();
  // The sides are sorted only after both mirror tests, which recognise a crossing by the wrong
  // order.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::clamp(x1, 0, ImageWidth);
  x2 = std::clamp(x2, 0, ImageWidth);
  y1 = std::clamp(y1, 0, ImageHeight);
  y2 = std::clamp(y2, 0, ImageHeight);
  for (const TPoint& p : {TPoint{x1, y1}, TPoint{x2, y1}, TPoint{x2, y2}, TPoint{x1, y2}}) AnimPolyAddPoint(selPoly_, p.x, p.y);
  ShowSelectionEx(true);
  return grip;
}

// A rectangle moves as an outline only and leaves the mask behind until the gesture ends; other
// shapes have mask and outline moved together.
std::int32_t TRastekView::SelectMoveEx(std::int32_t Grip, std::int32_t& DX, std::int32_t& DY) {
  const bool cut = (selectionOptions_ & rksoCutBorders) != 0;
  const bool editedOutline = GestureEditsOutline();
  movingRectangle_ = _IsRectangle(selPoly_.Points.data(), GetPolySelCount());
  if (!movingRectangle_) SelectionMask.TranslateBitmap(DX, DY, cut);
  // Read after the mask call, so that the outline follows DX and DY as that call leaves them.
  const bool moved = DX != 0 || DY != 0;
  if (moved) AnimPolyMove(selPoly_, DX, DY, ImageWidth, ImageHeight, cut);
  // The back buffer over the old outline; the paint draws the outline as it is now: moved,
  // or, from the first step of a move on, the rectangle's own in place of the mask's, also
  // when that step does not move it.
  if (moved || GestureEditsOutline() != editedOutline) RepaintNow();
  return Grip;
}

void TRastekView::MoveSelection(std::int32_t DX, std::int32_t DY) {
  SelectMoveEx(0, DX, DY);
  // Moved from code, not by a drag: no gesture end will rebuild the rectangle's mask.
  if (movingRectangle_) {
    movingRectangle_ = false;
    SelectionMask.Empty();
    EndSelect();
  }
  RedrawAfterSelection();
}

void TRastekView::SaveSelection() {
  auto stream = std::make_unique<TMemoryStream>();
  SaveSelectionToStream(*stream);
  savedSelections_.push_back(std::move(stream));
}

// Takes the latest saved selection off the stack. It is gone even when loading fails, for instance
// because the image has another size by now.
bool TRastekView::RestoreSelection() {
  if (savedSelections_.empty()) return false;
  std::unique_ptr<TMemoryStream> stream = std::move(savedSelections_.back());
  savedSelections_.pop_back();
  // Saving left the position at the end of the stream.
  stream->SetPosition(0);
  return LoadSelectionFromStream(*stream);
}

void TRastekView::DoBeforeSelectionChange() {
  if (OnBeforeSelectionChange) OnBeforeSelectionChange(this);
}

void TRastekView::DoSelectionChanging() {
  if (OnSelectionChanging) OnSelectionChanging(this);
}

void TRastekView::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}
