/*
 * Reads and writes a paragraph's lines in place where it keeps them, and through a scratch copy
 * for a compact one.
 */
#include "editor/document/LinesList.h"

#include "editor/document/EditedLines.h"
#include "editor/document/ParAccessors.h"
#include "platform/rtl/core/SysUtils.h"

std::int32_t TLinesList::GetCount() const { return GetLineCount(par_); }

LineInfo* TLinesList::GetLinesPointer(std::int32_t i) {
  if (i < 0 || i >= GetCount()) throw ERangeError("List index out of bounds");
  if (i > 0 || (par_->state & lxpHasExtra)) return &SettledLine(par_, i);
  // The next such call overwrites this record, so the pointer serves one line at a time.
  scratch_ = CompactFirstLine(par_);
  return &scratch_;
}

void TLinesList::SetCount(std::int32_t n) {
  if (n <= 0) n = 1;
  if (n == 1 && !(par_->state & lxpHasExtra)) return;
  SetParExtras(par_);
  // Shifts still pending are applied before lines are added or cut.
  SettleAllLines(par_);
  par_->extra->furtherLines.resize(static_cast<std::size_t>(n - 1));
}

std::int32_t TLinesList::Add(const LineInfo& line) {
  const std::int32_t index = GetCount();
  SetCount(index + 1);
  SetItem(index, line);
  return index;
}
