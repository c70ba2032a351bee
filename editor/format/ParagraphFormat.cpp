#include "editor/format/ParagraphFormat.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "editor/document/Columns.h"
#include "editor/document/ParAccessors.h"
#include "editor/highlight/KeywordPass.h"
#include "editor/highlight/ParAttributes.h"

namespace {

constexpr std::int32_t kUnlimited = INT_MAX / 4;
// Measuring ignores highlight (colours only) and the special underline.
constexpr TLexmFontStyles kMeasuredBits = 0x2F;

// The style in force while walking a paragraph: codes toggled so far, the attribute record
// passed last, and the font selected for them. Copyable, so that a walk can go back to the
// start of a word.
struct StyleCursor {
  TLexmFontStyles codeStyle = 0;
  std::int32_t passed = 0;
  TLexmFontStyles selected = 0;
};

class LineBreaker {
 public:
  LineBreaker(TLexmFormatSetup& setup, TParagraphsList& store, ParInfo* par, TLexmTextMeasure& measure,
              TLexmSpaceMetrics& metrics)
      : setup_(setup), par_(par), measure_(measure), metrics_(metrics), text_(par->text),
        length_(GetParLength(par)), codesOn_(store.StaticFormat) {}

  std::vector<LineInfo> lines;

  void SetLimit(std::int32_t width) {
    byChars_ = false;
    if (par_->state & lxpNoWrap) {
      limit_ = kUnlimited;
    } else if (!setup_.wordWrap && setup_.alignment == lxaLeft) {
      limit_ = kUnlimited - setup_.rightMargin;
    } else if (setup_.columnWrap > 0) {
      limit_ = setup_.columnWrap;
      byChars_ = true;
    } else if (setup_.columnWrap < 0) {
      limit_ = -setup_.columnWrap;
    } else {
      limit_ = width - setup_.leftMargin - setup_.rightMargin;
    }
    limit_ = std::max(limit_, 1);
  }

  // Formats from a line start (with its code style) to the paragraph's end, or until
  // stopAfter says the new breaks rejoin the old ones.
  template <class StopAfter>
  void Run(std::int32_t start, TLexmFontStyles startStyle, bool setUpFont, StopAfter stopAfter) {
    cursor_.codeStyle = startStyle;
    cursor_.passed = RecordsThrough(par_, start);
    cursor_.selected = EffectiveStyle();
    if (setUpFont) {
      measure_.SelectStyle(cursor_.selected);
      MeasureSpace();
    }
    BeginLine(start);
    std::int32_t pos = start;
    for (;;) {
      // Blanks, tabs and (with codes on) codes between words.
      const std::int32_t gapWidth = width_;
      const std::int32_t blanksBeforeGap = blanks_;
      bool gapHasTab = false;
      while (pos < length_) {
        const auto c = static_cast<unsigned char>(text_[pos]);
        if (c == ' ') {
          PassTo(pos);
          width_ += metrics_.spaceWidth;
          ++blanks_;
        } else if (c == '\t') {
          PassTo(pos);
          width_ = NextTabStop(width_);
          blanks_ = 0;
          gapHasTab = true;
          stretchFrom_ = pos + 1;
        } else if (codesOn_ && IsStyleCode(c)) {
          ToggleCode(pos, c);
        } else {
          break;
        }
        ++chars_;
        ++pos;
      }
      if (pos >= length_) {
        // The blanks at the paragraph's end hang on its last line.
        if (pos > lineStart_ || lines.empty()) Close(pos, gapWidth, width_, 0, pos);
        return;
      }
      // A word: up to the next blank or tab, or right after a word-wrap character.
      const std::int32_t wordStart = pos;
      PassTo(pos);
      const StyleCursor atWord = cursor_;
      const std::int32_t widthBeforeWord = width_;
      pos = WordEnd(pos);
      std::int32_t wordWidth = MeasureSpan(wordStart, pos);
      std::int32_t from = wordStart;
      StyleCursor atFrom = atWord;
      for (;;) {
        const bool fits = byChars_ ? chars_ + (pos - from) <= limit_ : width_ + wordWidth <= limit_;
        if (fits) break;
        if (from > lineStart_) {
          // The line closes before the word; the blanks before it hang at its end.
          const StyleCursor after = cursor_;
          cursor_ = atWord;
          Close(from, gapWidth, widthBeforeWord, gapHasTab ? 0 : blanksBeforeGap, stretchFrom_);
          cursor_ = after;
          if (stopAfter(lines.back().stop, atWord.codeStyle)) return;
          continue;
        }
        // The word alone is too long: cut it where the limit is passed.
        const std::int32_t cutFrom = from;
        from = CutWord(from, pos, atFrom);
        if (stopAfter(lines.back().stop, cursor_.codeStyle)) return;
        atFrom = cursor_;
        wordWidth = RestOfCutWord(from, pos, from - cutFrom);
      }
      width_ += wordWidth;
      chars_ += pos - from;
    }
  }


 private:
  TLexmFontStyles EffectiveStyle() const {
    const DynInfoRec& attr = AttributeAfter(par_, cursor_.passed);
    return AttrToExtFontStyles(cursor_.codeStyle, attr.style, setup_.fontStyle) & kMeasuredBits;
  }
  void Reselect() {
    const TLexmFontStyles style = EffectiveStyle();
    if (style == cursor_.selected) return;
    cursor_.selected = style;
    measure_.SelectStyle(style);
    MeasureSpace();
  }
  void MeasureSpace() {
    const std::int32_t one = measure_.TextExtent(" ", 1);
    const std::int32_t two = measure_.TextExtent("  ", 2);
    metrics_ = one > 0 ? TLexmSpaceMetrics{two - one, 2 * one - two} : TLexmSpaceMetrics{};
  }
  void PassTo(std::int32_t pos) {
    const std::int32_t through = RecordsThrough(par_, pos);
    if (through == cursor_.passed) return;
    cursor_.passed = through;
    Reselect();
  }
  void ToggleCode(std::int32_t pos, unsigned char code) {
    PassTo(pos);
    cursor_.codeStyle = XORStyleCode(cursor_.codeStyle, code);
    Reselect();
  }
  std::int32_t NextTabStop(std::int32_t x) const {
    return NextTabStopPixels(x, setup_.tabStops, measure_.AverageCharWidth());
  }
  bool IsWrapChar(unsigned char c) const { return setup_.wordWrapChars.test(c); }
  std::int32_t WordEnd(std::int32_t pos) const {
    while (pos < length_) {
      const auto c = static_cast<unsigned char>(text_[pos]);
      if (c == ' ' || c == '\t') break;
      ++pos;
      if (IsWrapChar(c)) break;
    }
    return pos;
  }
  // Measures [from, to) in runs split where codes or attributes change the font; the
  // overhang counts once per word.
  std::int32_t MeasureSpan(std::int32_t from, std::int32_t to) {
    std::int32_t width = 0;
    std::int32_t run = from;
    const std::int32_t count = RecordCount(par_);
    for (std::int32_t i = from; i < to; ++i) {
      const auto c = static_cast<unsigned char>(text_[i]);
      const bool code = codesOn_ && IsStyleCode(c);
      const bool boundary = cursor_.passed < count && RecordAt(par_, cursor_.passed).offset <= i;
      if (!code && !boundary) continue;
      width += GetTextWidth(measure_, text_ + run, i - run, setup_.maxRun);
      run = i;
      PassTo(i);
      if (code) {
        ToggleCode(i, c);
        run = i + 1;
      }
    }
    width += GetTextWidth(measure_, text_ + run, to - run, setup_.maxRun);
    return width - (width > 0 ? metrics_.overhang : 0);
  }
  // The width of the rest [from, to) of a cut word on its new line, measured whole only when
  // it may fit. Widths add up, so a prefix already wider than the line settles that it does
  // not; prefixes twice as long as the line just cut, then doubling, keep a long word's
  // cutting linear instead of measuring its whole rest after every cut.
  std::int32_t RestOfCutWord(std::int32_t from, std::int32_t to, std::int32_t cutLength) {
    if (byChars_) return to - from > limit_ ? 0 : MeasureSpan(from, to);
    for (std::int64_t probe = 2 * std::int64_t{std::max(cutLength, 1)}; probe < to - from; probe *= 2) {
      const StyleCursor atFrom = cursor_;
      const std::int32_t prefix = MeasureSpan(from, from + static_cast<std::int32_t>(probe));
      Restore(atFrom);
      if (prefix > limit_) return prefix;
    }
    return MeasureSpan(from, to);
  }
  // Cuts the word [from, to) that starts the line where the limit is passed (at least one
  // character stays on the line); returns where the rest begins, with the cursor there.
  std::int32_t CutWord(std::int32_t from, std::int32_t to, const StyleCursor& atFrom) {
    Restore(atFrom);
    std::int32_t width = width_;
    std::int32_t chars = chars_;
    std::int32_t cut = from;
    for (; cut < to; ++cut) {
      std::int32_t w = width;
      std::int32_t n = chars;
      const StyleCursor before = cursor_;
      Step(cut, w, n);
      const bool passes = byChars_ ? n > limit_ : w - metrics_.overhang > limit_;
      if (passes && cut > lineStart_) {
        Restore(before);
        break;
      }
      width = w;
      chars = n;
    }
    Close(cut, width, width, 0, cut);
    return cut;
  }
  void Restore(const StyleCursor& state) {
    cursor_ = state;
    measure_.SelectStyle(cursor_.selected);
    MeasureSpace();
  }
  // Adds the character at i to a measured width and count, passing codes and attributes.
  void Step(std::int32_t i, std::int32_t& width, std::int32_t& chars) {
    const auto c = static_cast<unsigned char>(text_[i]);
    PassTo(i);
    ++chars;
    if (codesOn_ && IsStyleCode(c)) {
      ToggleCode(i, c);
      return;
    }
    width += measure_.TextExtent(text_ + i, 1);
  }

  void BeginLine(std::int32_t start) {
    lineStart_ = start;
    lineStyle_ = cursor_.codeStyle;
    width_ = 0;
    chars_ = 0;
    blanks_ = 0;
    stretchFrom_ = start;
  }
  void Close(std::int32_t stop, std::int32_t width, std::int32_t fullWidth, std::int32_t blanks,
             std::int32_t stretchFrom) {
    LineInfo line;
    line.start = lineStart_;
    line.stop = stop;
    line.width = width;
    line.fullWidth = fullWidth;
    line.position = stop;
    line.stretchBlanks = blanks;
    line.stretchFrom = stretchFrom;
    line.startStyle = lineStyle_;
    line.dynIndex = RecordsBefore(par_, lineStart_);
    lines.push_back(line);
    if (fullWidth > setup_.widestLine) setup_.widestLine = fullWidth;
    BeginLine(stop);
  }

  TLexmFormatSetup& setup_;
  ParInfo* par_;
  TLexmTextMeasure& measure_;
  TLexmSpaceMetrics& metrics_;
  const char* text_;
  std::int32_t length_;
  bool codesOn_;
  bool byChars_ = false;
  std::int32_t limit_ = 1;
  StyleCursor cursor_;
  std::int32_t lineStart_ = 0;
  TLexmFontStyles lineStyle_ = 0;
  std::int32_t width_ = 0;
  std::int32_t chars_ = 0;
  std::int32_t blanks_ = 0;
  std::int32_t stretchFrom_ = 0;
};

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

}  // namespace

void ReformatParP(TLexmFormatSetup& setup, TParagraphsList& store, TLexmTextMeasure* measure, bool setUpFont,
                  std::int32_t width, std::int32_t parNb, TLexmReformat& out, bool fullFormat,
                  TLexmSpaceMetrics& metrics) {
  ApplyKeywordsIfDue(setup, store, parNb);
  ParInfo* par = store.getParPointers(parNb);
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
  std::int32_t oldIndex = start;
  std::int32_t rejoined = -1;
  auto stopAfter = [&](std::int32_t stop, TLexmFontStyles nextStyle) {
    // The line made from the early start may only have grown; it is never a rejoin.
    if (fullFormat || (breaker.lines.size() < 2 && start < requested)) return false;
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
              stopAfter);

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
  if (!setup.wordWrap || setup.columnWrap != 0) {
    for (const LineInfo& line : breaker.lines) {
      if (line.fullWidth == setup.widestLine) setup.widestLineFirst = par->firstLine;
    }
  }
  out = {firstChanged, lastReplaced + delta, delta, newCount};
}
