// The view position: pixel scrolling in both directions, smooth scrolling, the scroll bars
// and their messages, keeping the caret in view, and the reaction to a new size or line
// height.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "editor/control/Lexmira.h"
#include "editor/format/ParagraphFormat.h"
#include "platform/rtl/time/Clock.h"
#include "platform/ui/controls/Caret.h"

namespace {

// Scroll-bar ranges stay below this, so that 16-bit thumb positions reach every place.
constexpr std::int64_t kBarRange = 32760;
// A scroll that follows the previous one of key handling this soon is made at once: holding
// a key down does not animate every line.
constexpr DWORD kRepeatScrollMs = 200;
// Horizontal scrolling to the caret moves in steps of this many characters.
constexpr std::int32_t kHorizontalStepChars = 5;

bool FitsShort(std::int64_t d) { return d >= -32768 && d <= 32767; }

std::int64_t Sign(std::int64_t d) { return (d > 0) - (d < 0); }

// One step of an animated scroll along one axis: grown by a pixel so that every step
// moves, and never past what remains.
std::int64_t LimitStep(std::int64_t step, std::int64_t remaining) {
  if (remaining == 0) return 0;
  step += Sign(remaining);
  return std::abs(step) > std::abs(remaining) ? remaining : step;
}

}  // namespace

void TLexmira::ScrollPixels(std::int64_t dx, std::int64_t dy) {
  if (!FitsShort(dx) || !FitsShort(dy)) {
    Invalidate();
    return;
  }
  const TRect editArea{0, 0, EditWidth(), ClientHeight()};
  ScrollWindow(static_cast<int>(dx), static_cast<int>(dy), &editArea);
}

void TLexmira::SetTopLeft(std::int32_t top, std::int32_t left, std::int32_t time) {
  const std::int32_t oldTop = topOrigin_;
  const std::int32_t oldLeft = DisplayLeft();
  const std::int64_t dx = std::int64_t{oldLeft} - left;
  const std::int64_t dy = std::int64_t{oldTop} - top;
  TlxEvents events = 0;
  if (dx != 0) {
    events |= lxEvent(lxeHScroll);
    layout_.horzScroll = left;
    if (hasHBar_) SetScrollPos(SB_HORZ, left / hScrollUnit_, true);
  }
  if (dy != 0) {
    events |= lxEvent(lxeVScroll);
    topOrigin_ = top;
    PlaceTopNav();
    if (hasVBar_) SetScrollPos(SB_VERT, top / vScrollUnit_, true);
  }
  if (events == 0) return;
  const DWORD now = GetTickCount();
  const bool repeated = keyHandling_ && now - lastScrollTick_ <= kRepeatScrollMs;
  if (time == 0 || repeated) {
    ScrollPixels(dx, dy);
  } else {
    // Animated: back to the old place, then towards the new one in steps, each shown at once.
    topOrigin_ = oldTop;
    layout_.horzScroll = oldLeft;
    const DWORD start = GetTickCount();
    lastScrollTick_ = start + static_cast<DWORD>(std::abs(std::int64_t{time}));
    std::int64_t restX = dx;
    std::int64_t restY = dy;
    DWORD previous = start;
    while (restX != 0 || restY != 0) {
      while (GetTickCount() == previous) Sleep(1);
      const DWORD tick = GetTickCount();
      std::int64_t stepX = 0;
      std::int64_t stepY = 0;
      if (time < 0) {
        stepX = dx * (tick - previous) / -std::int64_t{time};
        stepY = dy * (tick - previous) / -std::int64_t{time};
      } else {
        stepX = std::int64_t{tick - start} * restX / (2 * std::int64_t{time});
        stepY = std::int64_t{tick - start} * restY / (2 * std::int64_t{time});
      }
      stepX = LimitStep(stepX, restX);
      stepY = LimitStep(stepY, restY);
      restX -= stepX;
      restY -= stepY;
      layout_.horzScroll = static_cast<std::int32_t>(layout_.horzScroll - stepX);
      topOrigin_ = static_cast<std::int32_t>(topOrigin_ - stepY);
      if (stepY != 0) PlaceTopNav();
      ScrollPixels(stepX, stepY);
      Update();
      previous = tick;
    }
  }
  if (keyHandling_) lastScrollTick_ = GetTickCount();
  caretX_ = static_cast<std::int32_t>(caretX_ + dx);
  caretY_ = static_cast<std::int32_t>(caretY_ + dy);
  if (Focused()) PlaceCaret();
  if (dx != 0 && OnHScroll) OnHScroll(this);
  if (dy != 0 && OnVScroll) OnVScroll(this);
  DoNotify(&NotifyList, events);
}

void TLexmira::PlaceCaret() {
  const bool pastEdge = formatSetup_.wordWrap && caretX_ >= EditWidth();
  placedCaret_ = TPoint{pastEdge ? EditWidth() - 1 : caretX_, caretY_};
  if (Focused() && !DisplayOnly) SetCaretPos(placedCaret_.x, placedCaret_.y);
}

void TLexmira::ScrollEvent(TObject* /*sender*/, int /*scrollCode*/, int& /*scrollPos*/) {
  Restore<bool> handling(keyHandling_);
  keyHandling_ = true;
  SetFocus();
}

void TLexmira::setTopLine(std::int32_t line) {
  FTopNav->SetLineNb(std::clamp(line, 0, std::max(FParagraphs.LineCount - 1, 0)));
  setTopOrigin(FTopNav->getVisibleLineNumber() * lineHeight_);
}

void TLexmira::ScrollInView() {
  if (FUpdateCount > 0) return;
  const std::int32_t caretPar = FCaretNav->GetParNb();
  FormatNow(caretPar, caretPar, false, false);
  if (!FCaretNav->getIsVisible()) {
    // Hidden by a collapsed attribute, a collapsed paragraph block, or both.
    UpdateBracket bracket(*this);
    FCaretNav->ExpandAllLevels();
    FParagraphs.CollapseExpandPar(caretPar, 0, INT32_MAX, false);
  }
  UpdateCaret(false);

  std::int32_t x = DisplayLeft();
  const bool noHorizontal = (formatSetup_.wordWrap && formatSetup_.columnWrap <= 0) ||
                            (formatSetup_.alignment != lxaLeft && DisplayLeft() == 0);
  if (noHorizontal) {
    x = 0;
  } else {
    const std::int32_t step = std::max(layout_.avgCharWidth, 1) * kHorizontalStepChars;
    if (caretX_ >= EditWidth()) {
      x += step * ((caretX_ - EditWidth()) / step + 1);
    } else if (caretX_ < 0) {
      x = std::max(x + step * (caretX_ / step - 1), 0);
    }
  }

  std::int32_t y = topOrigin_;
  const std::int32_t bottom = ClientHeight();
  if (caretY_ < 0) {
    y = FCaretNav->getVisibleLineNumber() * lineHeight_;
  } else if (caretY_ > bottom - lineHeight_ - 3) {
    const std::int32_t from = (ScrollTime == 0 || keyHandling_)
                                  ? std::max(0, caretPar - VisibleLineCount() - 1)
                                  : FTopNav->GetParNb();
    FormatNow(from, caretPar, false, false);
    const std::int32_t line = FCaretNav->getVisibleLineNumber();
    std::int32_t end = 0;
    if (Options & lxoNoFineScroll) {
      end = std::max(line - VisibleLineCount() + 2, 0) * lineHeight_;
    } else {
      end = (line + 1) * lineHeight_ - bottom + 1;
      if (line == FParagraphs.VisibleLineCount - 1) end += 2;
    }
    y = std::min(end, line * lineHeight_);
  }
  SetTopLeft(y, x, ScrollTime);
}

void TLexmira::setHScrollParams() {
  Restore<bool> guard(scrollGuard_);
  scrollGuard_ = true;
  const std::int64_t width = std::int64_t{WidestLine()} + LeftMargin() + RightMargin();
  hScrollUnit_ = static_cast<std::int32_t>(width / kBarRange + 1);
  const std::int64_t maxPos = std::max<std::int64_t>(0, (width - EditWidth()) / hScrollUnit_);
  if (hasHBar_) {
    const std::int32_t page = (EditWidth() - LeftMargin() - RightMargin()) / hScrollUnit_;
    std::int64_t maximum = maxPos + page - 1;
    if (formatSetup_.wordWrap && formatSetup_.columnWrap == 0) maximum = page - 1;
    if (!(Options & lxoAutoScrollBars)) ++maximum;
    if (formatSetup_.alignment != lxaLeft) maximum = page;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMax = static_cast<int>(maximum);
    info.nPage = static_cast<UINT>(std::max(page, 0));
    SetScrollInfo(SB_HORZ, info, false);
    if (maximum < page) setDisplayLeft(0);
  }
}

TLexmira::VBarRange TLexmira::VBarRangeFor(std::int64_t textHeight) const {
  const std::int64_t unit = textHeight / kBarRange + 1;
  VBarRange range;
  range.maximum = std::max<std::int64_t>(textHeight / unit, ClientHeight() - lineHeight_ - 1);
  range.page = static_cast<std::int32_t>((ClientHeight() - 3) / unit);
  if (range.maximum < ClientHeight() && !(Options & lxoAutoScrollBars)) ++range.maximum;
  return range;
}

bool TLexmira::VBarRange::Shows() const { return maximum > 0 && page <= maximum; }

bool TLexmira::FitsWithoutVBar() {
  const TParagraphsList& s = FParagraphs;
  if (!formatSetup_.BreaksAtViewWidth()) return false;
  const std::int32_t width = FormatWidth() + GetSystemMetrics(SM_CXVSCROLL);
  // Past this many lines the bar shows whatever the width.
  const std::int32_t most = ClientHeight() / std::max(lineHeight_, 1) + 1;
  // Each line broken beside the bar but the last of a paragraph is more than half full, and a
  // line without it holds at most wide / narrow times as much: a text this much taller needs
  // the bar anyway, and no huge word is measured to tell.
  const std::int64_t margins = formatSetup_.leftMargin + formatSetup_.rightMargin;
  const std::int64_t narrow = std::max<std::int64_t>(FormatWidth() - margins, 1);
  const std::int64_t wide = std::max<std::int64_t>(width - margins, 1);
  if (s.VisibleLineCount > 2 * (wide / narrow + 1) * (std::int64_t{most} + 1) + GetParCount()) return false;
  std::int32_t lines = 0;
  for (std::int32_t p = 0; p < GetParCount() && lines <= most; ++p) {
    if (s.ShownLineCount(p) == 0) continue;
    lines += CountLinesUpTo(formatSetup_, FParagraphs, Measure(), width, p, most - lines);
  }
  return lines <= most && !VBarRangeFor(std::int64_t{lines} * lineHeight_).Shows();
}

void TLexmira::setVScrollParams() {
  const std::int64_t height = std::int64_t{FParagraphs.VisibleLineCount} * lineHeight_;
  vScrollUnit_ = static_cast<std::int32_t>(height / kBarRange + 1);
  Restore<bool> guard(scrollGuard_);
  scrollGuard_ = true;
  bool needed = false;
  bool widened = false;
  if (hasVBar_) {
    VBarRange range = VBarRangeFor(height);
    const bool shown = ScrollBarVisible(SB_VERT);
    // Lines wrapped beside the bar may be more than the text makes without it: the bar stays
    // only when the text, wrapped for the whole width, needs it too, as it does in a memo that
    // gets the same text fresh.
    if (range.Shows() && shown && FitsWithoutVBar()) range = VBarRangeFor(0);
    const std::int64_t maximum = range.maximum;
    const std::int32_t page = range.page;
    needed = page < maximum;
    SCROLLINFO current;
    current.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(SB_VERT, current);
    if (current.nMax != maximum || static_cast<std::int64_t>(current.nPage) != page) {
      SCROLLINFO info;
      info.fMask = SIF_RANGE | SIF_PAGE;
      info.nMax = static_cast<int>(maximum);
      info.nPage = static_cast<UINT>(std::max(page, 0));
      SetScrollInfo(SB_VERT, info, true);
    }
    widened = shown && !ScrollBarVisible(SB_VERT);
  }
  // The first layout only takes the width: the text is formatted for it when shown.
  const bool first = editWidth_ < 0;
  const bool widthChanged = !first && editWidth_ != EditWidth();
  editWidth_ = EditWidth();
  if (widthChanged) {
    // Lines are drawn into the one-line surface first: it takes the new width, or the part
    // of each line beyond the old width would stay blank.
    if (FOffscreen) FOffscreen->SetSize(EditWidth(), std::max(lineHeight_, 1));
    SetupLayout();
    if (!formatSetup_.Unbroken()) {
      // Inside an update too: lines broken for the old width would otherwise pass for formatted.
      Reformat();
      Invalidate();
      // The bar went, the text fits the view: formatted at once, in every mode, so that lines
      // still counted as they broke beside the bar do not bring it back.
      if (widened && FUpdateCount == 0) FormatNow(0, GetParCount() - 1, false, false);
    }
    if (!needed || !ScrollBarVisible(SB_VERT)) setTopOrigin(0);
  }
}

void TLexmira::SyncScrollBars() {
  if (std::int64_t{FParagraphs.VisibleLineCount} * lineHeight_ > INT32_MAX) {
    // The text grew past the height whose line tops fit 32 bits: the lines get lower first
    // (which comes back here).
    setLineHeight(fixedLineHeight_);
    return;
  }
  // A bar that comes or goes takes or gives back the other's room: the vertical one is decided
  // again for the height the horizontal one leaves, and the horizontal one for the width the
  // vertical one leaves. Each bar is more needed the less room the other leaves, so they
  // settle within a few rounds.
  for (int round = 0; round < 3; ++round) {
    const bool horizontal = ScrollBarVisible(SB_HORZ);
    setVScrollParams();
    if (!hasHBar_) break;
    setHScrollParams();
    if (ScrollBarVisible(SB_HORZ) == horizontal) break;
  }
  if (hasVBar_) SetScrollPos(SB_VERT, topOrigin_ / vScrollUnit_, true);
  if (hasHBar_) SetScrollPos(SB_HORZ, DisplayLeft() / hScrollUnit_, true);
}

void TLexmira::setScrollBars(TScrollStyle bars) {
  hasHBar_ = bars == ssHorizontal || bars == ssBoth;
  hasVBar_ = bars == ssVertical || bars == ssBoth;
  if (!hasHBar_) ShowScrollBar(SB_HORZ, false);
  if (!hasVBar_) ShowScrollBar(SB_VERT, false);
  setHScrollParams();
  SyncScrollBars();
}

void TLexmira::SetBounds(int left, int top, int width, int height) {
  const std::int64_t textHeight = std::int64_t{FParagraphs.VisibleLineCount} * lineHeight_;
  const bool noSpaceBelow = topOrigin_ < textHeight - ClientHeight() + 5;
  TCustomControl::SetBounds(left, top, width, height);
  if (scrollGuard_) return;
  setHScrollParams();
  if (hasHBar_) SetScrollPos(SB_HORZ, DisplayLeft() / hScrollUnit_, true);
  SyncScrollBars();
  const std::int64_t limit = textHeight - ClientHeight() + 3;
  if (noSpaceBelow && limit < topOrigin_) {
    SetTopLeft(static_cast<std::int32_t>(std::max<std::int64_t>(0, limit)), DisplayLeft(), 0);
  }
}

void TLexmira::ScrollMessage(bool vertical, TMessage& message) {
  message.Result = 0;
  if (FUpdateCount > 0) return;
  Restore<bool> handling(keyHandling_);
  keyHandling_ = true;
  const WORD code = LOWORD(message.WParam);
  const int pos = HIWORD(message.WParam);
  if (vertical) {
    VerticalScroll(code, pos);
  } else {
    HorizontalScroll(code, pos);
  }
  Update();
}

void TLexmira::VerticalScroll(WORD code, int pos) {
  const std::int32_t top = FTopNav->getVisibleLineNumber();
  const std::int32_t total = FParagraphs.VisibleLineCount;
  const std::int32_t visible = VisibleLineCount();
  switch (code) {
    case SB_LINEUP:
      if (topOrigin_ <= 0) break;
      if (topOrigin_ % lineHeight_ != 0) {
        setTopLine(getTopLine());
      } else {
        setTopOrigin((top - 1) * lineHeight_);
      }
      break;
    case SB_LINEDOWN:
      if (top < total - 1 && top < total - visible + 2) setTopOrigin((top + 1) * lineHeight_);
      break;
    case SB_PAGEUP: {
      const std::int32_t target = std::max(top - visible + 2, 0);
      scratch2_->setVisibleLineNumber(target);
      FormatNow(scratch2_->GetParNb(), FTopNav->GetParNb() - 1, false, false);
      setTopOrigin(target * lineHeight_);
      break;
    }
    case SB_PAGEDOWN: {
      const std::int64_t last = std::max<std::int64_t>(0, std::int64_t{total} * lineHeight_ - ClientHeight() + 3);
      setTopOrigin(static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{lineHeight_} * (top + visible - 1), last)));
      break;
    }
    case SB_THUMBTRACK: {
      std::int64_t y = std::int64_t{pos} * vScrollUnit_;
      if (Options & lxoNoFineScroll) y = (y + lineHeight_ / 2) / lineHeight_ * lineHeight_;
      setTopOrigin(static_cast<std::int32_t>(y));
      break;
    }
    default: break;
  }
}

void TLexmira::HorizontalScroll(WORD code, int pos) {
  const std::int32_t width = ClientWidth();
  const std::int32_t left = DisplayLeft();
  switch (code) {
    case SB_LINELEFT: setDisplayLeft(std::max(left - width / 20 - 1, 0)); break;
    case SB_LINERIGHT: setDisplayLeft(left + width / 20 + 1); break;
    case SB_PAGELEFT: setDisplayLeft(std::max(left + width / 20 - width, 0)); break;
    case SB_PAGERIGHT: setDisplayLeft(left + width - width / 20); break;
    case SB_THUMBTRACK: SetTopLeft(topOrigin_, pos * hScrollUnit_, 0); break;
    default: break;
  }
}
