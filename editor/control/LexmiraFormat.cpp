// Deciding what to format and when: at once, on need, or in background steps of 25 ms that
// the pacer thread asks the interface thread to run; and the document's self-check.

#include <algorithm>
#include <string>

#include "editor/control/Lexmira.h"
#include "editor/document/ParAccessors.h"
#include "editor/format/ParagraphFormat.h"
#include "editor/highlight/StartStopParse.h"
#include "platform/rtl/time/Clock.h"

namespace {
constexpr DWORD kStepMs = 25;
}

void TLexmira::FormatPar(std::int32_t parNb, TLexmReformat& reformat, bool fullFormat, bool setUpFont) {
  ReformatParP(formatSetup_, FParagraphs, Measure(), setUpFont, FormatWidth(), parNb, reformat, fullFormat,
               metrics_);
}

void TLexmira::SignalFormatPacer() {
  if (updateMode_ != umBackground) return;
  if (!pacer_) pacer_ = std::make_unique<TlxFormatPacer>(Handle(), LX_UPDATEBKG);
  pacer_->Signal();
}

void TLexmira::ParseStartStopNow(std::int32_t last) { ::ParseStartStopNow(highlight_, last, FEndDyn); }

void TLexmira::Reformat() {
  widestPar_ = -1;
  formatSetup_.widestLine = 0;
  lineSelAnchor_ = -1;
  if (loading_) return;
  // Every line may break elsewhere now, in every mode: the view is painted anew.
  if (HandleAllocated()) Invalidate();
  if (FUpdateCount > 0) {
    FParagraphs.MarkUnformatted();
    return;
  }
  switch (updateMode_) {
    case umImmediate:
      FormatNow(0, GetParCount() - 1, true, true);
      FParagraphs.FirstUnformatted = GetParCount();
      FParagraphs.LastUnformatted = -1;
      break;
    case umBackground:
      FParagraphs.MarkUnformatted();
      SignalFormatPacer();
      break;
    case umOnNeed:
      FParagraphs.MarkUnformatted();
      break;
  }
}

void TLexmira::ReApplyKeywords() {
  if (loading_) return;
  for (std::int32_t p = 0; p < GetParCount(); ++p) {
    ParInfo* par = FParagraphs.getParPointers(p);
    par->state &= static_cast<std::uint8_t>(~(lxpFormatted | lxpSSDone | lxpKeywDone));
    FParagraphs.NoteUnparsed(p);
    SetParDyns(par, {});
    SetStartDynAttrib(par, nullptr, false);
  }
  for (TLexmNavigator* nav : navList_.Items()) nav->ForgetDynAndLine();
  FParagraphs.ParsedUpTo = -1;
  Reformat();
  Invalidate();
}

void TLexmira::setUpdateMode(TlxUpdateMode mode) {
  if (mode == updateMode_) return;
  pacer_.reset();
  updateMode_ = mode;
  FormatPending();
}

void TLexmira::FormatPending() {
  if (FParagraphs.FirstUnformatted > FParagraphs.LastUnformatted) return;
  if (updateMode_ == umImmediate) {
    FormatNow(FParagraphs.FirstUnformatted, FParagraphs.LastUnformatted, true, false);
  } else {
    SignalFormatPacer();
  }
}

std::int32_t TLexmira::getFormatCompleted() const {
  const std::int32_t count = GetParCount();
  if (count <= 0) return 100;
  const std::int32_t first = std::min(FParagraphs.FirstUnformatted, count);
  // In 64 bits: a paragraph number times 100 passes the 32-bit range in a large text.
  const auto percent = static_cast<std::int32_t>(std::int64_t{first} * 100 / count);
  const bool pending = FParagraphs.FirstUnformatted <= FParagraphs.LastUnformatted && first < count;
  return pending && percent >= 100 ? 99 : (pending ? percent : 100);
}

void TLexmira::FormatNow(std::int32_t first, std::int32_t last, bool withProgress, bool all) {
  TParagraphsList& s = FParagraphs;
  last = std::min(last, GetParCount() - 1);
  const std::int32_t firstAtEntry = s.FirstUnformatted;
  if (!all) first = std::max(first, s.FirstUnformatted);
  first = std::max(first, 0);
  if (last < first) return;
  const bool progress = withProgress && OnProgress;
  if (!progress) ParseStartStopNow(last);
  const std::int32_t firstLine = s.getParPointers(first)->firstLine;
  const std::int32_t oldOrigin = topOrigin_;
  const std::int32_t widestAtEntry = WidestLine();
  std::int32_t running = firstLine;
  std::int32_t totalChange = 0;
  std::int32_t visibleChange = 0;
  std::int32_t firstFormatted = -1;
  std::int32_t lastFormatted = -1;
  bool caretToo = false;
  const std::int32_t caretPar = FCaretNav->GetParNb();
  for (std::int32_t p = first; p <= last; ++p) {
    ParInfo* par = s.getParPointers(p);
    par->firstLine = running;
    if (all || !(par->state & lxpFormatted)) {
      if (progress) {
        ParseStartStopNow(p);
        if (GetTickCount() - lastProgressTick_ > static_cast<DWORD>(std::max(ProgressInterval, 0))) {
          lastProgressTick_ = GetTickCount();
          OnProgress(this);
        }
      }
      par = s.getParPointers(p);
      // A paragraph that an edit split or joined below the view is formatted here; in immediate
      // update mode that is before the edits' range is reset, so that it may re-break only near
      // the change.
      TLexmReformat reformat;
      if (all) {
        FormatPar(p, reformat, true, true);
      } else {
        FormatEditedPar(p, reformat);
      }
      totalChange += reformat.lineDelta;
      visibleChange += s.ShownLineDelta(p, reformat.lineDelta);
      if (p == caretPar) {
        FCaretNav->ForgetDynAndLine();
        caretToo = true;
      }
      if (firstFormatted < 0) firstFormatted = p;
      lastFormatted = p;
    }
    s.FirstUnformatted = p + 1;
    running += s.ShownLineCount(p);
  }
  const bool formatted = firstFormatted >= 0;
  if (formatted) {
    lineSelAnchor_ = lineSelAnchor_ > running ? lineSelAnchor_ + totalChange : -1;
    // A navigator in a paragraph that kept its lines keeps its line too: at the end of a
    // wrapped line it stands where the next one starts, and placing it again from its
    // position alone would move it there.
    navList_.InvalidateNavs(s.getParPointers(firstFormatted)->absOffset, lastFormatted);
    s.LineCount += totalChange;
    if (visibleChange != 0) {
      s.VisibleLineCount += visibleChange;
      s.UpdateLines(last + 1, visibleChange);
      if (FTopNav->GetParNb() >= first) {
        topOrigin_ = FTopNav->getVisibleLineNumber() * lineHeight_ + topOrigin_ % std::max(lineHeight_, 1);
      }
    }
    // Where lines are not broken at the view's width, one that came out wider or narrower than
    // the widest one scrolls otherwise sideways.
    const bool sideways = hasHBar_ && formatSetup_.alignment == lxaLeft &&
                          (!formatSetup_.wordWrap || formatSetup_.columnWrap > 0);
    if (visibleChange != 0 || (sideways && WidestLine() != widestAtEntry)) SyncScrollBars();
    RepaintFormatted(firstLine, running - 1, visibleChange, oldOrigin);
  }
  // A scroll bar that came or went with the new line count changed the width, and every
  // paragraph was marked for formatting anew: that range stands.
  const bool renewed = s.FirstUnformatted <= first;
  if (!renewed && (first == firstAtEntry || all)) {
    if (s.FirstUnformatted > s.LastUnformatted) {
      s.FirstUnformatted = GetParCount();
      s.LastUnformatted = -1;
      if (progress) OnProgress(this);
    }
  } else if (!renewed) {
    s.FirstUnformatted = firstAtEntry;
  }
  if (formatted && (caretToo || visibleChange != 0)) UpdateCaret(false);
  // The range asked for is formatted for the new width as well: a caller goes on to read or
  // paint its lines. Once: at that width the bar stays as it is.
  if (formatted && renewed && !formattingAgain_) {
    Restore<bool> again(formattingAgain_);
    formattingAgain_ = true;
    FormatNow(first, last, withProgress, false);
  }
}

void TLexmira::RepaintFormatted(std::int32_t firstLine, std::int32_t lastLine, std::int32_t moved,
                                std::int32_t oldOrigin) {
  if (!HandleAllocated()) return;
  if (topOrigin_ != oldOrigin) {
    // The view moved: what lies above the lines moved as well.
    Invalidate();
    return;
  }
  if (moved == 0) {
    InvalidateLines(firstLine, lastLine, false);
    return;
  }
  // The lines below moved with them: all from the first line down.
  const std::int64_t top = std::int64_t{firstLine} * lineHeight_ - topOrigin_;
  InvalidateRect(Rect(0, static_cast<int>(std::clamp<std::int64_t>(top, 0, ClientHeight())), EditWidth(),
                      ClientHeight()));
}

void TLexmira::LXUpdateBkg(TMessage& /*message*/) {
  TParagraphsList& s = FParagraphs;
  if (FUpdateCount > 0 || s.FirstUnformatted >= GetParCount()) return;
  const std::int32_t start = s.FirstUnformatted;
  const std::int32_t firstLine = s.getParPointers(start)->firstLine;
  const std::int32_t oldOrigin = topOrigin_;
  std::int32_t running = firstLine;
  const DWORD deadline = GetTickCount() + kStepMs;
  std::int32_t totalChange = 0;
  std::int32_t visibleChange = 0;
  bool formatted = false;
  // At least one paragraph per step, so that a slow clock or a stopped one still advances.
  while (s.FirstUnformatted <= s.LastUnformatted &&
         (s.FirstUnformatted == start || static_cast<std::int32_t>(GetTickCount() - deadline) < 0)) {
    const std::int32_t p = s.FirstUnformatted;
    ParInfo* par = s.getParPointers(p);
    par->firstLine = running;
    if (!(par->state & lxpFormatted)) {
      if (!(par->state & lxpSSDone)) ParseStartStopNow(p);
      par = s.getParPointers(p);
      TLexmReformat reformat;
      FormatPar(p, reformat, true, true);
      totalChange += reformat.lineDelta;
      visibleChange += s.ShownLineDelta(p, reformat.lineDelta);
      formatted = true;
    }
    s.FirstUnformatted = p + 1;
    running += s.ShownLineCount(p);
    if (p + 1 < GetParCount()) s.getParPointers(p + 1)->firstLine = running;
  }
  if (formatted) {
    if (lineSelAnchor_ > running) lineSelAnchor_ += visibleChange;
    navList_.InvalidateNavs(s.getParPointers(start)->absOffset, s.FirstUnformatted - 1);
    s.LineCount += totalChange;
    s.VisibleLineCount += visibleChange;
    if (visibleChange != 0) s.UpdateLines(s.FirstUnformatted + 1, visibleChange);
    topOrigin_ = FTopNav->getVisibleLineNumber() * lineHeight_ + topOrigin_ % std::max(lineHeight_, 1);
    SyncScrollBars();
    RepaintFormatted(firstLine, running - 1, visibleChange, oldOrigin);
    // The caret's line moved with the lines formatted above it, or in its own paragraph, or
    // the view moved as the text grew shorter below it.
    if (FCaretNav->GetParNb() >= start || topOrigin_ != oldOrigin) UpdateCaret(false);
  }
  if (OnProgress && GetTickCount() - lastProgressTick_ > static_cast<DWORD>(std::max(ProgressInterval, 0))) {
    lastProgressTick_ = GetTickCount();
    OnProgress(this);
  }
  if (s.FirstUnformatted > s.LastUnformatted) {
    s.LastUnformatted = -1;
    s.FirstUnformatted = GetParCount();
    if (OnProgress) OnProgress(this);
  } else {
    SignalFormatPacer();
  }
}

void TLexmira::CheckIntegrity() {
  TParagraphsList& s = FParagraphs;
  std::int32_t visibleLine = 0;
  std::int32_t totalLines = 0;
  std::int64_t offset = 0;
  std::int32_t levelBefore = 0;
  for (std::int32_t p = 0; p < s.Count(); ++p) {
    ParInfo* par = s.getParPointers(p);
    const std::string where = std::to_string(p);
    if (par->firstLine != visibleLine) throw Exception("Error 1");
    if (par->absOffset != offset) throw Exception("Error 2 in " + where);
    if (lxsGetParBlockStartLevel(par) != levelBefore) throw Exception("Error 7 in " + where);
    levelBefore = lxsGetParBlockEndLevel(par);
    const std::int32_t length = GetParLength(par);
    scratchLines_.SetPar(par);
    const std::int32_t lines = scratchLines_.GetCount();
    std::int32_t previousStop = 0;
    for (std::int32_t i = 0; i < lines; ++i) {
      const LineInfo* line = scratchLines_.GetLinesPointer(i);
      if (line->start != previousStop) {
        scratchLines_.SetPar(nullptr);
        throw Exception("Error 3 in " + where);
      }
      previousStop = line->stop;
    }
    scratchLines_.SetPar(nullptr);
    if (previousStop != length) throw Exception("Error 4 in " + where);
    totalLines += lines;
    visibleLine += s.ShownLineCount(p);
    offset += length + 2;
  }
  if (std::int64_t{s.CharCount} + 2 != offset) throw Exception("Error 5 in " + std::to_string(s.Count()));
  if (s.VisibleLineCount != visibleLine) throw Exception("Error 6 in " + std::to_string(s.Count()));
  if (s.LineCount != totalLines) throw Exception("Error 6.01 in " + std::to_string(s.Count()));
}
