// The mouse: selection by character, by word after a double click, by whole lines in the
// left margin and by column block with Alt; moving and copying the selection by dragging it
// inside the memo; scrolling while the mouse is held beyond an edge; the wheel; and the
// cursor over the selection, the margin and attributes that carry a cursor.

#include <algorithm>
#include <climits>

#include "editor/control/Lexmira.h"
#include "editor/document/ParAccessors.h"
#include "platform/ui/desktop/WinUser.h"

namespace {

// The last mouse point of any memo: auto-scroll steps take the coordinate they do not move
// from it.
TPoint lastMousePoint{0, 0};

// Lines per wheel notch when neither the memo nor the desktop says.
constexpr std::int32_t kDefaultWheelLines = 3;
// The wheel counts in units of a notch's delta; what is left of a notch waits for the next.
constexpr std::int32_t kNotch = 120;

// How close beyond an edge the mouse must stay for a drag to scroll.
constexpr int kDragScrollLeft = -23, kDragScrollRight = 24, kDragScrollTop = -26, kDragScrollBottom = 24;
// Beyond this much to the side a drag no longer scrolls up or down.
constexpr int kDragSideSlack = 3;
// Pixels beyond the edge per speed level.
constexpr int kLevelPixels = 3;

// Milliseconds between auto-scroll steps by speed level: the farther out, the faster.
unsigned AutoScrollInterval(std::int32_t level) {
  static constexpr unsigned kIntervals[] = {400, 300, 200, 130, 78, 48, 30};
  // Right at the edge scrolls slowest; beyond the table, one step per clock tick.
  level = std::max(level, 1);
  // The table starts at level 1, so the index is level - 1. A mouse 10 pixels beyond an edge has
  // level 10 / 3 = 3 and steps each 200 ms; level 8 and up give 1 ms.
  return level <= 7 ? kIntervals[level - 1] : 1;
}

// Points on the border itself count as outside.
bool StrictlyInside(const TPoint& p, int width, int height) {
  return p.x > 0 && p.y > 0 && p.x < width && p.y < height;
}

}  // namespace

// Negative distances give an empty string and a partial character is dropped: 20 pixels at an
// average width of 8 give two blanks. The lower bound of 1 on the width avoids a division by zero.
std::string TLexmira::SpacesFor(std::int32_t pixels) const {
  return std::string(static_cast<std::size_t>(std::max(pixels, 0) / std::max(layout_.avgCharWidth, 1)), ' ');
}

// Moves scratch1_, so a caller must not keep a position there across this call. Past the last
// visible line the end of the text stands in for the next start.
std::int32_t TLexmira::NextLineStart(std::int32_t line) {
  if (line + 1 >= FParagraphs.VisibleLineCount) return GetTextLen();
  scratch1_->setVisibleLineNumber(line + 1);
  return scratch1_->GetPos();
}

// FSelLength is signed and measured from the caret, so caret position plus FSelLength gives back
// the anchor. Anchor 10 with the caret at 4 gives 6 and the caret is the start; with the caret at
// 15 it gives -5 and the caret is the stop. The caret argument must not be FSelStartNav, which the
// second branch moves before reading the argument.
void TLexmira::SelectFromAnchor(std::int32_t anchor, TLexmNavigator& caret) {
  FSelLength = anchor - caret.GetPos();
  if (FSelLength >= 0) {
    FSelStartNav->Assign(caret);
    FSelStopNav->SetPos(anchor);
    FCaretNav = FSelStartNav.get();
  } else {
    FSelStartNav->SetPos(anchor);
    FSelStopNav->Assign(caret);
    FCaretNav = FSelStopNav.get();
  }
}

void TLexmira::InvalidateSelection() {
  // A column block may stand wholly in the blanks past a line's end, where it selects no text.
  if (FColumnBlock) {
    InvalidateParagraphs(FSelStartNav->GetParNb(), FSelStopNav->GetParNb());
  } else if (FSelLength != 0) {
    InvalidateLines(FSelStartNav->getVisibleLineNumber(), FSelStopNav->getVisibleLineNumber(), false);
  }
}

// Returns false when the line's paragraph is not formatted yet; the callers then skip their mouse
// handling, though lastMousePoint and the line of FMouseNav have already changed.
bool TLexmira::PlaceMouseNav(int x, int y) {
  lastMousePoint = {x, y};
  const std::int32_t height = std::max(lineHeight_, 1);
  std::int32_t line = std::max(static_cast<std::int32_t>((std::int64_t{y} + topOrigin_) / height), 0);
  line = std::min({line, FTopNav->getVisibleLineNumber() + VisibleLineCount() - 1,
                   FParagraphs.VisibleLineCount - 1});
  FMouseNav->setVisibleLineNumber(line);
  if (!(FMouseNav->GetPar()->state & lxpFormatted)) return false;
  // Below the last line the mouse stands for the end of the text, whatever its x.
  if (std::int64_t{y} + topOrigin_ >= TextHeight()) {
    FMouseNav->SetPos(GetTextLen());
  } else {
    FMouseNav->SetDisplayX(x);
  }
  FMouseNav->RightOfDyn();
  return true;
}

void TLexmira::HoverFeedback(int x) {
  // lineSelAnchor_ serves twice: a value of 0 or more says that the mouse is in the margin, and it
  // is the line from which a margin press selects. It stays -1 outside the margin.
  const bool inMargin = x < LeftMargin() - DisplayLeft() - 2;
  if (!inMargin || (Options & lxoNoLineSelection)) {
    if (lineSelAnchor_ >= 0) {
      lineSelAnchor_ = -1;
      RestoreCursor();
    }
    if (!(Options & lxoNoDragnDrop)) {
      const std::int32_t pos = FMouseNav->GetPos();
      // The stop is exclusive, so an empty selection never counts as hit. A column block is ruled
      // out here and therefore cannot be dragged.
      if (pos < FSelStartNav->GetPos() || pos >= FSelStopNav->GetPos() || FColumnBlock) {
        if (overSelection_) {
          overSelection_ = false;
          RestoreCursor();
        }
      } else if (!ReadOnly && !DisplayOnly && !overSelection_) {
        overSelection_ = true;
        // With an attribute cursor showing, the ordinary cursor has been saved already; saving
        // again would store the attribute cursor in its place.
        if (!attribCursor_) SaveCursor();
        attribCursor_ = false;
        ShowCursor(crArrow);
      }
    }
  } else {
    if (lineSelAnchor_ < 0 && !overSelection_ && !attribCursor_) SaveCursor();
    if (overSelection_ || attribCursor_) RestoreCursor();
    lineSelAnchor_ = FMouseNav->getVisibleLineNumber();
    overSelection_ = attribCursor_ = false;
    ShowCursor(crLxRightArrow);
  }
  // The selection arrow and the margin arrow take precedence over a cursor carried by an
  // attribute.
  if (overSelection_ || lineSelAnchor_ >= 0) return;
  const DynInfoRec* dyn = FMouseNav->GetPos() < GetTextLen() ? FMouseNav->GetpDynInfo() : nullptr;
  if (dyn && dyn->style != 0 && dyn->context != 0 && dyn->cursor != 0) {
    if (!attribCursor_) SaveCursor();
    attribCursor_ = true;
    ShowCursor(dyn->cursor);
  } else if (attribCursor_) {
    attribCursor_ = false;
    RestoreCursor();
  }
}

void TLexmira::MouseMove(TShiftState shift, int x, int y) {
  // While an update is open or the paragraph is unformatted, neither hovering nor dragging is
  // handled, but the inherited handler still runs.
  if (FUpdateCount < 1 && PlaceMouseNav(x, y)) {
    if (!buttonDown_) {
      HoverFeedback(x);
    } else if (shift & ssLeft) {
      DragMouseMove(shift, x, y);
    }
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TLexmira::DragMouseMove(TShiftState shift, int x, int y) {
  // Caps y at the last pixel row of the text, so that scrolling down ends with the text. With a
  // text height of 500 and topOrigin_ 300, y is at most 199, which is not below a client area 400
  // high.
  y = static_cast<int>(std::min<std::int64_t>(y, std::int64_t{TextHeight()} - topOrigin_ - 1));
  const TMouseScrollType previous = scrollDirection_;
  scrollDirection_ = msNoScroll;
  const int width = ClientWidth(), height = ClientHeight();
  // The distance limits apply to dragged text; a growing selection scrolls however far out the
  // mouse is.
  const bool near = !dragging_ || (x >= kDragScrollLeft && x < width + kDragScrollRight && y >= kDragScrollTop &&
                                   y < height + kDragScrollBottom);
  if (near) {
    if (x < 0) {
      scrollDirection_ = msLeft;
      scrollLevel_ = -x / kLevelPixels;
    }
    if (x > width) {
      scrollDirection_ = msRight;
      scrollLevel_ = (x - width) / kLevelPixels;
    }
    // The vertical tests come last, so at a corner up or down replaces left or right.
    const bool vertical = !dragging_ || (x >= -kDragSideSlack && x <= width + kDragSideSlack);
    if (vertical && y < -3) {
      scrollDirection_ = msUp;
      scrollLevel_ = -y / kLevelPixels;
    }
    if (vertical && y > height) {
      scrollDirection_ = msDown;
      scrollLevel_ = (y - height) / kLevelPixels;
    }
  }

  // A drag that began in the margin goes on selecting lines even when the mouse moves into the
  // text, since HoverFeedback does not run while the button is down.
  if (lineSelAnchor_ >= 0) {
    ExtendLineSelection();
  } else if (dragging_) {
    // Uses the raw point, because y was capped above and could look inside when the mouse is below
    // the window.
    if (StrictlyInside(lastMousePoint, width, height)) {
      UpdateCaret(false);
      if (dragOutside_) {
        dragOutside_ = false;
        ShowCursor((shift & ssCtrl) ? crLxDragCopy : crDrag);
      }
    } else if (scrollDirection_ == msNoScroll && !dragOutside_) {
      ShowCursor(crNoDrop);
      dragOutside_ = true;
    }
  } else if (wordDrag_) {
    ExtendWordSelection();
  } else {
    ExtendSelectionToMouse(x);
  }

  // With an unchanged direction just scrollLevel_ is updated, and the running timer picks it up at
  // its next step. This also ends the recursion, as AutoScrollStep calls MouseMove, which comes
  // back here.
  if (scrollDirection_ == msNoScroll) {
    StopAutoScroll();
  } else if (scrollDirection_ != previous) {
    // The first step at once, the next ones paced by the timer.
    AutoScrollStep();
  }
}

void TLexmira::ExtendLineSelection() {
  const std::int32_t oldLower = FSelStartNav->getVisibleLineNumber();
  const std::int32_t oldUpper = FSelStopNav->getVisibleLineNumber();
  const std::int32_t oldPos = FCaretNav->GetPos(), oldLength = FSelLength;
  const std::int32_t line = FMouseNav->getVisibleLineNumber();
  if (line < lineSelAnchor_) {
    SelectFromAnchor(NextLineStart(lineSelAnchor_), *FMouseNav);
  } else if (line > lineSelAnchor_) {
    // This must come before scratch1_ is set, because NextLineStart moves scratch1_.
    scratch2_->SetPos(NextLineStart(line));
    scratch1_->setVisibleLineNumber(lineSelAnchor_);
    SelectFromAnchor(scratch1_->GetPos(), *scratch2_);
  } else {
    SelectFromAnchor(NextLineStart(line), *FMouseNav);
  }
  if (FCaretNav->GetPos() == oldPos && FSelLength == oldLength) return;
  InvalidateLines(std::min(oldLower, FSelStartNav->getVisibleLineNumber()),
                  std::max(oldUpper, FSelStopNav->getVisibleLineNumber()), false);
  UpdateCaret(false);
}

void TLexmira::ExtendWordSelection() {
  const std::int32_t oldLower = FSelStartNav->getVisibleLineNumber();
  const std::int32_t oldUpper = FSelStopNav->getVisibleLineNumber();
  // The fixed end switches sides so that the double-clicked word stays selected. For a word at 10
  // to 14 pressed at 12, a mouse at 20 selects from 10 and a mouse at 5 selects back from 14.
  const bool forward = FMouseNav->GetPos() >= wordDragAnchor_;
  SelectFromAnchor(forward ? wordStart_ : wordEnd_, *FMouseNav);
  SelectWords(forward);
  InvalidateLines(std::min(oldLower, FSelStartNav->getVisibleLineNumber()),
                  std::max(oldUpper, FSelStopNav->getVisibleLineNumber()), false);
  UpdateCaret(false);
}

void TLexmira::ExtendSelectionToMouse(int x) {
  const std::string extra = FColumnBlock ? SpacesFor(x - FMouseNav->GetDisplayX()) : std::string();
  if (FMouseNav->GetPos() != FCaretNav->GetPos() || extra != FExtraSpaces) {
    const std::int32_t oldLine = FCaretNav->getVisibleLineNumber();
    // A block is invalidated before and after the change, since a shrinking one leaves lines that
    // the new block no longer covers.
    if (FColumnBlock) InvalidateSelection();
    // The sum is the fixed end of the selection, as set up by SelectFromAnchor.
    SelectFromAnchor(FCaretNav->GetPos() + FSelLength, *FMouseNav);
    FExtraSpaces = extra;
    if (FColumnBlock) {
      InvalidateSelection();
    } else {
      InvalidateLines(std::min(oldLine, FCaretNav->getVisibleLineNumber()),
                      std::max(oldLine, FCaretNav->getVisibleLineNumber()), false);
    }
  }
  if (FCaretNav->GetPos() != lastReportedPos_ || FExtraSpaces != lastReportedSpaces_) {
    UpdateCaret(false);
    // The column is counted from the left edge of the text: caretX_ 90, DisplayLeft 40, margin 10
    // and width 8 give column 15.
    if (FColumnBlock) FBlockCol2 = (caretX_ + DisplayLeft() - LeftMargin()) / std::max(layout_.avgCharWidth, 1);
  }
}

void TLexmira::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Runs first so that wordDrag_ is already set below, where it keeps the press from replacing the
  // selected words.
  if (button == mbLeft && (shift & ssDouble)) DblClick();
  TCustomControl::MouseDown(button, shift, x, y);
  // A press may come without a move before it: the mouse position is taken from the press.
  if (!buttonDown_ && FUpdateCount < 1 && PlaceMouseNav(x, y)) HoverFeedback(x);
  if (button == mbLeft) {
    FColumnBlock = false;
    // Also set for a DisplayOnly memo, because MouseUp compares against it to recognise a click
    // without movement.
    wordDragAnchor_ = FMouseNav->GetPos();
    FDesiredX = kNoDesiredX;
    if (!DisplayOnly) {
      buttonDown_ = true;
      if (!wordDrag_) {
        FExtraSpaces.clear();
        // The selection is left alone here, as it is the text about to be dragged.
        if (overSelection_ && !ReadOnly) {
          StartTextDrag();
        } else {
          InvalidateSelection();
          if (lineSelAnchor_ >= 0) {
            PressInMargin();
          } else {
            PressInText(shift, x, y);
          }
          StartNewUndoRecord();
          UpdateCaret(false);
          if (FColumnBlock) {
            FBlockCol1 = FBlockCol2 = (caretX_ + DisplayLeft() - LeftMargin()) / std::max(layout_.avgCharWidth, 1);
          }
        }
      }
    }
  }
  if (!Focused()) SetFocus();
  if (OnAfterMouseDown) OnAfterMouseDown(this, button, shift, x, y);
}

void TLexmira::StartTextDrag() {
  dragging_ = true;
  dragOutside_ = false;
  // The caret now follows the mouse and marks the drop point, while FSelStartNav and FSelStopNav
  // keep the selection. EndTextDrag must point FCaretNav back at one of them.
  FCaretNav = FMouseNav.get();
  ShowCursor(crDrag);
  UpdateCaret(true);
}

void TLexmira::PressInMargin() {
  const std::int32_t line = FMouseNav->getVisibleLineNumber();
  const std::int32_t end = NextLineStart(line);
  setSelStart(FMouseNav->GetPos());
  setSelLength(end - FMouseNav->GetPos());
  InvalidateLines(line, line, false);
}

void TLexmira::PressInText(TShiftState shift, int x, int y) {
  if (!(shift & ssShift)) ResizeSelection(0);
  // The shift state must be exactly Alt with the left button; a further key such as Ctrl makes
  // this an ordinary press.
  const bool column = shift == (ssAlt | ssLeft) && (Options & lxoBlockSelection) && !formatSetup_.wordWrap;
  TLexmNavigator& nav = *scratch2_;
  const std::int64_t docY = std::int64_t{std::max(y, 0)} + topOrigin_;
  if (std::int64_t{y} + topOrigin_ < TextHeight()) {
    nav.setVisibleLineNumber(static_cast<std::int32_t>(docY / std::max(lineHeight_, 1)));
    nav.SetDisplayX(x);
  } else {
    nav.SetPos(GetTextLen());
  }
  if ((Options & lxoKeepColumnPos) || column) {
    const ParInfo* par = nav.GetPar();
    const std::int32_t offset = nav.GetOffset();
    // Blanks are added just where no character fills the spot: past the paragraph's end or on a
    // tab. A press at x = 100 with the text ending at 60 and a width of 8 gives five.
    if (offset >= GetParLength(par) || par->text[offset] == '\t') FExtraSpaces = SpacesFor(x - nav.GetDisplayX());
  }
  if (shift & ssShift) {
    const std::int32_t oldLine = FCaretNav->getVisibleLineNumber();
    SelectFromAnchor(FCaretNav->GetPos() + FSelLength, nav);
    const std::int32_t newLine = FCaretNav->getVisibleLineNumber();
    InvalidateLines(std::min(oldLine, newLine), std::max(oldLine, newLine), false);
  } else {
    FSelStartNav->Assign(nav);
    FSelStopNav->Assign(nav);
    FCaretNav = FSelStartNav.get();
  }
  FColumnBlock = column;
}

void TLexmira::DblClick() {
  if (!DisplayOnly) {
    wordDrag_ = true;
    SelectWords(true);
    // Both ends are kept because ExtendWordSelection anchors at one or the other, depending on
    // direction.
    wordStart_ = FSelStartNav->GetPos();
    wordEnd_ = FSelStopNav->GetPos();
    InvalidateLines(FSelStartNav->getVisibleLineNumber(), FSelStopNav->getVisibleLineNumber(), false);
    UpdateCaret(false);
  }
  if (OnDblClick) OnDblClick(this);
}

void TLexmira::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (wordDrag_) {
    FExtraSpaces.clear();
    UpdateCaret(false);
  }
  buttonDown_ = wordDrag_ = false;
  StopAutoScroll();
  if (button == mbRight && overSelection_) {
    overSelection_ = false;
    RestoreCursor();
  }
  lastMousePoint = {x, y};
  if (dragging_) {
    EndTextDrag(shift);
    // buttonDown_ is already false, so this move goes to HoverFeedback and sets the cursor for the
    // place of the drop.
    MouseMove(shift, x, y);
  } else if (FMouseNav->GetPos() == wordDragAnchor_ || button == mbRight) {
    ClickContext(button);
  }
  TCustomControl::MouseUp(button, shift, x, y);
  if (button == mbLeft && !DisplayOnly) ScrollInView();
}

void TLexmira::EndTextDrag(TShiftState shift) {
  dragging_ = false;
  RestoreCursor();
  InvalidateSelection();
  // The sign of FSelLength tells which end held the caret before the drag.
  FCaretNav = FSelLength > 0 ? FSelStartNav.get() : FSelStopNav.get();
  if (!dragOutside_) {
    const std::int32_t drop = FMouseNav->GetPos();
    // A drop inside the selection moves no text and just places the caret.
    if (drop < FSelStartNav->GetPos() || drop >= FSelStopNav->GetPos()) {
      // The text must be fetched before the selection is emptied or deleted below.
      const std::string text = getSelText();
      UpdateBracket bracket(*this);
      if (shift & ssCtrl) {
        // For a copy the selection is collapsed, so that the original text is not deleted.
        setSelLength(0);
      } else {
        setSelText("");
      }
      // The position is read again instead of using drop, since the deletion may have shifted it:
      // text from 5 to 10 dropped at 20 belongs at 15 afterwards. This relies on FMouseNav
      // following edits, as does the length taken after the insertion.
      setSelStart(FMouseNav->GetPos());
      setSelText(text);
      setSelLength(FMouseNav->GetPos() - getSelStart());
    } else {
      setSelStart(drop);
    }
  }
  UpdateCaret(true);
  ScrollInView();
  overSelection_ = false;
}

void TLexmira::ClickContext(TMouseButton button) {
  if (FMouseNav->GetPos() >= GetTextLen()) return;
  const std::int32_t context = FMouseNav->GetContext();
  if (context == 0) return;
  LastContext = context;
  DoNotify(&NotifyList, lxEvent(button == mbRight ? lxeRightContext : lxeContext));
  if (!OnContext) return;
  scratch1_->Assign(*FMouseNav);
  scratch1_->BackToDyn(0);
  scratch2_->Assign(*FMouseNav);
  // When no further attribute change is found, the range reaches to the end of the text.
  const std::int32_t stop = scratch2_->ForwardToDyn(GetTextLen()) ? scratch2_->GetPos() : GetTextLen();
  OnContext(this, context, scratch1_->GetPos(), stop);
}

// Sends the step through WndProc, the same way as a scroll bar message.
void TLexmira::ScrollBy(UINT message, WORD code) {
  TMessage m{message, code, 0, 0};
  WndProc(m);
}

void TLexmira::AutoScrollStep() {
  if (!autoScrollTimer_) {
    autoScrollTimer_ = std::make_unique<TTimer>(nullptr);
    autoScrollTimer_->SetEnabled(false);
    autoScrollTimer_->OnTimer = [this](TObject*) { AutoScrollStep(); };
  }
  const TMouseScrollType direction = scrollDirection_;
  if (direction == msNoScroll) return;
  // Never closer than the distance that keeps the direction, so that the step keeps going.
  const int beyond = std::max(kLevelPixels * scrollLevel_, 1);
  TPoint point = lastMousePoint;
  switch (direction) {
    case msUp:
      ScrollBy(WM_VSCROLL, SB_LINEUP);
      // At least 4, because DragMouseMove scrolls up from y < -3 on.
      point.y = -std::max(beyond, 4);
      break;
    case msDown:
      ScrollBy(WM_VSCROLL, SB_LINEDOWN);
      point.y = ClientHeight() + beyond;
      break;
    case msLeft:
      if (DisplayLeft() > 0) ScrollBy(WM_HSCROLL, SB_LINELEFT);
      point.x = -beyond;
      break;
    case msRight:
      if (DisplayLeft() < WidestLine() - ClientWidth()) ScrollBy(WM_HSCROLL, SB_LINERIGHT);
      point.x = ClientWidth() + beyond;
      break;
    case msNoScroll: break;
  }
  // The interval is set anew at each step, so the speed follows the mouse. The timer must be
  // enabled before MouseMove, which may find nothing left to scroll and stop it.
  autoScrollTimer_->SetInterval(AutoScrollInterval(scrollLevel_));
  autoScrollTimer_->SetEnabled(true);
  MouseMove(ssLeft, point.x, point.y);
}

void TLexmira::StopAutoScroll() {
  scrollDirection_ = msNoScroll;
  if (autoScrollTimer_) autoScrollTimer_->SetEnabled(false);
}

bool TLexmira::DoMouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
  // A negative factor means that the desktop setting decides.
  std::int32_t perNotch = MouseWheelFactor;
  if (perNotch < 0) {
    UINT lines = 0;
    if (!SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) {
      perNotch = kDefaultWheelLines;
    } else if (lines == WHEEL_PAGESCROLL) {
      // Two lines of the old page stay in view for orientation, and at least one line is scrolled.
      perNotch = std::max(1, VisibleLineCount() - 2);
    } else {
      perNotch = static_cast<std::int32_t>(std::min<UINT>(lines, INT32_MAX));
    }
  }
  // The sum is taken wide and whole notches are taken out at once, so that a huge factor
  // neither overflows nor loops for long.
  const std::int64_t sum = std::int64_t{wheelAccumulator_} + std::int64_t{wheelDelta} * perNotch;
  // Division truncates toward zero, so the remainder keeps its sign: a delta of -50 at 3 lines
  // gives -150, which is one line down with -30 left over.
  const std::int64_t lines = sum / kNotch;
  wheelAccumulator_ = static_cast<std::int32_t>(sum - lines * kNotch);
  std::int64_t line = std::int64_t{FTopNav->getVisibleLineNumber()} - lines;
  line = std::max<std::int64_t>(
      std::min<std::int64_t>(line, std::int64_t{FParagraphs.VisibleLineCount} - VisibleLineCount() + 1), 0);
  std::int64_t origin = line * lineHeight_;
  if (!(Options & lxoNoFineScroll)) {
    // With fine scrolling the top need not fall on a line boundary, so the view ends 3 pixels past
    // the text.
    origin = std::min<std::int64_t>(origin, std::max<std::int64_t>(std::int64_t{TextHeight()} - ClientHeight() + 3, 0));
  }
  SetTopLeft(static_cast<std::int32_t>(origin), DisplayLeft(), 0);
  TCustomControl::DoMouseWheel(shift, wheelDelta, x, y);
  return true;
}

void TLexmira::DragKeyDown(WORD key) {
  if (key == VK_CONTROL) {
    // Changes the cursor alone; whether the text is copied depends on Ctrl at the release, in
    // EndTextDrag.
    if (!dragOutside_) ShowCursor(crLxDragCopy);
  } else if (key == VK_ESCAPE) {
    // With dragging_ cleared, the release no longer reaches EndTextDrag, so no text is moved.
    dragging_ = false;
    RestoreCursor();
    InvalidateSelection();
    setSelStart(FMouseNav->GetPos());
  }
}
