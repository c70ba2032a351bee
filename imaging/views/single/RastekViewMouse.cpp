// The single-image view's mouse gestures: click zoom, drag scrolling, and drawing, resizing
// and moving selections, with automatic scrolling while a drag is beyond the painted area.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <utility>

#include "imaging/model/support/Geometry.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/views/base/ScopedValue.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

// Zooms a click steps through below 100 per cent.
constexpr double kClickZoomSteps[] = {2, 5, 10, 25, 33, 50, 75, 100};
// A pointer this close to a side of a rectangle selection grips the side.
constexpr double kSideGripDistance = 3;
// The index is the grip number from GetResizingGrip: 0 to 3 are corners in the order of the
// outline's points, 4 and 5 the sides at X1 and X2, 6 and 7 those at Y1 and Y2. Opposite corners
// share a cursor, so the order here must follow that method.
constexpr TCursor kGripCursors[8] = {crRKMoveNWSE, crRKMoveNESW, crRKMoveNWSE, crRKMoveNESW,
                                     crRKMoveWE,   crRKMoveWE,   crRKMoveNS,   crRKMoveNS};

bool NewlySet(TRKMouseInteract Value, TRKMouseInteract Current, TRKMouseInteractItems Item) {
  return (Value & Item) != 0 && (Current & Item) == 0;
}

}  // namespace

// The polygon test looks at the mode being left, so it has to run before mouseInteract_ is
// overwritten. The last clicked point is dropped and the rest is committed, even if the new value
// still contains miSelectPolygon.
void TRastekView::SetMouseInteract(TRKMouseInteract Value) {
  if (Value == mouseInteract_) return;
  if (PolygonInProgress && (mouseInteract_ & miSelectPolygon)) {
    AnimPolyRemoveLastPoint(selPoly_);
    SelectionMask.Empty();
    EndSelect();
    PolygonInProgress = false;
    Invalidate();
  }
  // A newly chosen mode decides what may stay with it; the first rule that applies wins.
  struct Rule {
    TRKMouseInteractItems item;
    TRKMouseInteract keep;
  };
  // The order is the priority. With nothing set before, miScroll together with miSelect leaves
  // miScroll alone. Adding miZoom to miSelectPolygon leaves miZoom, while adding miSelectPolygon
  // to miZoom leaves miSelectPolygon: the item that is new decides, not the one already there.
  static constexpr Rule kRules[] = {
      {miScroll, miZoom | miScroll},
      {miSelect, miZoom | miSelect},
      {miSelectPolygon, miSelectPolygon},
      {miSelectCircle, miZoom | miSelectCircle},
      {miSelectLasso, miZoom | miSelectLasso},
      {miSelectZoom, miZoom | miSelectZoom},
      {miZoom, static_cast<TRKMouseInteract>(~(miSelectPolygon | miSelectMagicWand))},
      {miSelectMagicWand, miSelectMagicWand},
  };
  for (const Rule& rule : kRules) {
    if (NewlySet(Value, mouseInteract_, rule.item)) {
      Value &= rule.keep;
      break;
    }
  }
  mouseInteract_ = Value;
}

// The null test matters because GetCapture gives null when no window of the thread has the
// capture, which would otherwise match a null Handle().
bool TRastekView::Captured() const { return gesture_.buttonHeld || (GetCapture() != nullptr && GetCapture() == Handle()); }

// The upper limit is one past the last painted pixel, so a selection can reach the image's far
// edge. ExtentX and ExtentY must not be negative, since std::clamp needs its bounds in order.
void TRastekView::ClampToPaintedArea(std::int32_t& X, std::int32_t& Y) const {
  X = std::clamp(X, OffsetX, OffsetX + ExtentX);
  Y = std::clamp(Y, OffsetY, OffsetY + ExtentY);
}

// Works in client coordinates, so the stored bitmap point is converted first. A trailing separator
// means that a new polygon has no point yet, and X and Y stay as they are.
void TRastekView::SnapToLastPoint(std::int32_t& X, std::int32_t& Y) {
  if (selPoly_.Points.empty() || IsPolygonSeparator(selPoly_.Points.back())) return;
  const TPoint& p = selPoly_.Points.back();
  _CastPolySelCC(XBmp2Scr(p.x), YBmp2Scr(p.y), X, Y);
}

void TRastekView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  gesture_.buttonHeld = true;
  if (CanFocus() && !Focused()) SetFocus();
  // A double click arrives as a second press and then this double press: the second press
  // has run the gesture already (and added its point to a polygon being clicked).
  if (Shift & ssDouble) {
    if (Button == mbLeft) CloseClickedPolygon(Shift);
    return;
  }
  // Other buttons matter just for zooming, where ClickZoom steps down on the right one.
  if (Button != mbLeft && !(mouseInteract_ & miZoom)) return;
  // A selection gesture repaints at every move: unfiltered, it keeps up with the pointer.
  gesture_.savedZoomFilter = zoomFilter_;
  if (!(mouseInteract_ & miScroll) && DelayZoomFilter) zoomFilter_ = rfNone;
  // The handler takes client coordinates whatever base the selection has.
  const ScopedValue base(SelectionBase, rksbClientArea);
  // The stored press point is the clamped one. MouseUp compares it with the raw release point, so
  // a click outside the painted area does not count as a zoom click.
  ClampToPaintedArea(X, Y);
  gesture_.last = gesture_.down = gesture_.rubberBand = TPoint{X, Y};
  gesture_.downOrigin = TPoint{ViewX, ViewY};
  // Lets a later drag step tell whether an earlier step of the same drag has already appended an
  // outline that must be replaced.
  gesture_.polyCountAtDown = GetPolySelCount();
  BeginGesture(Shift, X, Y);
  // The outline of a selection being edited is drawn otherwise (no grips on a rectangle
  // being drawn or moved, the polygon instead of the mask's outline).
  if (EditingSelection()) RepaintNow();
  if (Button == mbLeft && (mouseInteract_ & miScroll) && RequiresScrollBars()) SaveCursor(crRKHand);
}

// The first matching mode handles the press. A grip found here decides what the following moves
// do: resize, move, or draw a new outline.
void TRastekView::BeginGesture(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  const TRKMouseInteract mi = mouseInteract_;
  if (mi & (miSelectPolygon | miSelectLasso)) {
    DoBeforeSelectionChange();
    MoveGrip = GetMovingGrip(X, Y, Shift);
    if (MoveGrip != -1) return;
    if (AltHeld(Shift)) SnapToLastPoint(X, Y);
    // The first press either opens a further polygon behind a separator or drops the old
    // selection. Later presses skip this and just add their point, since PolygonInProgress stays
    // set between clicks.
    if (!PolygonInProgress) {
      if (AddsSelection(Shift)) {
        AddSelBreak();
      } else {
        DeSelect();
      }
    }
    AddSelPointEx(X, Y);
    PolygonInProgress = true;
    LassoInProgress = (mi & miSelectLasso) != 0;
    DoSelectionChanging();
  } else if (mi & miSelect) {
    DoBeforeSelectionChange();
    ResizeGrip = GetResizingGrip(X, Y, Shift);
    // Resizing is tried first because a grip area reaches into the selection, where the move test
    // would succeed too.
    if (ResizeGrip == -1) MoveGrip = GetMovingGrip(X, Y, Shift);
    if (ResizeGrip == -1 && MoveGrip == -1) {
      RectangleDrag = true;
      DoSelectionChanging();
    }
    if (ResizeGrip >= 0) SelectionDragStart = {selPoly_.X1, selPoly_.Y1, selPoly_.X2 - 1, selPoly_.Y2 - 1};
  } else if (mi & miSelectZoom) {
    RectangleDrag = true;
    DoSelectionChanging();
    // The zoom rectangle is temporary: EndGesture brings the saved selection back once the zoom is
    // done.
    SaveSelection();
  } else if (mi & miSelectCircle) {
    DoBeforeSelectionChange();
    MoveGrip = GetMovingGrip(X, Y, Shift);
    if (MoveGrip == -1) {
      CircleDrag = true;
      ShowSelectionEx(false);
      DoSelectionChanging();
    }
  } else if (mi & miSelectMagicWand) {
    DoBeforeSelectionChange();
    // A press outside the selection does nothing more yet; the wand itself runs in EndGesture, on
    // release.
    MoveGrip = GetMovingGrip(X, Y, Shift);
  }
}

void TRastekView::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const ScopedValue base(SelectionBase, rksbClientArea);
  // Scrolling by drag needs the raw position so that it goes on past the painted area; the other
  // gestures take the clamped one.
  const std::int32_t x0 = X;
  const std::int32_t y0 = Y;
  ClampToPaintedArea(X, Y);
  if (Captured()) {
    DragGesture(Shift, x0, y0, X, Y);
  } else {
    HoverGesture(Shift, X, Y);
  }
  if (OnMouseInSel && SelectionMask.IsPointInside(XScr2Bmp(X), YScr2Bmp(Y))) OnMouseInSel(this);
  // Set after the step, because moving a selection measures from the previous position.
  // HoverGesture takes X and Y by reference, so a snapped point ends up here as well.
  gesture_.rubberBand = gesture_.last = TPoint{X, Y};
}

// The outline and the rubber band are drawn on the control over the back buffer. A step that
// changes them repaints: the back buffer is copied again and the paint draws them from the
// new state, so no earlier outline stays on the control.
void TRastekView::DragGesture(TShiftState Shift, std::int32_t X0, std::int32_t Y0, std::int32_t X, std::int32_t Y) {
  // A reference on purpose: MouseMoveScroll shifts gesture_.down when the view scrolls, and the
  // SelectEx calls after it must see the shifted point.
  const TPoint& down = gesture_.down;
  if (mouseInteract_ & miScroll) {
    // Measured from the press, not from the last move, so nothing accumulates. Pressed at x = 100
    // with ViewX 40 and now at 70, the view goes to 40 + 100 - 70 = 70.
    SetViewXY(gesture_.downOrigin.x + down.x - X0, gesture_.downOrigin.y + down.y - Y0);
  } else if (ResizeGrip >= 0) {
    MouseMoveScroll();
    ResizeGrip = SelectResizeEx(ResizeGrip, X, Y, AltHeld(Shift));
    RepaintNow();
    DoSelectionChanging();
  } else if (MoveGrip >= 0) {
    if (selectionOptions_ & rksoCanScroll) MouseMoveScroll();
    // Both positions are converted before subtracting. At high zoom a one-pixel step converted by
    // itself could come to 0 each time and the selection would not follow a slow drag.
    std::int32_t dx = XScr2Bmp(X) - XScr2Bmp(gesture_.last.x);
    std::int32_t dy = YScr2Bmp(Y) - YScr2Bmp(gesture_.last.y);
    MoveGrip = SelectMoveEx(MoveGrip, dx, dy);
    DoSelectionChanging();
  } else if (RectangleDrag) {
    MouseMoveScroll();
    if (AddsSelection(Shift)) {
      // Takes off the rectangle added by the previous step of this drag; otherwise each move would
      // leave one more behind.
      if (GetPolySelCount() != gesture_.polyCountAtDown) AnimPolyRemoveLast(selPoly_);
      SelectEx(down.x, down.y, X, Y, rkspAdd, AltHeld(Shift));
    } else {
      SelectEx(down.x, down.y, X, Y, rkspReplace, AltHeld(Shift));
    }
    RepaintNow();
    DoSelectionChanging();
  } else if (PolygonInProgress) {
    MouseMoveScroll();
    // The limits include ImageWidth and ImageHeight, so the outline can run along the far edges of
    // the image.
    AnimPolyAddPoint(selPoly_, std::clamp(XScr2Bmp(X), 0, ImageWidth), std::clamp(YScr2Bmp(Y), 0, ImageHeight));
    // Set before the repaint, which draws the band from this point; MouseMove would set it too
    // late.
    gesture_.rubberBand = TPoint{X, Y};
    RepaintNow();
    DoSelectionChanging();
  } else if (CircleDrag) {
    DragCircle(Shift, X, Y);
  }
}

// Rebuilds the whole outline at every move, as a polygon around the press point. The mask is left
// for EndGesture to update.
void TRastekView::DragCircle(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  MouseMoveScroll();
  const TPoint& down = gesture_.down;
  if (AddsSelection(Shift)) {
    if (GetPolySelCount() != gesture_.polyCountAtDown) AnimPolyRemoveLast(selPoly_);
    AddSelBreak();
  } else {
    selPoly_.Points.clear();
  }
  std::int32_t rx = std::abs(down.x - X);
  std::int32_t ry = std::abs(down.y - Y);
  if (AltHeld(Shift)) rx = ry = std::max(rx, ry);
  // From client to bitmap pixels: at 200 per cent a radius of 50 becomes 25.
  rx = zoomFactor_.Inverse().TruncTimes(rx);
  ry = zoomFactor_.Inverse().TruncTimes(ry);
  // About one point per four pixels of the circle with the smaller radius. Radii 40 and 20 give 20
  // * 2 * pi = 125.66, cut to 125, and 125 / 4 = 31 points. A radius of 0 still gives 3.
  const std::int32_t n = std::max(TruncL(std::min(rx, ry) * 2 * std::numbers::pi_v<long double>) / 4, 3);
  const std::int32_t cx = XScr2Bmp(down.x);
  const std::int32_t cy = YScr2Bmp(down.y);
  for (std::int32_t i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    // An ellipse reaching past the image is flattened at its edges, not shifted. The first point
    // is not repeated at the end.
    AnimPolyAddPoint(selPoly_, std::clamp(TruncL(std::cos(a) * rx + cx), 0, ImageWidth),
                     std::clamp(TruncL(std::sin(a) * ry + cy), 0, ImageHeight));
  }
  HasSelection = true;
  RepaintNow();
  DoSelectionChanging();
}

// With no polygon being clicked, this just picks the cursor. Otherwise it moves the band from the
// last point to the pointer, between clicks with no button held.
void TRastekView::HoverGesture(TShiftState Shift, std::int32_t& X, std::int32_t& Y) {
  if (!PolygonInProgress || LassoInProgress) {
    constexpr TRKMouseInteract kSelecting = miSelect | miSelectPolygon | miSelectCircle | miSelectMagicWand | miSelectLasso;
    if (!(mouseInteract_ & kSelecting)) return;
    const std::int32_t grip = GetResizingGrip(X, Y, Shift);
    if (OnMouseInResizingGrip) OnMouseInResizingGrip(this, grip);
    if (grip >= 0 && grip < 8) {
      SetTempCursor(kGripCursors[grip]);
    } else {
      SetTempCursor(GetMovingGrip(X, Y, Shift) >= 0 ? crRKMove : cursor_);
    }
    return;
  }
  if (AltHeld(Shift)) SnapToLastPoint(X, Y);
  gesture_.rubberBand = TPoint{X, Y};
  // Not the old band erased by inverting it again: a paint since may have drawn the outline
  // over part of it. The paint draws the band, then the outline, as a repaint does.
  RepaintNow();
  DoSelectionChanging();
}

void TRastekView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  gesture_.buttonHeld = false;
  // Stopped before the gesture ends, so that no further scroll step extends a finished selection.
  autoScrollTimer_->SetEnabled(false);
  const ScopedValue base(SelectionBase, rksbClientArea);
  std::int32_t xc = X;
  std::int32_t yc = Y;
  ClampToPaintedArea(xc, yc);
  // Zoom can be combined with another mode: a release exactly on the press point zooms, and one
  // elsewhere ends the other mode's gesture.
  if ((mouseInteract_ & miZoom) && X == gesture_.down.x && Y == gesture_.down.y) {
    ClickZoom(Button, X, Y);
    PolygonInProgress = false;
  } else if (Button == mbLeft && (mouseInteract_ & miScroll) && RequiresScrollBars()) {
    SetViewXY(gesture_.downOrigin.x + gesture_.down.x - X, gesture_.downOrigin.y + gesture_.down.y - Y);
    RestoreCursor();
  } else if (Button == mbLeft) {
    EndGesture(Button, Shift, X, Y, xc, yc);
  }
  // A moved rectangle kept its old mask until now.
  if (movingRectangle_) {
    movingRectangle_ = false;
    SelectionMask.Empty();
    EndSelect();
  }
  // Repeated here because EndGesture returns early on a plain click and the zoom and scroll
  // branches do not reset these.
  ResizeGrip = MoveGrip = -1;
  RectangleDrag = CircleDrag = LassoInProgress = false;
  // Through the setter, so that a picture drawn without the filter is drawn again with it.
  if (gesture_.savedZoomFilter) SetZoomFilter(*std::exchange(gesture_.savedZoomFilter, std::nullopt));
}

void TRastekView::ClickZoom(TMouseButton Button, std::int32_t X, std::int32_t Y) {
  double z = Zoom;
  if (Button == mbLeft) {
    // MouseDown may have set the hand cursor, and a zoom click bypasses the branch of MouseUp that
    // takes it back.
    if (mouseInteract_ & miScroll) RestoreCursor();
    if (Zoom >= 100) {
      z = Zoom + 100;
    } else {
      // Takes the first step above the current zoom: 33 gives 50, 60 gives 75. Below 100 the
      // search cannot fail, as the last step is 100, so the result may be dereferenced.
      z = *std::find_if(std::begin(kClickZoomSteps), std::end(kClickZoomSteps), [this](double s) { return s > Zoom; });
    }
    if (OnZoomIn) OnZoomIn(this, z);
  } else if (Button == mbRight) {
    if (Zoom >= 200) {
      z = Zoom - 100;
    } else {
      z = kClickZoomSteps[0];
      // The steps ascend, so the last one below the current zoom stays: 150 gives 100, and 100
      // gives 75.
      for (const double s : kClickZoomSteps) {
        if (s < Zoom) z = s;
      }
    }
    if (OnZoomOut) OnZoomOut(this, z);
  } else {
    return;
  }
  if (z != Zoom) ZoomAt(X, Y, z);
}

// When replacing, the old mask has to be emptied before EndSelect; when adding, it is kept.
void TRastekView::CommitOutline(TShiftState Shift) {
  if (!AddsSelection(Shift)) SelectionMask.Empty();
  EndSelect();
}

void TRastekView::EndGesture(TMouseButton, TShiftState Shift, std::int32_t X, std::int32_t Y, std::int32_t Xc,
                             std::int32_t Yc) {
  const TRKMouseInteract mi = mouseInteract_;
  // Compares clamped positions, unlike the zoom click in MouseUp.
  const bool click = Xc == gesture_.down.x && Yc == gesture_.down.y;
  if (mi & miSelectZoom) {
    // Uses the rectangle just drawn, so the saved selection may be restored only afterwards.
    ZoomSelection();
    RectangleDrag = false;
    RestoreSelection();
  } else if (mi & miSelect) {
    if (click && ResizeGrip < 0 && MoveGrip < 0) {
      DeSelect();
      return;
    }
    // A moved selection is not committed here; for a moved rectangle MouseUp does it through
    // movingRectangle_.
    if (RectangleDrag || ResizeGrip >= 0) CommitOutline(Shift);
    RectangleDrag = false;
    ResizeGrip = MoveGrip = -1;
    DoSelectionChange();
    Update();
  } else if (mi & miSelectCircle) {
    if (click && MoveGrip < 0) {
      DeSelect();
      return;
    }
    if (CircleDrag) CommitOutline(Shift);
    CircleDrag = false;
    MoveGrip = -1;
    DoSelectionChange();
    Update();
  } else if (mi & miSelectLasso) {
    if (click && MoveGrip < 0) {
      DeSelect();
      return;
    }
    if (LassoInProgress) CommitOutline(Shift);
    LassoInProgress = PolygonInProgress = false;
    MoveGrip = -1;
    DoSelectionChange();
    Update();
  } else if (mi & miSelectPolygon) {
    // Releasing the button does not finish a polygon. It stays open until CloseClickedPolygon or a
    // change of mode.
    if (MoveGrip >= 0) {
      MoveGrip = -1;
      DoSelectionChange();
    }
    Update();
  } else if (mi & miSelectMagicWand) {
    if (MoveGrip < 0) {
      SetTempCursor(crHourGlass);
      SelectMagicWand(X, Y, AddsSelection(Shift) ? rkspAdd : rkspReplace);
      SetTempCursor(cursor_);
    } else {
      MoveGrip = -1;
    }
    DoSelectionChange();
    Update();
  }
}

void TRastekView::CloseClickedPolygon(TShiftState Shift) {
  if (!PolygonInProgress || LassoInProgress) return;
  // The second press added the point of the first once more.
  AnimPolyRemoveLastPoint(selPoly_);
  if (!AddsSelection(Shift)) SelectionMask.Empty();
  EndSelect();
  Update();
  PolygonInProgress = false;
  DoSelectionChange();
}

// Scrolls by as much as the pointer is beyond the painted area and returns whether the view really
// moved. It reads the pointer itself, since its callers hold clamped coordinates.
bool TRastekView::MouseMoveScroll() {
  autoScrolling_ = true;
  bool moved = false;
  try {
    TPoint at;
    GetCursorPos(&at);
    at = ScreenToClient(at);
    // Signed distance outside the range, 0 inside. For 0 to 399, 405 gives 6 and -3 gives -3.
    const auto beyond = [](std::int32_t v, std::int32_t first, std::int32_t last) {
      if (v < first) return v - first;
      if (v > last) return v - last;
      return 0;
    };
    const std::int32_t dx = beyond(at.x, OffsetX, OffsetX + ExtentX - 1);
    const std::int32_t dy = beyond(at.y, OffsetY, OffsetY + ExtentY - 1);
    if (dx != 0 || dy != 0) {
      const std::int32_t oldX = ViewX;
      const std::int32_t oldY = ViewY;
      SetViewXY(ViewX + dx, ViewY + dy);
      // Compares the view before and after, as SetViewXY may not move it, for instance at the end
      // of the image. The timer then is not started again and the scrolling stops.
      if (ViewX != oldX || ViewY != oldY) {
        moved = true;
        // Keeps the press point on the same spot of the picture: if ViewX goes from 40 to 46, a
        // press at 100 becomes 94. It may leave the client area this way.
        gesture_.down.x += oldX - ViewX;
        gesture_.down.y += oldY - ViewY;
        SubMouseMoveScroll(dx, dy);
      }
    }
  } catch (...) {
    autoScrolling_ = false;
    throw;
  }
  autoScrolling_ = false;
  // The pointer stays beyond the painted area without moving: the timer goes on scrolling.
  if (moved && gesture_.buttonHeld) autoScrollTimer_->SetEnabled(true);
  return moved;
}

void TRastekView::SubMouseMoveScroll(std::int32_t DX, std::int32_t DY) {
  gesture_.rubberBand.x -= DX;
  gesture_.rubberBand.y -= DY;
  gesture_.last.x -= DX;
  gesture_.last.y -= DY;
}

// One shot per step: the timer is switched off, and the replayed MouseMove switches it on again
// through MouseMoveScroll if the view moved.
void TRastekView::AutoScrollStep() {
  autoScrollTimer_->SetEnabled(false);
  if (!gesture_.buttonHeld) return;
  TPoint at;
  GetCursorPos(&at);
  at = ScreenToClient(at);
  TShiftState shift = ssLeft;
  // There is no mouse message to take the modifiers from, so they are read from the keyboard; a
  // negative GetKeyState means the key is down.
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  MouseMove(shift, at.x, at.y);
}

// Returns 0 to 3 for a corner, 4 to 7 for a side and -1 for none. Holding Shift turns the grips
// off, so a new outline can be started on top of the selection. The rectangle test comes before
// the four points are indexed.
std::int32_t TRastekView::GetResizingGrip(std::int32_t X, std::int32_t Y, TShiftState Shift) {
  if ((Shift & ssShift) || !selPoly_.Visible || !(selectionOptions_ & rksoSizeable) ||
      !_IsRectangle(selPoly_.Points.data(), GetPolySelCount()) || RectangleDrag) {
    return -1;
  }
  // Corners go before sides, because the ends of the sides lie within the corner areas.
  for (std::int32_t i = 0; i < 4; ++i) {
    const TPoint& p = selPoly_.Points[static_cast<std::size_t>(i)];
    const std::int32_t sx = XBmp2Scr(p.x);
    const std::int32_t sy = YBmp2Scr(p.y);
    if (_InRect(X, Y, sx - GripSize, sy - GripSize, sx + GripSize, sy + GripSize)) return i;
  }
  const std::int32_t sx1 = XBmp2Scr(selPoly_.X1);
  const std::int32_t sy1 = YBmp2Scr(selPoly_.Y1);
  const std::int32_t sx2 = XBmp2Scr(selPoly_.X2);
  const std::int32_t sy2 = YBmp2Scr(selPoly_.Y2);
  if (_DistPoint2Seg(X, Y, sx1, sy1, sx1, sy2) < kSideGripDistance) return 4;
  if (_DistPoint2Seg(X, Y, sx2, sy1, sx2, sy2) < kSideGripDistance) return 5;
  if (_DistPoint2Seg(X, Y, sx1, sy1, sx2, sy1) < kSideGripDistance) return 6;
  if (_DistPoint2Seg(X, Y, sx1, sy2, sx2, sy2) < kSideGripDistance) return 7;
  return -1;
}

// Tests the mask, not the outline, so selections of any shape can be moved. 0 is the one grip
// there is. While a polygon is being clicked the answer is -1, so a click inside an older
// selection adds a point.
std::int32_t TRastekView::GetMovingGrip(std::int32_t X, std::int32_t Y, TShiftState Shift) {
  if ((Shift & ssShift) || SelectionMask.IsEmpty() || RectangleDrag || PolygonInProgress || CircleDrag) return -1;
  return SelectionMask.IsPointInside(XScr2Bmp(X), YScr2Bmp(Y)) && (selectionOptions_ & rksoMoveable) ? 0 : -1;
}

void TRastekView::PolyDraw1() {
  if (!PolygonInProgress || LassoInProgress || selPoly_.Points.empty()) return;
  const TPoint& p = selPoly_.Points.back();
  if (IsPolygonSeparator(p)) return;
  TCanvas* canvas = Canvas();
  // pmNot inverts what is below, which keeps the line visible on any picture but means that
  // drawing it twice removes it. The mode is set back to pmCopy for later drawing.
  canvas->Pen.Mode = pmNot;
  canvas->Pen.Width = 1;
  canvas->MoveTo(gesture_.rubberBand.x, gesture_.rubberBand.y);
  canvas->LineTo(XBmp2Scr(p.x), YBmp2Scr(p.y));
  canvas->Pen.Mode = pmCopy;
}

void TRastekView::ZoomSelection() {
  if (!HasSelection) return;
  const std::int32_t x1 = GetSelX1();
  const std::int32_t y1 = GetSelY1();
  // The second corner is inclusive: 10 to 49 is 40 pixels. A selection under 2 pixels either way,
  // as a plain click may leave, does not zoom.
  const std::int32_t w = GetSelX2() - x1 + 1;
  const std::int32_t h = GetSelY2() - y1 + 1;
  if (x1 < 0 || y1 < 0 || w < 2 || h < 2) return;
  DeSelect();
  // The smaller ratio makes the whole selection fit: 200 by 100 pixels in a control of 800 by 600
  // gives min(600, 400) = 400 per cent.
  SetZoom(std::min(Height() / (h / 100.0), Width() / (w / 100.0)));
  // Has to follow SetZoom, since zoomFactor_ must be the new one. Half the spare room goes before
  // the selection: at 400 per cent a height of 100 takes 400 of 600, so the view starts 100 above
  // it.
  SetViewXY(zoomFactor_.TruncTimes(x1) - (GetClientWidth() - zoomFactor_.TruncTimes(w)) / 2,
            zoomFactor_.TruncTimes(y1) - (GetClientHeight() - zoomFactor_.TruncTimes(h)) / 2);
}
