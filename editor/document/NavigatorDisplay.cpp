// Display coordinates of a navigator: its display line gives y, and the widths of the
// characters before it on that line, in the fonts of their styles, give x.

#include <algorithm>

#include "editor/document/Columns.h"
#include "editor/document/Navigator.h"
#include "editor/document/ParAccessors.h"

namespace {

// Walks one display line character by character, keeping the style of each (codes toggled
// since the line start, the attribute in force) and the width measured so far from the
// line's origin, justified blanks and tabs included.
class LineWalk {
 public:
  LineWalk(const TLexmNavLayout& layout, ParInfo* par, const LineInfo& line, bool codesOff)
      : layout_(layout), par_(par), line_(line), codesOff_(codesOff), codeStyle_(line.startStyle) {
    dyns_ = GetDynArray(par);
    attrib_ = GetStartDynAttrib(par);
    const std::int32_t free = layout.clientWidth - layout.leftMargin - layout.rightMargin - line.width;
    if (layout.justified && line.stretchBlanks >= 1) {
      blanks_ = line.stretchBlanks;
      perBlank_ = free / blanks_;
      remainder_ = free % blanks_;
      accumulator_ = remainder_ / 2;
    }
    offset_ = line.start;
  }

  std::int32_t Offset() const { return offset_; }
  std::int32_t Width() const { return width_; }

  // Saving and resuming apply to lines without justified blanks.
  TLexmWidthMark Mark() const { return {offset_, width_, codeStyle_, previousStyle_, static_cast<std::uint32_t>(next_)}; }
  void Resume(const TLexmWidthMark& mark) {
    offset_ = mark.offset;
    width_ = mark.width;
    codeStyle_ = mark.codeStyle;
    previousStyle_ = mark.previousStyle;
    next_ = mark.passedDyns;
    if (next_ > 0) attrib_ = &(*dyns_)[next_ - 1];
  }
  bool CanResume(const TLexmWidthMark& mark) const {
    return mark.passedDyns == 0 || (dyns_ && mark.passedDyns <= dyns_->size());
  }
  // Goes on from where the formatter marked a line without attribute records.
  void Resume(const FormatMark& mark) {
    offset_ = mark.offset;
    width_ = mark.width;
    codeStyle_ = mark.codeStyle;
    if (offset_ == 0) return;
    // The character before the mark was measured in the style before it toggled, if a code.
    const auto before = static_cast<unsigned char>(par_->text[offset_ - 1]);
    if (codesOff_ && IsStyleCode(before)) codeStyle_ = XORStyleCode(mark.codeStyle, before);
    previousStyle_ = EffectiveStyle();
    codeStyle_ = mark.codeStyle;
  }

  // The width the character at the current offset adds.
  std::int32_t Advance() {
    PassAttributes();
    const auto c = static_cast<unsigned char>(par_->text[offset_]);
    if (codesOff_ && IsStyleCode(c)) return 0;
    if (c == '\t') {
      return NextTabStopPixels(width_, layout_.tabStops, layout_.avgCharWidth) - width_;
    }
    const TLexmFontStyles style = EffectiveStyle();
    std::int32_t advance = 0;
    SelectTable(style);
    if (table_) {
      advance = table_[c];
    } else if (offset_ > line_.start && style == previousStyle_) {
      // Measured with its left neighbour, so that kerning between the two counts.
      const char* pair = par_->text + offset_ - 1;
      advance = layout_.textWidth(style, pair, 2) - layout_.textWidth(style, pair, 1);
    } else {
      advance = layout_.textWidth(style, par_->text + offset_, 1);
    }
    if (blanks_ > 0 && c == ' ' && offset_ >= line_.stretchFrom) {
      advance += perBlank_;
      accumulator_ += remainder_;
      if (accumulator_ > blanks_) {
        ++advance;
        accumulator_ -= blanks_;
      }
    }
    return advance;
  }

  // Moves past the characters before stop that need no more than a table look-up: in one
  // style, no tab, code or justified blank among them.
  void StepPlain(std::int32_t stop) {
    PassAttributes();
    if (blanks_ > 0) return;
    const TLexmFontStyles style = EffectiveStyle();
    SelectTable(style);
    if (!table_) return;
    if (dyns_ && next_ < dyns_->size()) stop = std::min(stop, (*dyns_)[next_].offset);
    const auto* text = reinterpret_cast<const unsigned char*>(par_->text);
    const std::int32_t* table = table_;
    std::int32_t width = width_;
    std::int32_t i = offset_;
    for (; i < stop; ++i) {
      const unsigned char c = text[i];
      if (c == '\t' || (codesOff_ && IsStyleCode(c))) break;
      width += table[c];
    }
    if (i == offset_) return;
    previousStyle_ = style;
    width_ = width;
    offset_ = i;
  }

  // Moves past the current character, whose width is advance.
  void Step(std::int32_t advance) {
    const auto c = static_cast<unsigned char>(par_->text[offset_]);
    previousStyle_ = EffectiveStyle();
    if (codesOff_ && IsStyleCode(c)) codeStyle_ = XORStyleCode(codeStyle_, c);
    width_ += advance;
    ++offset_;
  }

 private:
  void SelectTable(TLexmFontStyles style) {
    if (style == tableStyle_) return;
    tableStyle_ = style;
    table_ = layout_.advances ? layout_.advances(style) : nullptr;
  }
  void PassAttributes() {
    while (dyns_ && next_ < dyns_->size() && (*dyns_)[next_].offset <= offset_) attrib_ = &(*dyns_)[next_++];
  }
  TLexmFontStyles EffectiveStyle() {
    // Kept while neither the codes nor the attribute change, which on a long line is almost
    // always.
    if (codeStyle_ == styleCodes_ && attrib_ == styleAttrib_) return style_;
    styleCodes_ = codeStyle_;
    styleAttrib_ = attrib_;
    // Highlight changes colours only, never the measure.
    style_ = AttrToExtFontStyles(codeStyle_, attrib_->style, layout_.fontStyle) & static_cast<TLexmFontStyles>(~lxfsHighlight);
    return style_;
  }

  const TLexmNavLayout& layout_;
  ParInfo* par_;
  LineInfo line_;
  bool codesOff_;
  TLexmFontStyles codeStyle_;
  TLexmFontStyles previousStyle_ = 0xFF;
  // The effective style of styleCodes_ under styleAttrib_.
  TLexmFontStyles styleCodes_ = 0;
  const DynInfoRec* styleAttrib_ = nullptr;
  TLexmFontStyles style_ = 0;
  // The advance table of tableStyle_, when its font has one.
  TLexmFontStyles tableStyle_ = 0xFF;
  const std::int32_t* table_ = nullptr;
  const TDynInfoArray* dyns_ = nullptr;
  std::size_t next_ = 0;
  const DynInfoRec* attrib_ = nullptr;
  std::int32_t blanks_ = 0;
  std::int32_t perBlank_ = 0;
  std::int32_t remainder_ = 0;
  std::int32_t accumulator_ = 0;
  std::int32_t offset_ = 0;
  std::int32_t width_ = 0;
};

// Where a line's measured width 0 lies on screen, before horizontal scrolling.
std::int32_t LineOrigin(const TLexmNavLayout& layout, const LineInfo& line, std::int32_t limit) {
  const std::int32_t free = layout.clientWidth - layout.leftMargin - layout.rightMargin - line.width;
  if ((layout.justified && line.stretchFrom < limit) || layout.alignment == lxaLeft) return layout.leftMargin;
  return layout.alignment == lxaRight ? layout.leftMargin + free : layout.leftMargin + free / 2;
}

// Walks to end, starting from the last mark at or before it, the formatter's or the line's
// own, and marking the line every stride characters where the formatter's marks lie further
// apart.
void WalkTo(LineWalk& walk, std::vector<TLexmWidthMark>* lineMarks, const std::vector<FormatMark>* formatMarks,
            std::int32_t end) {
  std::int32_t nextFormatMark = INT32_MAX;
  if (formatMarks) {
    const auto after = std::partition_point(formatMarks->begin(), formatMarks->end(),
                                            [end](const FormatMark& mark) { return mark.offset <= end; });
    if (after != formatMarks->begin()) walk.Resume(*(after - 1));
    if (after != formatMarks->end()) nextFormatMark = after->offset;
  }
  std::int32_t nextMark = INT32_MAX;
  if (lineMarks) {
    std::vector<TLexmWidthMark>& marks = *lineMarks;
    const auto after = std::partition_point(marks.begin(), marks.end(),
                                            [end](const TLexmWidthMark& mark) { return mark.offset <= end; });
    if (after != marks.begin() && (after - 1)->offset > walk.Offset() && walk.CanResume(*(after - 1))) {
      walk.Resume(*(after - 1));
    }
    nextMark = std::max(marks.empty() ? 0 : marks.back().offset, walk.Offset()) + TLexmWidthMarks::kStride;
  }
  // A mark of its own pays only where the next formatter's mark is more than a stride beyond.
  const std::int32_t lastMark = nextFormatMark - TLexmWidthMarks::kStride;
  while (walk.Offset() < end) {
    const std::int32_t stop = std::min(end, nextMark);
    walk.StepPlain(stop);
    if (walk.Offset() < stop) walk.Step(walk.Advance());
    if (walk.Offset() == nextMark) {
      std::vector<TLexmWidthMark>& marks = *lineMarks;
      if (nextMark <= lastMark && (marks.empty() || marks.back().offset < nextMark)) marks.push_back(walk.Mark());
      nextMark += TLexmWidthMarks::kStride;
    }
  }
}

}  // namespace

// The formatter's marks of a line it measured unbroken, when they hold the walk's own states:
// taken on the text as it is, without attribute records, and in fonts that measure by advance
// tables, whose widths the formatter adds up as the walk does.
const std::vector<FormatMark>* FormatMarksOf(const TLexmNavLayout& layout, const ParInfo* par, const LineInfo& line) {
  if (line.start != 0 || layout.justified || (par->state & (lxpHasExtra | lxpFormatted)) != (lxpHasExtra | lxpFormatted)) {
    return nullptr;
  }
  const FormatMarks& kept = par->extra->formatMarks;
  if (kept.marks.empty() || kept.length != GetParLength(par) || GetDynCount(par) != 0) return nullptr;
  if (!layout.advances || !layout.advances(line.startStyle)) return nullptr;
  return &kept.marks;
}

std::vector<TLexmWidthMark>* TLexmNavigator::LineMarks(const LineInfo& line) {
  // Justified blanks share out the line's free space as they go: such lines are walked whole.
  if (!list_ || layout_->justified) return nullptr;
  return &list_->WidthMarks().Of(
      {par_, GetPar()->absOffset, line.start, line.startStyle, store_.StaticFormat, layout_->generation});
}

std::int32_t TLexmNavigator::GetDisplayY() {
  return getVisibleLineNumber() * layout_->lineHeight + layout_->topOffset - layout_->vertScroll;
}

void TLexmNavigator::setDisplayY(std::int32_t y) {
  y += layout_->vertScroll;
  if (y < store_.VisibleLineCount * layout_->lineHeight) {
    setVisibleLineNumber(std::max(y, 0) / std::max(layout_->lineHeight, 1));
  } else {
    SetPos(store_.CharCount);
  }
}

std::int32_t TLexmNavigator::GetDisplayX() {
  const LineInfo line = GetNavLines().GetItem(GetParLine());
  LineWalk walk(*layout_, par_, line, store_.StaticFormat);
  WalkTo(walk, LineMarks(line), FormatMarksOf(*layout_, par_, line), std::min(parOffset_, line.stop));
  return LineOrigin(*layout_, line, GetParLength(par_)) + walk.Width() - layout_->horzScroll;
}

void TLexmNavigator::SetDisplayX(std::int32_t x) {
  const LineInfo line = GetNavLines().GetItem(GetParLine());
  LineWalk walk(*layout_, par_, line, store_.StaticFormat);
  const std::int32_t target = x + layout_->horzScroll - LineOrigin(*layout_, line, line.stop);
  // Widths only grow along the line, so no character before a mark no wider than the target
  // is where the walk would stop.
  if (const std::vector<FormatMark>* marks = FormatMarksOf(*layout_, par_, line)) {
    const auto after = std::partition_point(marks->begin(), marks->end(),
                                            [target](const FormatMark& mark) { return mark.width <= target; });
    if (after != marks->begin()) walk.Resume(*(after - 1));
  }
  while (walk.Offset() < line.stop) {
    const std::int32_t advance = walk.Advance();
    if (2 * walk.Width() + advance > 2 * target) break;
    walk.Step(advance);
  }
  SetColNb(walk.Offset() - line.start);
}

void TLexmNavigator::SetDisplayPos(std::int32_t x, std::int32_t y) {
  if (y + layout_->vertScroll >= store_.VisibleLineCount * layout_->lineHeight) {
    SetPos(store_.CharCount);
    return;
  }
  setDisplayY(std::max(y, 0));
  SetDisplayX(x);
}

std::int32_t TLexmNavigator::getDisplayWidth() {
  const LineInfo line = GetNavLines().GetItem(GetParLine());
  if (parOffset_ >= GetParLength(par_)) return 0;
  LineWalk walk(*layout_, par_, line, store_.StaticFormat);
  WalkTo(walk, LineMarks(line), FormatMarksOf(*layout_, par_, line), parOffset_);
  return walk.Advance();
}
