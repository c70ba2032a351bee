#pragma once
// Breaking one paragraph into display lines, from a line start or from a mark of an unbroken
// line: runs measured in the fonts the style codes and attributes select, tabs expanded,
// blanks hanging at the end of the line they follow, lines broken before words that do not
// fit or after word-wrap characters, and over-long words cut.

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "editor/document/Columns.h"
#include "editor/document/ParAccessors.h"
#include "editor/document/ParagraphsList.h"
#include "editor/format/FormatSetup.h"
#include "editor/format/TextMeasure.h"
#include "editor/highlight/ParAttributes.h"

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
      : setup_(setup), store_(store), par_(par), measure_(measure), metrics_(metrics), text_(par->text),
        length_(GetParLength(par)), records_(RecordCount(par)), codesOn_(store.StaticFormat) {}

  std::vector<LineInfo> lines;

  void SetLimit(std::int32_t width) {
    byChars_ = false;
    if (par_->state & lxpNoWrap) {
      limit_ = kUnlimited;
    } else if (setup_.Unbroken()) {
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

  bool Unlimited() const { return limit_ >= kUnlimited - setup_.rightMargin && !byChars_; }
  std::int32_t Limit() const { return limit_; }
  TLexmFormatSetup& Setup() const { return setup_; }
  // A breaker of the same paragraph and limit that has walked nowhere yet.
  LineBreaker Fresh() const {
    LineBreaker fresh(setup_, store_, par_, measure_, metrics_);
    fresh.limit_ = limit_;
    fresh.byChars_ = byChars_;
    return fresh;
  }
  std::int32_t Width() const { return width_; }
  TLexmFontStyles CodeStyle() const { return cursor_.codeStyle; }
  // Whether a tab was passed since the last call.
  bool TakeTabSeen() { return std::exchange(tabSeen_, false); }

  // Formats from a line start (with its code style) to the paragraph's end, or until
  // stopAfter says the new breaks rejoin the old ones or atGap, called where each gap between
  // words starts, says to stop.
  template <class StopAfter, class AtGap>
  void Run(std::int32_t start, TLexmFontStyles startStyle, bool setUpFont, StopAfter stopAfter, AtGap atGap) {
    cursor_.codeStyle = startStyle;
    cursor_.passed = RecordsThrough(par_, start);
    cursor_.selected = EffectiveStyle();
    if (setUpFont) {
      SelectFont();
    } else {
      advances_ = measure_.Advances();
    }
    BeginLine(start);
    Walk(start, stopAfter, atGap);
  }

  // Goes on from a mark of an unbroken line that starts in lineStyle.
  template <class AtGap>
  void Resume(const FormatMark& mark, TLexmFontStyles lineStyle, AtGap atGap) {
    cursor_.codeStyle = lineStyle;
    BeginLine(0);
    cursor_.codeStyle = mark.codeStyle;
    cursor_.passed = RecordsThrough(par_, mark.offset);
    cursor_.selected = EffectiveStyle();
    SelectFont();
    width_ = mark.width;
    Walk(mark.offset, [](std::int32_t, TLexmFontStyles) { return false; }, atGap);
  }

 private:
  template <class StopAfter, class AtGap>
  void Walk(std::int32_t pos, StopAfter stopAfter, AtGap atGap) {
    for (;;) {
      if (atGap(pos)) return;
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
          tabSeen_ = true;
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

  TLexmFontStyles EffectiveStyle() const {
    const DynInfoRec& attr = AttributeAfter(par_, cursor_.passed);
    return AttrToExtFontStyles(cursor_.codeStyle, attr.style, setup_.fontStyle) & kMeasuredBits;
  }
  void Reselect() {
    const TLexmFontStyles style = EffectiveStyle();
    if (style == cursor_.selected) return;
    cursor_.selected = style;
    SelectFont();
  }
  void SelectFont() {
    measure_.SelectStyle(cursor_.selected);
    advances_ = measure_.Advances();
    MeasureSpace();
  }
  void MeasureSpace() {
    const std::int32_t one = measure_.TextExtent(" ", 1);
    const std::int32_t two = measure_.TextExtent("  ", 2);
    metrics_ = one > 0 ? TLexmSpaceMetrics{two - one, 2 * one - two} : TLexmSpaceMetrics{};
  }
  // The offset of the first attribute record not yet passed.
  std::int32_t NextRecordOffset() const {
    return cursor_.passed < records_ ? RecordAt(par_, cursor_.passed).offset : INT32_MAX;
  }
  void PassTo(std::int32_t pos) {
    // Most calls pass no record: settled without a search.
    if (NextRecordOffset() > pos && (cursor_.passed == 0 || RecordAt(par_, cursor_.passed - 1).offset <= pos)) return;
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
    return NextTabStopPixels(x, setup_.tabStops, measure_.CharWidth());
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
    std::int32_t nextRecord = NextRecordOffset();
    for (std::int32_t i = from; i < to; ++i) {
      const auto c = static_cast<unsigned char>(text_[i]);
      const bool code = codesOn_ && IsStyleCode(c);
      if (!code && nextRecord > i) continue;
      width += RunWidth(run, i - run);
      run = i;
      PassTo(i);
      if (code) {
        ToggleCode(i, c);
        run = i + 1;
      }
      nextRecord = NextRecordOffset();
    }
    width += RunWidth(run, to - run);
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
    SelectFont();
  }
  // The width of count characters from from in the selected font.
  std::int32_t RunWidth(std::int32_t from, std::int32_t count) {
    if (!advances_) return GetTextWidth(measure_, text_ + from, count, setup_.maxRun);
    std::int32_t width = 0;
    for (const char* c = text_ + from; c != text_ + from + count; ++c) width += advances_[static_cast<unsigned char>(*c)];
    return width;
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
    width += RunWidth(i, 1);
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
  TParagraphsList& store_;
  ParInfo* par_;
  TLexmTextMeasure& measure_;
  TLexmSpaceMetrics& metrics_;
  const char* text_;
  std::int32_t length_;
  std::int32_t records_;
  bool codesOn_;
  const std::int32_t* advances_ = nullptr;
  bool byChars_ = false;
  std::int32_t limit_ = 1;
  StyleCursor cursor_;
  std::int32_t lineStart_ = 0;
  TLexmFontStyles lineStyle_ = 0;
  std::int32_t width_ = 0;
  std::int32_t chars_ = 0;
  std::int32_t blanks_ = 0;
  std::int32_t stretchFrom_ = 0;
  bool tabSeen_ = false;
};
