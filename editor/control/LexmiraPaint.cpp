// The memo paints itself one display line at a time into an off-screen bitmap one line
// high, which is then copied to the window, so that lines never flicker; the font metrics
// that place the lines are read whenever the font or the window changes.

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "editor/control/Lexmira.h"
#include "editor/control/WavyLine.h"
#include "editor/document/Columns.h"
#include "editor/format/FontAdvanceMeasure.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/GdiText.h"

namespace {

constexpr char kTabMarker[] = "\xBB";
constexpr char kReturnMarker[] = "\xB6";

bool IsColor(std::int32_t color) { return color != kNoColor && color != kNoColorAlt; }

// A selection end as an offset of the paragraph: -1 before it, INT32_MAX after it.
std::int32_t SelOffsetIn(std::int32_t pos, std::int32_t parStart, std::int32_t parLength) {
  if (pos < parStart) return -1;
  if (pos > parStart + parLength + 1) return INT32_MAX;
  return std::min(pos - parStart, parLength + 1);
}

}  // namespace

// What one display line is drawn from.
struct TLexmira::PaintLine {
  TCanvas* canvas;
  ParInfo* par;
  std::int32_t parLength;
  LineInfo line;
  bool lastOfPar;
  std::int32_t selA;  // selection in the paragraph's offsets; selA == selB for none
  std::int32_t selB;
  std::int32_t y;                 // the line's top in the client area
  bool screen;                    // painted into the window, not onto a foreign canvas
  std::int32_t blockX1 = INT32_MIN;  // a column block's edges on this line
  std::int32_t blockX2 = INT32_MIN;
};

void TLexmira::CreateHandle() {
  if (FOffscreen) return;
  FExtraSpaces.clear();
  FDesiredX = kNoDesiredX;
  MakeOffscreen();
}

void TLexmira::MakeOffscreen() {
  FOffscreen = std::make_unique<TBitmap>();
  FOffscreen->SetSize(EditWidth(), std::max(lineHeight_, 1));
  // The surface reads the metrics the control read without it. Only a run limit that came
  // out otherwise breaks lines elsewhere; all else that was formatted stays, so that the first
  // paint does not leave a whole large text to be formatted again by the first key.
  const std::int32_t maxRun = formatSetup_.maxRun;
  UpdateFontDependantFields();
  if (formatSetup_.maxRun != maxRun) Reformat();
}

void TLexmira::DestroyWindowHandle() { FOffscreen.reset(); }

void TLexmira::setLineHeight(std::int32_t value) {
  fixedLineHeight_ = std::clamp(value, 0, 65535);
  const std::int32_t old = lineHeight_;
  UpdateFontDependantFields();
  if (lineHeight_ == old) return;
  topOrigin_ = topOrigin_ % old + lineHeight_ * (topOrigin_ / old);
  PlaceTopNav();
  SyncScrollBars();
  Invalidate();
  ReapplyCaretWidth();
  UpdateCaret(false);
  if (OnVScroll) OnVScroll(this);
}

void TLexmira::UpdateFontDependantFields() {
  TCanvas& canvas = FOffscreen ? *FOffscreen->Canvas() : *Canvas();
  canvas.Font = InTextCharset(MemoFont);
  fontCodePage_ = TextCodePage();
  TEXTMETRIC tm;
  GetTextMetrics(canvas.Handle(), &tm);
  std::int64_t height = fixedLineHeight_ > 0 ? fixedLineHeight_ : tm.tmHeight + 1;
  // Line tops, down to the end of the text, must stay in 32 bits however many lines it has.
  height = std::min<std::int64_t>(height, INT32_MAX / std::max(FParagraphs.VisibleLineCount, 1));
  lineHeight_ = static_cast<std::int32_t>(std::max<std::int64_t>(height, 1));
  const std::int32_t gap = lineHeight_ - tm.tmHeight + 1;
  baseline_ = lineHeight_ - tm.tmDescent - gap / 2;
  const std::int32_t lowest = tm.tmHeight - tm.tmInternalLeading - tm.tmDescent;
  if (baseline_ < lowest) {
    baseline_ = lineHeight_ - tm.tmInternalLeading;
    if (baseline_ < lowest) baseline_ = lineHeight_;
  }
  textBottom_ = baseline_ + tm.tmDescent;
  if (FOffscreen) FOffscreen->SetSize(EditWidth(), lineHeight_);
  // A font wider than the call limit would stall the run arithmetic: the limit stays at least 1.
  formatSetup_.maxRun = std::max(16384 / std::max(tm.tmMaxCharWidth, 1), 1);
  SetupLayout();
}

void TLexmira::FontChanged() {
  if (dynamic_cast<TFontAdvanceMeasure*>(measure_.get())) measure_.reset();
  UpdateFontDependantFields();
  // Offsets in pixels of the old font would cut the top line anywhere: the view starts over.
  SetTopLeft(0, 0, 0);
  // Lines broken in the old font's widths stand wrong whether they were shown yet or not: the
  // first paint keeps what was formatted.
  Reformat();
  // The text has the line height of the new font, and the widths: the bars are decided for
  // them whether or not a paragraph came out with other lines.
  SyncScrollBars();
  if (HandleAllocated()) {
    ReapplyCaretWidth();
    UpdateCaret(false);
  }
  DoNotify(&NotifyList, lxEvent(lxeFontChanged));
}

void TLexmira::CharsetChanged() {
  // The same bytes read in another code page are other characters, of other widths.
  if (TextCodePage() != fontCodePage_) FontChanged();
}

int TLexmira::TextCodePage() const { return CharsetCodePage(FontCharset()); }

TFont TLexmira::InTextCharset(TFont font) const {
  font.Charset = FontCharset();
  return font;
}

void TLexmira::SetupFont(TFont& font, TLexmFontStyles style) {
  // Assigned in place, not through InTextCharset's copy: every run of a painted line sets up
  // its font, and the canvas's font keeps the room its name needs.
  font = (style & lxfsAltFont) ? AltFont : MemoFont;
  font.Charset = FontCharset();
  font.Style = style & 0x0F;
}

void TLexmira::InvalidateLines(std::int32_t fromLine, std::int32_t toLine, bool /*erase*/) {
  const std::int64_t top = std::int64_t{std::min(fromLine, toLine)} * lineHeight_ - topOrigin_;
  const std::int64_t bottom = (std::int64_t{std::max(fromLine, toLine)} + 1) * lineHeight_ - topOrigin_;
  if (bottom <= 0 || top >= ClientHeight()) return;
  InvalidateRect(Rect(0, static_cast<int>(std::max<std::int64_t>(top, 0)), EditWidth(),
                      static_cast<int>(std::min<std::int64_t>(ClientHeight(), bottom))));
}

void TLexmira::InvalidateParagraphs(std::int32_t firstPar, std::int32_t lastPar) {
  const std::int32_t lastShown = FParagraphs.ShownLineCount(lastPar) - 1;
  InvalidateLines(FParagraphs.getParPointers(firstPar)->firstLine,
                  FParagraphs.getParPointers(lastPar)->firstLine + std::max(lastShown, 0), false);
}

void TLexmira::Paint() {
  // The surface comes with the first paint; the caret's state of the moment stays as it is.
  if (!FOffscreen) MakeOffscreen();
  PaintLines(*Canvas(), UpdateRect());
}

void TLexmira::PaintLines(TCanvas& target, const TRect& clip) {
  if (FUpdateCount > 0 || clip.Bottom <= clip.Top) return;
  const std::int32_t lh = lineHeight_;
  const std::int32_t first = std::max((topOrigin_ + clip.Top) / lh, 0);
  const std::int32_t last = std::max((clip.Bottom + topOrigin_ - 1) / lh, 0);
  ParseStartStopNow(FTopNav->GetParNb());
  // Only the paragraphs in the paint rectangle are formatted here; the rest is left to the
  // modification and background steps.
  bool caretFormatted = false;
  for (std::int32_t p = FTopNav->GetParNb(); p < GetParCount(); ++p) {
    ParInfo* par = FParagraphs.getParPointers(p);
    if (par->firstLine > last) break;
    if (par->state & lxpHidden) continue;
    if (!(par->state & lxpFormatted)) {
      FormatNow(p, p, false, false);
      caretFormatted = caretFormatted || p == FCaretNav->GetParNb();
    }
  }
  const bool picture = UsesBackgroundPicture();
  if (first == 0 && topOrigin_ < 0 && clip.Top < -topOrigin_) {
    BackgroundFill(target, Rect(0, clip.Top, EditWidth(), -topOrigin_), picture, clip.Top, Color());
  }
  const std::int32_t drawn =
      RenderLines(first, last, target, {0, first * lh - topOrigin_}, static_cast<float>(lh), true);
  const std::int32_t y = (first + drawn) * lh - topOrigin_;
  if (y < clip.Bottom) {
    const std::int32_t from = std::max(y, clip.Top);
    BackgroundFill(target, Rect(0, from, EditWidth(), clip.Bottom), picture, from, Color());
  }
  // Lines are painted whole, in the full width: the margin lines go over all that was painted,
  // not only over the clip.
  PaintMarginLines(target, Rect(0, std::min(first * lh - topOrigin_, clip.Top), EditWidth(), std::max(y, clip.Bottom)));
  if (caretFormatted) UpdateCaret(false);
}

void TLexmira::PaintMarginLines(TCanvas& target, const TRect& clip) {
  const std::int64_t y = EndOfTextMark.Width / 2 + std::int64_t{FParagraphs.VisibleLineCount} * lineHeight_ - topOrigin_;
  if (EndOfTextMark.Color != -1 && y >= clip.Top - EndOfTextMark.Width && y <= clip.Bottom + EndOfTextMark.Width) {
    target.Pen = EndOfTextMark;
    target.MoveTo(0, static_cast<int>(y));
    target.LineTo(clip.Right, static_cast<int>(y));
  }
  if (RightLinePos != 0) {
    const std::int64_t x = RightLinePos < 0
                               ? std::int64_t{LeftMargin()} - DisplayLeft() - RightLinePos
                               : std::int64_t{RightLinePos} * CharWidth() + LeftMargin() - DisplayLeft();
    if (x >= clip.Left - RightLinePen.Width && x <= clip.Right + RightLinePen.Width) {
      target.Pen = RightLinePen;
      target.MoveTo(static_cast<int>(x), 0);
      target.LineTo(static_cast<int>(x), clip.Bottom);
    }
  }
}

void TLexmira::BackgroundFill(TCanvas& canvas, const TRect& rect, bool usePicture, std::int32_t y, TColor color) {
  TBitmap& picture = *BackgroundBmp.Bitmap();
  if (!usePicture || picture.Empty()) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = color;
    canvas.FillRect(rect);
    return;
  }
  // The tiles are laid from the document's origin, so that they scroll with the text.
  const std::int32_t width = picture.Width();
  const std::int32_t height = picture.Height();
  const auto wrap = [](std::int64_t v, std::int32_t m) { return static_cast<std::int32_t>(((v % m) + m) % m); };
  std::int32_t row = wrap(std::int64_t{y} + topOrigin_, height);
  for (std::int32_t ty = rect.Top; ty < rect.Bottom; row = 0) {
    const std::int32_t h = std::min(height - row, rect.Bottom - ty);
    std::int32_t col = wrap(DisplayLeft(), width);
    for (std::int32_t tx = rect.Left; tx < rect.Right; col = 0) {
      const std::int32_t w = std::min(width - col, rect.Right - tx);
      BitBlt(canvas.Handle(), tx, ty, w, h, picture.Canvas()->Handle(), col, row, SRCCOPY);
      tx += w;
    }
    ty += h;
  }
}

void TLexmira::RefreshDisplay() {
  if (!HandleAllocated()) return;
  const std::int32_t lastTop = std::max(FParagraphs.VisibleLineCount - VisibleLineCount() + 1, 0);
  if (FTopNav->getVisibleLineNumber() > lastTop) setTopOrigin(lastTop * lineHeight_);
  Invalidate();
  Update();
  UpdateCaret(false);
}

void TLexmira::DrawLines(std::int32_t firstLine, std::int32_t lastLine, TCanvas& canvas, TPoint origin,
                         float linePitch) {
  if (!FOffscreen) CreateHandle();
  RenderLines(firstLine, lastLine, canvas, origin, linePitch, false);
}

std::int32_t TLexmira::RenderLines(std::int32_t first, std::int32_t last, TCanvas& target, TPoint origin,
                                   float pitch, bool screen) {
  TCanvas& line = *FOffscreen->Canvas();
  SetTextAlign(line.Handle(), TA_BASELINE | TA_UPDATECP);
  const bool showSel = SelectionShown();
  const std::int32_t lower = FSelStartNav->GetPos();
  const std::int32_t upper = FSelStopNav->GetPos();
  std::int32_t p = -1;
  std::int32_t k = 0;
  if (first >= 0 && first < FParagraphs.VisibleLineCount) {
    scratch1_->setVisibleLineNumber(first);
    p = scratch1_->GetParNb();
    k = scratch1_->GetParLine();
  }
  TLinesList lines;
  std::int32_t n = first;
  for (; n <= last && p >= 0 && p < GetParCount(); ++n) {
    ParInfo* par = FParagraphs.getParPointers(p);
    lines.SetPar(par);
    const std::int32_t parLength = GetParLength(par);
    const auto top = static_cast<int>(std::lround(origin.y + static_cast<double>(n - first) * pitch));
    PaintLine pl{&line, par, parLength, lines.GetItem(k), k + 1 >= lines.GetCount(), 0, 0, top, screen};
    if (showSel && !FColumnBlock) {
      pl.selA = SelOffsetIn(lower, par->absOffset, parLength);
      pl.selB = SelOffsetIn(upper, par->absOffset, parLength);
    } else if (showSel && p >= FSelStartNav->GetParNb() && p <= FSelStopNav->GetParNb()) {
      // A column block covers the same columns on every line, text or not.
      const std::int32_t col1 = std::min(FBlockCol1, FBlockCol2);
      const std::int32_t col2 = std::max(FBlockCol1, FBlockCol2);
      const bool codesOff = FParagraphs.StaticFormat;
      pl.selA = ColToOffset(par, col1, formatSetup_.tabStops, codesOff);
      pl.selB = ColToOffset(par, col2, formatSetup_.tabStops, codesOff);
      const std::int32_t x0 = formatSetup_.leftMargin - layout_.horzScroll;
      pl.blockX1 = col1 * CharWidth() + x0;
      pl.blockX2 = col2 * CharWidth() + x0;
    }
    DrawLine(pl);
    if (screen && heldHandler_) {
      heldHandler_->PaintLine(this, line.Handle(), pl.line, par, lineHeight_, layout_.horzScroll);
    }
    BitBlt(target.Handle(), origin.x, top, EditWidth(), lineHeight_, line.Handle(), 0, 0, SRCCOPY);
    if (++k >= FParagraphs.ShownLineCount(p)) {
      k = 0;
      do ++p;
      while (p < GetParCount() && (FParagraphs.getParPointers(p)->state & lxpHidden));
    }
  }
  return n - first;
}

void TLexmira::DrawLine(PaintLine& pl) {
  TCanvas& c = *pl.canvas;
  const HDC dc = c.Handle();
  const ParInfo* par = pl.par;
  const LineInfo& line = pl.line;
  const std::int32_t parFore = lxsGetParForegnd(par);
  const std::int32_t parBack = lxsGetParBackgnd(par);
  const std::int32_t displayLeft = layout_.horzScroll;
  const std::int32_t editWidth = EditWidth();
  // The picture shows through only where a paragraph has no background of its own.
  BackgroundFill(c, Rect(0, 0, editWidth, lineHeight_), pl.screen && !IsColor(parBack) && UsesBackgroundPicture(),
                 pl.y, IsColor(parBack) ? parBack : Color());

  std::int32_t left = formatSetup_.leftMargin - displayLeft;
  const std::int32_t right = editWidth - formatSetup_.rightMargin - displayLeft;
  const bool stretched = layout_.justified && line.stretchFrom < line.stop;
  if (!stretched && formatSetup_.alignment == lxaRight) left = right - line.width;
  if (!stretched && formatSetup_.alignment == lxaCenter) left = (left + right - line.width) / 2;
  if (layout_.justified && line.stretchFrom == line.start && line.stretchBlanks > 0) {
    SetTextJustification(dc, editWidth - formatSetup_.leftMargin - formatSetup_.rightMargin - line.width,
                         line.stretchBlanks);
  } else {
    SetTextJustification(dc, 0, 0);
  }
  MoveToEx(dc, left, baseline_, nullptr);

  const char* text = par->text ? par->text : "";
  const bool staticFormat = FParagraphs.StaticFormat;
  TLexmFontStyles codeStyle = staticFormat ? line.startStyle : 0;
  const DynInfoRec* dyn = GetStartDynAttrib(par);
  const TDynInfoArray* dyns = GetDynArray(const_cast<ParInfo*>(par));
  std::size_t nextDyn = 0;
  const bool windowsColors = (Options & lxoWindowsSelColors) != 0;
  const bool block = pl.blockX1 != INT32_MIN;
  // A selection that starts where a line breaks shows from the next line on: the blanks this
  // line hangs past its text are not its own.
  const bool hasSel =
      (pl.selA != pl.selB && (pl.lastOfPar || pl.selA < line.stop)) || (block && pl.blockX1 != pl.blockX2);
  std::int32_t x1 = INT32_MIN;  // inverted range of the line
  std::int32_t x2 = INT32_MIN;
  if (hasSel && pl.selA < line.start) x1 = left;
  if (block) {
    x1 = pl.blockX1;
    x2 = pl.blockX2;
    if (windowsColors && hasSel) {
      c.Brush.Color = SelBackColor;
      c.FillRect(Rect(std::max(x1, -32768), 0, std::min(x2, 32767), lineHeight_));
    }
  }
  // The wavy underline of a run is drawn once the run ends, from where it started.
  const std::int32_t wavyStep = SpecUnderline.Width * 3 / 2 + 1;
  const std::int32_t wavyY = std::min(textBottom_, lineHeight_ - wavyStep - 1);
  std::int32_t wavyFrom = INT32_MIN;
  const auto finishWavy = [&] {
    if (wavyFrom == INT32_MIN) return;
    const TPen pen = c.Pen;
    c.Pen = SpecUnderline;
    WavyLine(c, wavyFrom, c.PenPos.x, wavyY, wavyStep);
    c.Pen = pen;
    wavyFrom = INT32_MIN;
  };

  std::int32_t stop = line.stop;
  if (layout_.wordWrap && !pl.lastOfPar && !(ShowNonPrintChars & lxNPSpace)) {
    while (stop > line.start && text[stop - 1] == ' ') --stop;
  }
  const auto selected = [&](std::int32_t pos) { return hasSel && pos >= pl.selA && pos < pl.selB; };
  const auto applyState = [&](std::int32_t pos) {
    while (dyns && nextDyn < dyns->size() && (*dyns)[nextDyn].offset <= pos) dyn = &(*dyns)[nextDyn++];
    const TLexmFontStyles style = AttrToExtFontStyles(codeStyle, dyn->style, layout_.fontStyle);
    if (!(style & lxfsSpecUnderline)) {
      finishWavy();
    } else if (wavyFrom == INT32_MIN) {
      wavyFrom = c.PenPos.x;
    }
    SetupFont(c.Font, style);
    TColor fore = IsColor(parFore) ? parFore : MemoFont.Color;
    std::int32_t back = kNoColor;
    if (style & lxfsHighlight) {
      fore = HighlightColor;
      back = HighlightBackgnd;
    }
    if ((dyn->style & kDynOwnsAttributes) && (dyn->foreground != 0 || dyn->background != 0)) {
      if (!IsColor(parFore) && IsColor(dyn->foreground)) fore = dyn->foreground;
      if ((!(Options & lxoKeepParBackgnd) || !IsColor(parBack)) && IsColor(dyn->background)) back = dyn->background;
    }
    if (windowsColors && selected(pos)) {
      fore = SelTextColor;
      back = kNoColor;
    }
    c.Font.Color = fore;
    c.Brush.Style = IsColor(back) ? bsSolid : bsClear;
    if (IsColor(back)) c.Brush.Color = back;
  };
  // The selection's background from the pen to toX, where the character at pos is selected;
  // a column block has been filled whole. Everything drawn fills only from the pen to where
  // its own output moves the pen, so that what follows meets it without a gap.
  const auto selBackground = [&](std::int32_t pos, std::int32_t toX) {
    if (!windowsColors || block || !selected(pos)) return;
    const TBrushStyle style = c.Brush.Style;
    const TColor color = c.Brush.Color;
    c.Brush.Style = bsSolid;
    c.Brush.Color = SelBackColor;
    c.FillRect(Rect(c.PenPos.x, 0, toX, lineHeight_));
    c.Brush.Style = style;
    c.Brush.Color = color;
  };
  // Text drawn for the character at pos, on the selection's background when it is selected.
  const auto drawText = [&](std::int32_t pos, const char* chars, std::int32_t n) {
    if (windowsColors) {
      SIZE size;
      GetTextExtentPoint32(dc, chars, n, &size);
      selBackground(pos, c.PenPos.x + size.cx);
    }
    TextOut(dc, 0, 0, chars, n);
  };
  const auto markSel = [&](std::int32_t pos) {
    if (!hasSel || block) return;
    if (pos == pl.selA) x1 = c.PenPos.x;
    if (pos == pl.selB) x2 = c.PenPos.x;
  };

  // Only the visible stretch of a long line is walked glyph by glyph: the pen resumes at the
  // last mark well left of the window and stops well right of it, the margin being more than
  // any glyph reaches past its pen position.
  const std::int32_t inkMargin = std::max(4096, 4 * lineHeight_);
  std::int32_t pos = line.start;
  std::vector<TLexmWidthMark>* marks = nullptr;
  std::int32_t nextMark = INT32_MAX;
  if (!(layout_.justified && line.stretchBlanks > 0) && stop - line.start > TLexmWidthMarks::kStride) {
    marks = &navList_.PenMarks().Of({par, par->absOffset, line.start, line.startStyle, staticFormat, layout_.generation});
    const auto leftOfWindow = [&](std::int32_t offset, std::int32_t width) {
      return offset <= stop && left + width <= -inkMargin;
    };
    const auto after = std::partition_point(marks->begin(), marks->end(), [&](const TLexmWidthMark& mark) {
      return leftOfWindow(mark.offset, mark.width);
    });
    std::optional<TLexmWidthMark> resumeAt;
    if (after != marks->begin() &&
        ((after - 1)->passedDyns == 0 || (dyns && (after - 1)->passedDyns <= dyns->size()))) {
      resumeAt = *(after - 1);
    }
    // The formatter's marks of an unbroken line reach where no paint has been yet.
    if (const std::vector<FormatMark>* kept = FormatMarksOf(layout_, par, line)) {
      const auto past = std::partition_point(kept->begin(), kept->end(), [&](const FormatMark& mark) {
        return leftOfWindow(mark.offset, mark.width);
      });
      if (past != kept->begin() && (!resumeAt || (past - 1)->offset > resumeAt->offset)) {
        resumeAt = TLexmWidthMark{(past - 1)->offset, (past - 1)->width, (past - 1)->codeStyle, 0, 0};
      }
    }
    if (resumeAt) {
      const TLexmWidthMark& mark = *resumeAt;
      const TLexmFontStyles styleThere = AttrToExtFontStyles(
          mark.codeStyle, (mark.passedDyns > 0 ? (*dyns)[mark.passedDyns - 1] : *dyn).style,
          layout_.fontStyle);
      // A wavy run already under way starts, drawn whole, where the drawing calls clip it.
      if (!(styleThere & lxfsSpecUnderline) || left + mark.width <= -32768) {
        pos = mark.offset;
        codeStyle = mark.codeStyle;
        nextDyn = mark.passedDyns;
        if (nextDyn > 0) dyn = &(*dyns)[nextDyn - 1];
        c.PenPos.x = left + mark.width;
        // A selection begun before lies left of the window; one ended before needs nothing.
        if (hasSel && !block && pl.selA < pos) x1 = -1;
      }
    }
    // Past a formatter's mark beyond the pen's last, the pen marks go on from there.
    nextMark = std::max(marks->empty() ? line.start : marks->back().offset, pos) + TLexmWidthMarks::kStride;
  }
  while (pos < stop) {
    if (c.PenPos.x >= editWidth + inkMargin) break;
    if (pos == nextMark) {
      marks->push_back({pos, c.PenPos.x - left, codeStyle, 0, static_cast<std::uint32_t>(nextDyn)});
      nextMark += TLexmWidthMarks::kStride;
    }
    markSel(pos);
    if (staticFormat && IsStyleCode(static_cast<unsigned char>(text[pos]))) {
      codeStyle = XORStyleCode(codeStyle, static_cast<unsigned char>(text[pos]));
      ++pos;
      continue;
    }
    applyState(pos);
    if (text[pos] == '\t') {
      const std::int32_t startX = c.PenPos.x;
      if (ShowNonPrintChars & lxNPTab) drawText(pos, kTabMarker, 1);
      const std::int32_t stopX = NextTabStopPixels(startX - left, formatSetup_.tabStops, layout_.avgCharWidth) + left;
      const std::int32_t gapFrom = c.PenPos.x;
      if (c.Brush.Style == bsSolid) c.FillRect(Rect(gapFrom, 0, std::max(stopX, gapFrom), lineHeight_));
      selBackground(pos, stopX);
      c.PenPos.x = std::max(stopX, gapFrom);
      ++pos;
      continue;
    }
    // The run ends at the first of: an attribute, a selection end, a mark, a tab, a code, or
    // the most characters one drawing call takes, so that the walk sees the window's edge
    // after every call; the characters are scanned last, so that a run is never looked past.
    std::int32_t end = std::min(nextMark, pos + std::min(stop - pos, formatSetup_.maxRun));
    if (dyns && nextDyn < dyns->size()) end = std::min(end, std::max((*dyns)[nextDyn].offset, pos + 1));
    if (hasSel && pl.selA > pos && pl.selA < end) end = pl.selA;
    if (hasSel && pl.selB > pos && pl.selB < end) end = pl.selB;
    for (std::int32_t i = pos + 1; i < end; ++i) {
      const auto ch = static_cast<unsigned char>(text[i]);
      if (ch == '\t' || (staticFormat && IsStyleCode(ch))) {
        end = i;
        break;
      }
    }
    drawText(pos, text + pos, end - pos);
    pos = end;
  }
  markSel(pos);
  finishWavy();
  if (hasSel && pl.selB > pos && x2 == INT32_MIN) {
    // Past the window's right edge wherever the walk stopped short of the line's end.
    x2 = (pos < stop || !(Options & lxoFullLineSelect)) ? std::max(left + line.fullWidth, c.PenPos.x) : editWidth;
  }
  // A selection going on past the drawn text covers the blanks the line hangs past its end,
  // or the rest of the line when whole lines are selected.
  if (x2 != INT32_MIN) selBackground(pos, x2);
  if (pl.lastOfPar && (ShowNonPrintChars & lxNPReturn)) {
    applyState(pl.parLength);
    const bool breakSelected = hasSel && pl.selA <= pl.parLength && pl.selB > pl.parLength;
    drawText(pl.parLength, kReturnMarker, 1);
    if (breakSelected && !(Options & lxoFullLineSelect)) x2 = std::max(x2, c.PenPos.x);
  } else if (ShowEndParSelected && pl.lastOfPar && !block && hasSel && !(Options & lxoFullLineSelect) &&
             pl.selA <= pl.parLength && pl.selB > pl.parLength && x2 != INT32_MIN) {
    // A selected paragraph break shows as a small box after the line.
    const std::int32_t third = lineHeight_ / 3;
    const TRect box = Rect(x2, third, x2 + CharWidth() / 2 + 1, 2 * third);
    if (windowsColors) {
      c.Brush.Style = bsSolid;
      c.Brush.Color = SelBackColor;
      c.FillRect(box);
    } else {
      InvertRect(dc, &box);
    }
  }
  SetTextJustification(dc, 0, 0);
  if (hasSel && !windowsColors && x1 != INT32_MIN && x2 != INT32_MIN && x2 > x1) {
    const TRect r = Rect(std::max(x1, -32768), 0, std::min(x2, 32767), lineHeight_);
    InvertRect(dc, &r);
  }
}
