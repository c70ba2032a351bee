#include "editor/document/CarriedMarks.h"

#include <algorithm>

#include "editor/document/ParAccessors.h"

namespace {

// Marks taken since the last change of the text, in the fonts the paragraph starts in now.
const FormatMarks* CurrentMarks(const ParInfo* par) {
  if (!(par->state & lxpHasExtra) || !(par->state & lxpFormatted)) return nullptr;
  const FormatMarks& marks = par->extra->formatMarks;
  if (marks.marks.empty() || marks.length != GetParLength(par)) return nullptr;
  return &marks;
}

// Whether widths measured from marks, in a paragraph starting as source did, hold in target.
bool SameFonts(const FormatMarks& source, const FormatMarks& target) {
  return source.attribStyle == target.attribStyle;
}

}  // namespace

void VouchForMarks(const TParagraphsList& store, ParInfo* par) {
  if (CurrentMarks(par) != nullptr) par->extra->formatMarks.batch = store.EditBatch;
}

bool MarksVouchedFor(const TParagraphsList& store, const ParInfo* par) {
  return (par->state & lxpHasExtra) && !par->extra->formatMarks.marks.empty() &&
         par->extra->formatMarks.batch == store.EditBatch;
}

void CarryMarks(const TParagraphsList& store, ParInfo* target, const ParInfo* first, std::int32_t headEnd,
                const ParInfo* last, std::int32_t tailFrom, std::int32_t tailAt) {
  const std::int32_t length = GetParLength(target);
  if (length <= kCompactLengthLimit) return;
  FormatMarks carried;
  carried.startStyle = GetStartAttrib(target);
  carried.attribStyle = GetStartDynAttrib(target)->style;
  carried.length = length;
  carried.batch = store.EditBatch;
  const FormatMarks* head = first != nullptr ? CurrentMarks(first) : nullptr;
  // A mark's state depends only on the text before it, and on the styles the line starts in.
  if (head != nullptr && SameFonts(*head, carried) && head->startStyle == carried.startStyle) {
    const auto end = std::partition_point(head->marks.begin(), head->marks.end(),
                                          [&](const FormatMark& mark) { return mark.offset <= headEnd; });
    carried.marks.assign(head->marks.begin(), end);
  }
  const FormatMarks* tail = last != nullptr ? CurrentMarks(last) : nullptr;
  // The tail's marks only tell where a walk through the new text meets them in the same code
  // style; their widths count from the old line's start, and the walk takes the difference.
  // A mark right at tailFrom measured the text before it, which the new paragraph does not
  // hold: standing at the seam, where the walk starts, it would pass as the new line's own.
  if (tail != nullptr && SameFonts(*tail, carried)) {
    const auto from = std::partition_point(tail->marks.begin(), tail->marks.end(),
                                           [&](const FormatMark& mark) { return mark.offset <= tailFrom; });
    const std::size_t seam = carried.marks.size();
    for (auto mark = from; mark != tail->marks.end(); ++mark) {
      carried.marks.push_back({mark->offset - tailFrom + tailAt, mark->width, mark->codeStyle, mark->tabBefore});
    }
    // Whatever lies before the first of them is new: a tab there may be.
    if (carried.marks.size() > seam) carried.marks[seam].tabBefore = true;
    carried.tabAfterLast = tail->tabAfterLast;
    carried.width = tail->width;
    carried.fullWidth = tail->fullWidth;
  }
  if (carried.marks.empty()) return;
  SetParExtras(target);
  target->extra->formatMarks = std::move(carried);
}
