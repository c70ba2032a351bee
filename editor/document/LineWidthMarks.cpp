/*
 * Holds the marks of one line at a time: a different line key empties them, and an edit cuts off
 * their tail.
 */
#include "editor/document/LineWidthMarks.h"

#include <algorithm>

std::vector<TLexmWidthMark>& TLexmWidthMarks::Of(const TLexmMarkedLine& line) {
  if (!(line == line_)) {
    marks_.clear();
    line_ = line;
  }
  return marks_;
}

void TLexmWidthMarks::DropFrom(std::int32_t pos) {
  const std::int32_t offset = pos - line_.parStart;
  // The halving search relies on the marks standing in offset order.
  const auto kept = std::partition_point(marks_.begin(), marks_.end(),
                                         [offset](const TLexmWidthMark& mark) { return mark.offset < offset; });
  marks_.erase(kept, marks_.end());
}
