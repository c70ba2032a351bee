#include "editor/format/ParagraphFormat.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "editor/document/CarriedMarks.h"
#include "editor/document/EditedLines.h"
#include "editor/document/ParAccessors.h"
#include "editor/highlight/KeywordPass.h"
#include "editor/format/LineBreaker.h"
#include "editor/format/UnbrokenLine.h"

namespace {

// Whether the text before a line start offset ends in a blank or a tab, where lines break
// between words.
bool StartsAfterGap(const ParInfo* par, std::int32_t offset) {
  if (offset <= 0 || offset > GetParLength(par)) return true;
  const char before = par->text[offset - 1];
  return before == ' ' || before == '\t';
}

bool SameBreak(const LineInfo& a, const LineInfo& b) {
  return a.start == b.start && a.stop == b.stop && a.width == b.width && a.fullWidth == b.fullWidth &&
         a.stretchBlanks == b.stretchBlanks && a.stretchFrom == b.stretchFrom && a.startStyle == b.startStyle;
}

// Returns whether keywords were re-applied to a paragraph that has or had attribute records:
// they may differ after the change, so no old line is taken over.
bool ApplyKeywordsIfDue(TLexmFormatSetup& setup, TParagraphsList& store, std::int32_t parNb) {
  ParInfo* par = store.getParPointers(parNb);
  TLexmHighlightContext* ctx = setup.highlight;
  if ((par->state & lxpKeywDone) || !ctx || !(ctx->applyKeyWords || ctx->highlighter)) return false;
  const bool hadRecords = RecordCount(par) > 0;
  TLexmNavigator start(store);
  TLexmNavigator stop(store);
  PlaceAt(start, parNb, 0);
  PlaceAt(stop, parNb, GetParLength(par));
  ApplyKeywordsListP(*ctx, start, stop);
  return hadRecords || RecordCount(store.getParPointers(parNb)) > 0;
}

void NoteWidestUnwrapped(TLexmFormatSetup& setup, const ParInfo* par, const std::vector<LineInfo>& lines) {
  if (setup.wordWrap && setup.columnWrap == 0) return;
  for (const LineInfo& line : lines) {
    if (line.fullWidth == setup.widestLine) setup.widestLineFirst = par->firstLine;
  }
}

// A long line formatted unbroken: after an edit from its marks where they tell, else whole.
void FormatLongUnbroken(LineBreaker& breaker, ParInfo* par, std::int32_t oldCount, bool setUpFont, bool marksTell,
                        TLexmReformat& out) {
  TLexmFormatSetup& setup = breaker.Setup();
  const bool tryMarks = marksTell && out.changedFrom >= 0 && oldCount == 1;
  std::optional<LineInfo> line;
  if (tryMarks) line = RemeasureUnbroken(breaker, par, out);
  std::vector<LineInfo> lines;
  if (line) {
    setup.widestLine = std::max(setup.widestLine, line->fullWidth);
    lines = {*line};
  } else {
    LineBreaker whole = breaker.Fresh();
    FormatMarks marks;
    // A failed try leaves another font selected.
    FormatMarked(whole, par, setUpFont || tryMarks, marks);
    lines = whole.lines;
    if (lines.size() == 1) {
      SetParExtras(par);
      par->extra->formatMarks = std::move(marks);
    }
  }
  SpliceLines(par, 0, GetLineCount(par) - 1, lines);
  if (lines.size() != 1 && (par->state & lxpHasExtra)) par->extra->formatMarks = {};
  NoteWidestUnwrapped(setup, par, lines);
  const auto count = static_cast<std::int32_t>(lines.size());
  out = {0, count - 1, count - oldCount, count};
}

}  // namespace

void ReformatParP(TLexmFormatSetup& setup, TParagraphsList& store, TLexmTextMeasure* measure, bool setUpFont,
                  std::int32_t width, std::int32_t parNb, TLexmReformat& out, bool fullFormat,
                  TLexmSpaceMetrics& metrics) {
  // Keywords re-applied where attribute records are or were may have changed the fonts: no old
  // line is taken over.
  if (ApplyKeywordsIfDue(setup, store, parNb)) fullFormat = true;
  ParInfo* par = store.getParPointers(parNb);
  const bool wasFormatted = par->state & lxpFormatted;
  par->state |= lxpFormatted | lxpKeywDone;
  const std::int32_t oldCount = GetLineCount(par);

  if (measure == nullptr) {
    LineInfo line = GetFirstLine(par);
    line.start = 0;
    line.stop = GetParLength(par);
    if (par->state & lxpHasExtra) {
      line.width = line.stretchBlanks = line.stretchFrom = 0;
      SpliceLines(par, 0, oldCount - 1, std::span<const LineInfo>(&line, 1));
    }
    out = {0, 0, 1 - oldCount, 1};
    return;
  }

  // Reformatting starts a line early, so that a first word that now fits moves up; and from
  // the start where the old lines no longer describe the text before the change (a font
  // changed in the edits' bracket).
  const bool linesTell = wasFormatted || LinesFollowEdits(store, par);
  const std::int32_t requested = linesTell ? std::clamp(out.firstLine, 0, oldCount - 1) : 0;
  std::int32_t start = requested > 0 && LineAt(par, requested).start <= GetParLength(par) ? requested : 0;
  // A line that starts inside a word (one cut at the end of the line before, or after codes
  // alone) goes on with that word: the change may let the whole word, from the line where it
  // starts, move up.
  while (start > 0 && !StartsAfterGap(par, LineStartAt(par, start))) --start;
  if (start > 0) --start;
  LineBreaker breaker(setup, store, par, *measure, metrics);
  breaker.SetLimit(width);
  if (KeepsFormatMarks(breaker, par)) {
    FormatLongUnbroken(breaker, par, oldCount, setUpFont, wasFormatted || MarksVouchedFor(store, par), out);
    return;
  }
  if (par->state & lxpHasExtra) par->extra->formatMarks = {};
  std::int32_t oldIndex = start;
  std::int32_t rejoined = -1;
  auto stopAfter = [&](std::int32_t stop, TLexmFontStyles nextStyle) {
    // The lines made from the early start may only have grown; they are never a rejoin.
    if (fullFormat || start + static_cast<std::int32_t>(breaker.lines.size()) <= requested) return false;
    // The old lines up to the one that holds the first kept character hold edited text: the
    // edit only moved their records, so none of them is taken over as it stands.
    if (out.changedFrom >= 0 && stop <= out.keptFrom) return false;
    // The old lines stay as they are until the new ones are spliced in.
    while (oldIndex < oldCount && LineStopAt(par, oldIndex) < stop) ++oldIndex;
    if (oldIndex + 1 < oldCount && LineStopAt(par, oldIndex) == stop && LineStartAt(par, oldIndex + 1) == stop &&
        LineAt(par, oldIndex + 1).startStyle == nextStyle) {
      rejoined = oldIndex;
      return true;
    }
    return false;
  };
  const LineInfo first = LineAt(par, start);
  breaker.Run(start == 0 ? 0 : first.start, start == 0 ? GetStartAttrib(par) : first.startStyle, setUpFont,
              stopAfter, [](std::int32_t) { return false; });

  const std::int32_t lastReplaced = rejoined >= 0 ? rejoined : oldCount - 1;
  // The lines before the requested one that came out as they were stay unchanged.
  std::int32_t firstChanged = start;
  while (firstChanged < requested && static_cast<std::size_t>(firstChanged - start) < breaker.lines.size() &&
         SameBreak(breaker.lines[static_cast<std::size_t>(firstChanged - start)], LineAt(par, firstChanged))) {
    ++firstChanged;
  }
  SpliceLines(par, start, lastReplaced, breaker.lines);

  const std::int32_t delta = GetLineCount(par) - oldCount;
  NoteWidestUnwrapped(setup, par, breaker.lines);
  out = {firstChanged, lastReplaced + delta, delta, oldCount + delta};
}

std::int32_t CountLinesUpTo(const TLexmFormatSetup& setup, TParagraphsList& store, TLexmTextMeasure* measure,
                            std::int32_t width, std::int32_t parNb, std::int32_t limit) {
  if (measure == nullptr) return 1;
  TLexmFormatSetup own = setup;
  TLexmSpaceMetrics metrics;
  ParInfo* par = store.getParPointers(parNb);
  LineBreaker breaker(own, store, par, *measure, metrics);
  breaker.SetLimit(width);
  const auto pastLimit = [&](std::int32_t, TLexmFontStyles) { return std::ssize(breaker.lines) > limit; };
  breaker.Run(0, GetStartAttrib(par), true, pastLimit, [](std::int32_t) { return false; });
  return static_cast<std::int32_t>(breaker.lines.size());
}
