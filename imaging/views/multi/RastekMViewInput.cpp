// The multi-image view's mouse, keyboard, wheel and scroll bars, and its scroll origin.
//
// The bars always run over 0..65535; the horizontal and vertical scale turn their
// positions into view pixels (see the layout).

#include <algorithm>
#include <cmath>

#include "imaging/views/base/ScopedValue.h"
#include "imaging/views/multi/RastekMView.h"

namespace {

// Turns scroll bar messages, wheel, keys and mouse drags into a new view origin or a new
// selection. Every scrolling input ends in SetViewX, SetViewY or SetViewXY, which clamp the
// origin, publish the visible area to the loaders, repaint and move the bars to match. Keys go to
// SelectSeek instead. A mouse press records the pointer, the origin and the image under it, and
// the moves and release that follow are measured against that record.
constexpr TShiftState kButtons = ssLeft | ssRight | ssMiddle;

bool ShowsBar(TScrollStyle Bars, int Bar) {
  return Bars == ssBoth || (Bar == SB_HORZ ? Bars == ssHorizontal : Bars == ssVertical);
}

}  // namespace

// ---- The origin ----

void TRastekMView::GetMaxViewXY(std::int32_t& X, std::int32_t& Y) const {
  X = GetMaximumViewX();
  Y = GetMaximumViewY();
}

// The inverse of the thumb case in ScrollMessage. With a client width of 800 and a maximum ViewX
// of 1200 the scale is 1999 / 65536, so ViewX 1200 puts the thumb at 39341.
void TRastekMView::SetBarPosition(int Bar) {
  if (!ShowsBar(ScrollBars, Bar)) return;
  const double scale = Bar == SB_HORZ ? HorizScale : VertScale;
  const std::int32_t view = Bar == SB_HORZ ? ViewX : ViewY;
  SetScrollPos(Bar, static_cast<int>(std::trunc(view / scale)), true);
}

// Cell coordinates do not depend on the origin, so a scroll needs no new layout through Update.
void TRastekMView::SetViewX(std::int32_t Value) {
  if (Value == ViewX) return;
  ViewX = std::clamp(Value, 0, GetMaximumViewX());
  // Must follow the new origin: the loaders judge from the published area which loads are out of
  // sight and can be aborted.
  PublishVisibleArea();
  Invalidate();
  SetBarPosition(SB_HORZ);
}

void TRastekMView::SetViewY(std::int32_t Value) {
  if (Value == ViewY) return;
  ViewY = std::clamp(Value, 0, GetMaximumViewY());
  PublishVisibleArea();
  Invalidate();
  SetBarPosition(SB_VERT);
}

// Moves both axes with one publication and one repaint, as a diagonal drag needs.
void TRastekMView::SetViewXY(std::int32_t X, std::int32_t Y) {
  if (X == ViewX && Y == ViewY) return;
  ViewX = std::clamp(X, 0, GetMaximumViewX());
  ViewY = std::clamp(Y, 0, GetMaximumViewY());
  PublishVisibleArea();
  Invalidate();
  SetBarPosition(SB_HORZ);
  SetBarPosition(SB_VERT);
}

void TRastekMView::SetScrollBars(TScrollStyle Value) {
  ScrollBars = Value;
  if (Parent() != nullptr) {
    // Update only sets up bars that the style includes, so a bar dropped from the style has to be
    // hidden here.
    if (!ShowsBar(Value, SB_HORZ)) ShowScrollBar(SB_HORZ, false);
    if (!ShowsBar(Value, SB_VERT)) ShowScrollBar(SB_VERT, false);
  }
  Update();
}

void TRastekMView::SetScrollBarsAlwaysVisible(bool Value) {
  ScrollBarsAlwaysVisible = Value;
  Update();
}

// ---- Scroll bars and wheel ----

void TRastekMView::InstallScrollHandlers() {
  SetMessageHandler(WM_HSCROLL, [this](TMessage& Message) { ScrollMessage(SB_HORZ, Message); });
  SetMessageHandler(WM_VSCROLL, [this](TMessage& Message) { ScrollMessage(SB_VERT, Message); });
}

void TRastekMView::ScrollMessage(int Bar, TMessage& Message) {
  const bool horizontal = Bar == SB_HORZ;
  const TRKScrollBarParams& params = horizontal ? HScrollBarParams : VScrollBarParams;
  const std::int32_t view = horizontal ? ViewX : ViewY;
  // A LineStep of -1 means one cell with its gap: a width of 100 and a border of 10 scroll by 110.
  const std::int32_t line = params.LineStep == -1 ? (horizontal ? ThumbWidth + HorizBorder : ThumbHeight + VertBorder)
                                                  : params.LineStep;
  const std::int32_t page = params.PageStep == -1 ? (horizontal ? ClientWidth() : ClientHeight()) : params.PageStep;
  const double scale = horizontal ? HorizScale : VertScale;
  std::int32_t target = view;
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: target = view - line; break;
    case SB_LINEDOWN: target = view + line; break;
    case SB_PAGEUP: target = view - page; break;
    case SB_PAGEDOWN: target = view + page; break;
    case SB_THUMBTRACK:
      // Without tracking the target stays at the current origin, so the setter returns at once and
      // the view moves only when the thumb is released.
      if (!params.Tracking) break;
      [[fallthrough]];
    // At the scale of 1999 / 65536 a thumb at 20000 gives view pixel 610.
    case SB_THUMBPOSITION: target = static_cast<std::int32_t>(std::trunc(HIWORD(Message.WParam) * scale)); break;
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = horizontal ? GetMaximumViewX() : GetMaximumViewY(); break;
    default: break;
  }
  // Line and page targets may lie outside the range; the setters clamp them.
  if (horizontal)
    SetViewX(target);
  else
    SetViewY(target);
}

bool TRastekMView::DoMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) {
  TRKView::DoMouseWheel(Shift, WheelDelta, X, Y);
  // One row a message, however far the wheel turned.
  const std::int32_t row = ThumbHeight + VertBorder;
  SetViewY(WheelDelta > 0 ? ViewY - row : ViewY + row);
  return true;
}

// ---- Keyboard ----

bool TRastekMView::DoKeyDown(WORD& Key, TShiftState Shift) {
  const bool consumed = TRKView::DoKeyDown(Key, Shift);
  if (Playing || (KeyInteract & mkiMoveSelected) == 0) return consumed;
  TRKSeek seek;
  switch (Key) {
    case VK_PRIOR: seek = iskPagUp; break;
    case VK_NEXT: seek = iskPagDown; break;
    case VK_END: seek = iskLast; break;
    case VK_HOME: seek = iskFirst; break;
    case VK_LEFT: seek = iskLeft; break;
    case VK_UP: seek = iskUp; break;
    case VK_RIGHT: seek = iskRight; break;
    case VK_DOWN: seek = iskDown; break;
    default: return consumed;
  }
  {
    // Ctrl or Shift with a cursor key adds the images passed over to the multi-selection.
    const bool adding = EnableMultiSelect && (Shift & (ssCtrl | ssShift)) != 0;
    // A mode that is already on stays on; both flags are overridden only for the seek, within this
    // block.
    ScopedValue multi(MultiSelecting, MultiSelecting || adding);
    ScopedValue keep(keepOnToggle_, keepOnToggle_ || adding);
    SelectSeek(seek);
  }
  Update();
  return true;
}

void TRastekMView::FocusChanged(bool) {
  // The selection frame is wider while the view has the focus.
  Invalidate();
}

// ---- Mouse ----

void TRastekMView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRKView::MouseDown(Button, Shift, X, Y);
  // The second press of a double click starts nothing.
  if (Shift & ssDouble) return;
  if (CanFocus()) SetFocus();
  downX_ = X;
  downY_ = Y;
  downViewX_ = ViewX;
  downViewY_ = ViewY;
  // The drag selection uses downImage_ as its fixed end and imageUnderMouse_ to notice when the
  // pointer reaches another image.
  downImage_ = imageUnderMouse_ = ImageAtPos(X, Y);
  dragSelected_ = false;
}

void TRastekMView::DragContent(std::int32_t X, std::int32_t Y) {
  // Measured from the press, not from the last move, so clamping at an edge builds up no drift.
  // Pressed at 300 with ViewX 50, a move to 260 gives 90.
  SetViewXY(downViewX_ + downX_ - X, downViewY_ + downY_ - Y);
}

void TRastekMView::MouseMove(TShiftState Shift, int X, int Y) {
  TRKView::MouseMove(Shift, X, Y);
  if ((Shift & kButtons) == 0) return;
  if ((MouseInteract & mmiSelect) && EnableMultiSelect) {
    const std::int32_t under = ImageAtPos(X, Y);
    // The range is rebuilt only when the pointer enters another image, not at every mouse message.
    if (under != imageUnderMouse_) {
      imageUnderMouse_ = under;
      // The range from the image where the drag began to the one under the mouse, anew.
      ScopedValue keep(keepOnToggle_, true);
      {
        ScopedValue multi(MultiSelecting, false);
        DeselectNU();
        // A drag that began on no image starts its range at image 0.
        SetSelectedItemNU(std::max(downImage_, 0));
      }
      SelectAtPos(X, Y, ssShift);
      // Keeps MouseUp from replacing the dragged range with a plain click's selection.
      dragSelected_ = true;
    }
  }
  if (MouseInteract & mmiScroll) DragContent(X, Y);
}

void TRastekMView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRKView::MouseUp(Button, Shift, X, Y);
  if (Playing || Button != mbLeft) return;
  if (!dragSelected_ && (MouseInteract & mmiSelect)) SelectAtPos(X, Y, Shift);
  if (MouseInteract & mmiScroll) DragContent(X, Y);
}
