#include "editor/format/UnbrokenLine.h"

#include <algorithm>

namespace {

FormatMarks MarksStartingAs(ParInfo* par) {
  FormatMarks marks;
  marks.startStyle = GetStartAttrib(par);
  marks.attribStyle = AttributeAfter(par, 0).style;
  marks.length = GetParLength(par);
  return marks;
}

// Marks the line at every gap a stride or more past the last mark.
class MarkRecorder {
 public:
  MarkRecorder(LineBreaker& breaker, std::vector<FormatMark>& marks, std::int32_t from)
      : breaker_(breaker), marks_(marks), last_(from) {}

  void Record(std::int32_t pos) {
    if (!marks_.empty() && marks_.back().offset == pos) return;
    marks_.push_back({pos, breaker_.Width(), breaker_.CodeStyle(), breaker_.TakeTabSeen()});
    last_ = pos;
  }
  void AtGap(std::int32_t pos) {
    if (pos - last_ >= kFormatMarkStride) Record(pos);
  }

 private:
  LineBreaker& breaker_;
  std::vector<FormatMark>& marks_;
  std::int32_t last_;
};

// Notes the widths of the line the marks were taken on.
LineInfo WithWidths(FormatMarks& kept, const LineInfo& line) {
  kept.width = line.width;
  kept.fullWidth = line.fullWidth;
  return line;
}

// Drops the marks that stand less than a stride past the mark kept before them (or the line's
// start), where a fresh format records none: a walk after an edit realigns with an old mark
// just past one it recorded, and carried marks meet at a seam anywhere, so that every edit
// could leave a mark more. A dropped mark's tab counts for the next mark kept.
void KeepStrideApart(FormatMarks& kept) {
  std::vector<FormatMark>& marks = kept.marks;
  std::int32_t last = 0;
  bool tabSince = false;
  std::size_t count = 0;
  for (const FormatMark& mark : marks) {
    tabSince = tabSince || mark.tabBefore;
    if (mark.offset - last < kFormatMarkStride) continue;
    marks[count++] = FormatMark{mark.offset, mark.width, mark.codeStyle, tabSince};
    last = mark.offset;
    tabSince = false;
  }
  marks.resize(count);
  kept.tabAfterLast = kept.tabAfterLast || tabSince;
}

}  // namespace

bool KeepsFormatMarks(const LineBreaker& breaker, ParInfo* par) {
  return breaker.Unlimited() && GetParLength(par) > kCompactLengthLimit && RecordCount(par) == 0;
}

void FormatMarked(LineBreaker& breaker, ParInfo* par, bool setUpFont, FormatMarks& marks) {
  marks = MarksStartingAs(par);
  MarkRecorder recorder(breaker, marks.marks, 0);
  breaker.Run(0, marks.startStyle, setUpFont, [](std::int32_t, TLexmFontStyles) { return false; },
              [&](std::int32_t pos) {
                recorder.AtGap(pos);
                return false;
              });
  marks.tabAfterLast = breaker.TakeTabSeen();
  if (breaker.lines.size() == 1) WithWidths(marks, breaker.lines[0]);
}

std::optional<LineInfo> RemeasureUnbroken(LineBreaker& breaker, ParInfo* par, const TLexmReformat& edit) {
  if (!(par->state & lxpHasExtra)) return std::nullopt;
  FormatMarks& kept = par->extra->formatMarks;
  FormatMarks result = MarksStartingAs(par);
  if (kept.marks.empty() || result.startStyle != kept.startStyle || result.attribStyle != kept.attribStyle) {
    return std::nullopt;
  }
  const std::vector<FormatMark> before = std::move(kept.marks);
  const bool tabAfterLast = kept.tabAfterLast;
  kept.marks.clear();
  const std::int32_t length = GetParLength(par);
  const std::int32_t delta = length - kept.length;
  // The text from keptFrom on is the old text from keptFrom - delta on.
  const std::int32_t keptFrom = std::clamp(edit.keptFrom, edit.changedFrom, length);
  // A mark's state depends only on the characters before it.
  auto next = static_cast<std::size_t>(
      std::partition_point(before.begin(), before.end(),
                           [&](const FormatMark& mark) { return mark.offset <= edit.changedFrom; }) -
      before.begin());
  result.marks.assign(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(next));
  FormatMark from = result.marks.empty() ? FormatMark{0, 0, result.startStyle, false} : result.marks.back();
  for (;;) {
    // Walks on until the walk stands where an old mark stood, in the same style, on text the
    // edit left as it was: from there on only the width differs, by shift.
    std::int32_t shift = 0;
    bool realigned = false;
    MarkRecorder recorder(breaker, result.marks, from.offset);
    breaker.TakeTabSeen();
    breaker.Resume(from, result.startStyle, [&](std::int32_t pos) {
      while (next < before.size() && before[next].offset + delta < pos) ++next;
      if (pos >= keptFrom && next < before.size() && before[next].offset + delta == pos &&
          before[next].codeStyle == breaker.CodeStyle()) {
        shift = breaker.Width() - before[next].width;
        recorder.Record(pos);
        realigned = true;
        return true;
      }
      recorder.AtGap(pos);
      return false;
    });
    if (!realigned ? breaker.lines.size() != 1 : !breaker.lines.empty()) return std::nullopt;
    if (!realigned) {
      result.tabAfterLast = breaker.TakeTabSeen();
      KeepStrideApart(result);
      kept = std::move(result);
      return WithWidths(kept, breaker.lines[0]);
    }
    // The marks up to the next tab move by the shift; a tab may absorb it, so the walk goes
    // through the tab again from the mark before it.
    std::size_t i = next + 1;
    for (; i < before.size() && (shift == 0 || !before[i].tabBefore); ++i) {
      const FormatMark& mark = before[i];
      result.marks.push_back({mark.offset + delta, mark.width + shift, mark.codeStyle, mark.tabBefore});
    }
    if (i == before.size() && (shift == 0 || !tabAfterLast)) {
      LineInfo line;
      line.stop = line.position = line.stretchFrom = length;
      line.width = kept.width + shift;
      line.fullWidth = kept.fullWidth + shift;
      line.startStyle = result.startStyle;
      // A line grown past the limit breaks: only a fresh format knows where.
      if (line.fullWidth > breaker.Limit()) return std::nullopt;
      result.tabAfterLast = tabAfterLast;
      KeepStrideApart(result);
      kept = std::move(result);
      return WithWidths(kept, line);
    }
    next = i;
    from = result.marks.back();
  }
}
