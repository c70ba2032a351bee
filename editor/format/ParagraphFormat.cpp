#include "editor/format/ParagraphFormat.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "editor/document/CarriedMarks.h"
#include "editor/document/ParAccessors.h"
#include "editor/highlight/KeywordPass.h"
#include "editor/format/LineBreaker.h"
#include "editor/format/UnbrokenLine.h"

namespace {

std::vector<LineInfo> ReadLines(ParInfo* par) {
  std::vector<LineInfo> lines{GetFirstLine(par)};
  if (par->state & lxpHasExtra) {
    lines.insert(lines.end(), par->extra->furtherLines.begin(), par->extra->furtherLines.end());
  }
  return lines;
}

void WriteLines(ParInfo* par, const std::vector<LineInfo>& lines) {
  if (lines.size() == 1 && !(par->state & lxpHasExtra)) {
    SetFirstLine(par, lines[0]);
    return;
  }
  SetParExtras(par);
  par->extra->firstLine = lines[0];
  par->extra->furtherLines.assign(lines.begin() + 1, lines.end());
}

bool SameBreak(const LineInfo& a, const LineInfo& b) {
  return a.start == b.start && a.stop == b.stop && a.width == b.width && a.fullWidth == b.fullWidth &&
         a.stretchBlanks == b.stretchBlanks && a.stretchFrom == b.stretchFrom && a.startStyle == b.startStyle;
}

void ApplyKeywordsIfDue(TLexmFormatSetup& setup, TParagraphsList& store, std::int32_t parNb) {
  ParInfo* par = store.getParPointers(parNb);
  TLexmHighlightContext* ctx = setup.highlight;
  if ((par->state & lxpKeywDone) || !ctx || !(ctx->applyKeyWords || ctx->highlighter)) return;
  TLexmNavigator start(store);
  TLexmNavigator stop(store);
  PlaceAt(start, parNb, 0);
  PlaceAt(stop, parNb, GetParLength(par));
  ApplyKeywordsListP(*ctx, start, stop);
}

void NoteWidestUnwrapped(TLexmFormatSetup& setup, const ParInfo* par, const std::vector<LineInfo>& lines) {
  if (setup.wordWrap && setup.columnWrap == 0) return;
  for (const LineInfo& line : lines) {
    if (line.fullWidth == setup.widestLine) setup.widestLineFirst = par->firstLine;
  }
}

// A long line formatted unbroken: after an edit from its marks where they tell, else whole.
void FormatLongUnbroken(LineBreaker& breaker, ParInfo* par, const std::vector<LineInfo>& old, bool setUpFont,
                        bool marksTell, TLexmReformat& out) {
  TLexmFormatSetup& setup = breaker.Setup();
  const bool tryMarks = marksTell && out.changedFrom >= 0 && old.size() == 1;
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
  WriteLines(par, lines);
  if (lines.size() != 1 && (par->state & lxpHasExtra)) par->extra->formatMarks = {};
  NoteWidestUnwrapped(setup, par, lines);
  const auto count = static_cast<std::int32_t>(lines.size());
  out = {0, count - 1, count - static_cast<std::int32_t>(old.size()), count};
}

}  // namespace

void ReformatParP(TLexmFormatSetup& setup, TParagraphsList& store, TLexmTextMeasure* measure, bool setUpFont,
                  std::int32_t width, std::int32_t parNb, TLexmReformat& out, bool fullFormat,
                  TLexmSpaceMetrics& metrics) {
  ApplyKeywordsIfDue(setup, store, parNb);
  ParInfo* par = store.getParPointers(parNb);
  const bool wasFormatted = par->state & lxpFormatted;
  par->state |= lxpFormatted | lxpKeywDone;
  const std::vector<LineInfo> old = ReadLines(par);
  const auto oldCount = static_cast<std::int32_t>(old.size());

  if (measure == nullptr) {
    LineInfo line = GetFirstLine(par);
    line.start = 0;
    line.stop = GetParLength(par);
    if (par->state & lxpHasExtra) {
      line.width = line.stretchBlanks = line.stretchFrom = 0;
      WriteLines(par, {line});
    }
    out = {0, 0, 1 - oldCount, 1};
    return;
  }

  // Reformatting starts a line early, so that a first word that now fits moves up.
  const std::int32_t requested = std::clamp(out.firstLine, 0, oldCount - 1);
  const std::int32_t start = requested > 0 && old[static_cast<std::size_t>(requested)].start <= GetParLength(par)
                                 ? requested - 1
                                 : 0;
  LineBreaker breaker(setup, store, par, *measure, metrics);
  breaker.SetLimit(width);
  if (KeepsFormatMarks(breaker, par)) {
    FormatLongUnbroken(breaker, par, old, setUpFont, wasFormatted || MarksVouchedFor(store, par), out);
    return;
  }
  if (par->state & lxpHasExtra) par->extra->formatMarks = {};
  std::int32_t oldIndex = start;
  std::int32_t rejoined = -1;
  auto stopAfter = [&](std::int32_t stop, TLexmFontStyles nextStyle) {
    // The line made from the early start may only have grown; it is never a rejoin.
    if (fullFormat || (breaker.lines.size() < 2 && start < requested)) return false;
    // The old lines up to the one that holds the first kept character hold edited text: the
    // edit only moved their records, so none of them is taken over as it stands.
    if (out.changedFrom >= 0 && stop <= out.keptFrom) return false;
    while (oldIndex < oldCount && old[static_cast<std::size_t>(oldIndex)].stop < stop) ++oldIndex;
    if (oldIndex + 1 < oldCount && old[static_cast<std::size_t>(oldIndex)].stop == stop &&
        old[static_cast<std::size_t>(oldIndex) + 1].start == stop &&
        old[static_cast<std::size_t>(oldIndex) + 1].startStyle == nextStyle) {
      rejoined = oldIndex;
      return true;
    }
    return false;
  };
  const LineInfo& first = old[static_cast<std::size_t>(start)];
  breaker.Run(start == 0 ? 0 : first.start, start == 0 ? GetStartAttrib(par) : first.startStyle, setUpFont,
              stopAfter, [](std::int32_t) { return false; });

  const std::int32_t lastReplaced = rejoined >= 0 ? rejoined : oldCount - 1;
  std::vector<LineInfo> lines(old.begin(), old.begin() + start);
  lines.insert(lines.end(), breaker.lines.begin(), breaker.lines.end());
  lines.insert(lines.end(), old.begin() + lastReplaced + 1, old.end());
  if (lines.empty()) lines.push_back(LineInfo{});
  WriteLines(par, lines);

  const auto newCount = static_cast<std::int32_t>(lines.size());
  const std::int32_t delta = newCount - oldCount;
  std::int32_t firstChanged = start;
  if (start < requested && !breaker.lines.empty() && SameBreak(breaker.lines[0], old[static_cast<std::size_t>(start)])) {
    firstChanged = requested;
  }
  NoteWidestUnwrapped(setup, par, breaker.lines);
  out = {firstChanged, lastReplaced + delta, delta, newCount};
}
