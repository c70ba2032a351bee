#include "editor/document/EditedLines.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/document/ParAccessors.h"

bool LinesFollowEdits(const TParagraphsList& store, const ParInfo* par) {
  return (par->state & lxpHasExtra) && par->extra->linesBatch == store.EditBatch;
}

void NoteLinesFollowEdits(const TParagraphsList& store, ParInfo* par, bool follow) {
  if (!(par->state & lxpHasExtra)) return;
  par->extra->linesBatch = follow ? store.EditBatch : 0;
}

bool LinesDescribeText(const TParagraphsList& store, const ParInfo* par) {
  return (par->state & lxpFormatted) || LinesFollowEdits(store, par);
}

namespace {

void Move(LineInfo& line, std::int32_t shift) {
  line.start += shift;
  line.stop += shift;
  line.stretchFrom += shift;
}

// Lines from..through (within the further ones) move by shift at once.
void MoveNow(ParExtraInfo* extra, std::int32_t from, std::int32_t through, std::int32_t shift) {
  for (std::int32_t k = from; k <= through; ++k) Move(extra->furtherLines[static_cast<std::size_t>(k - 1)], shift);
}

}  // namespace

void ShiftLinesFrom(ParInfo* par, std::int32_t k, std::int32_t shift) {
  const std::int32_t count = GetLineCount(par);
  if (k >= count || shift == 0) return;
  ParExtraInfo* extra = par->extra;
  if (extra->linesShiftFrom >= count) {
    extra->linesShiftFrom = k;
    extra->linesShift = shift;
    return;
  }
  if (extra->linesShiftFrom > k) {
    // The lines before the pending ones take this shift at once; the pending ones take both.
    MoveNow(extra, k, extra->linesShiftFrom - 1, shift);
  } else {
    SettleLines(par, k - 1);
  }
  extra->linesShift += shift;
}

void SettleLines(ParInfo* par, std::int32_t k) {
  if (!(par->state & lxpHasExtra)) return;
  ParExtraInfo* extra = par->extra;
  if (k < extra->linesShiftFrom) return;
  const std::int32_t count = GetLineCount(par);
  const std::int32_t through = std::min(k, count - 1);
  MoveNow(extra, extra->linesShiftFrom, through, extra->linesShift);
  extra->linesShiftFrom = through + 1;
  if (extra->linesShiftFrom >= count) {
    extra->linesShiftFrom = INT32_MAX;
    extra->linesShift = 0;
  }
}

void SettleAllLines(ParInfo* par) { SettleLines(par, INT32_MAX - 1); }

namespace {

// Line k as stored, and what it still lacks.
std::pair<const LineInfo*, std::int32_t> StoredLine(const ParInfo* par, std::int32_t k) {
  const ParExtraInfo* extra = par->extra;
  return {&extra->furtherLines[static_cast<std::size_t>(k - 1)], k >= extra->linesShiftFrom ? extra->linesShift : 0};
}

}  // namespace

std::int32_t LineStartAt(const ParInfo* par, std::int32_t k) {
  if (k == 0) return 0;
  const auto [line, shift] = StoredLine(par, k);
  return line->start + shift;
}

std::int32_t LineStopAt(const ParInfo* par, std::int32_t k) {
  if (k == 0) return GetFirstLine(par).stop;
  const auto [line, shift] = StoredLine(par, k);
  return line->stop + shift;
}

LineInfo& SettledLine(ParInfo* par, std::int32_t k) {
  SettleLines(par, k);
  return k == 0 ? par->extra->firstLine : par->extra->furtherLines[static_cast<std::size_t>(k - 1)];
}

LineInfo LineAt(ParInfo* par, std::int32_t k) { return k == 0 ? GetFirstLine(par) : SettledLine(par, k); }

void SpliceLines(ParInfo* par, std::int32_t from, std::int32_t through, std::span<const LineInfo> fresh) {
  const auto removed = static_cast<std::size_t>(through - from + 1);
  const std::size_t added = fresh.size();
  if (GetLineCount(par) - removed + added == 1 && !(par->state & lxpHasExtra)) {
    SetFirstLine(par, fresh[0]);
    return;
  }
  SetParExtras(par);
  // The replaced lines are overwritten rather than moved; the lines still to be moved lie after
  // them, and move with them.
  SettleLines(par, from - 1);
  const std::int32_t oldCount = GetLineCount(par);
  std::vector<LineInfo>& further = par->extra->furtherLines;
  std::int32_t& pending = par->extra->linesShiftFrom;
  if (pending != INT32_MAX) {
    pending = std::max(pending, through + 1);
    if (pending >= oldCount) {
      pending = INT32_MAX;
      par->extra->linesShift = 0;
    } else {
      pending += static_cast<std::int32_t>(added) - static_cast<std::int32_t>(removed);
    }
  }
  const std::size_t common = std::min(removed, added);
  // The overwritten lines lie before the pending ones: reaching them moves none.
  for (std::size_t i = 0; i < common; ++i) SettledLine(par, from + static_cast<std::int32_t>(i)) = fresh[i];
  // Both counts are at least one: what moves lies after line 0.
  const auto seam = further.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(from) + common - 1);
  if (added > removed) {
    further.insert(seam, fresh.begin() + static_cast<std::ptrdiff_t>(common), fresh.end());
  } else if (removed > added) {
    further.erase(seam, seam + static_cast<std::ptrdiff_t>(removed - added));
  }
}

namespace {

// A paragraph's lines as they are kept: the first one and the further ones.
struct LineTable {
  LineInfo first;
  std::vector<LineInfo> further;
  std::size_t Count() const { return further.size() + 1; }
  LineInfo& Last() { return further.empty() ? first : further.back(); }
};

// The last line that starts at or before offset: a line never starts in the blanks and tabs
// that hang at the end of the one before it.
std::int32_t LineHolding(const ParInfo* par, std::int32_t offset) {
  if (!(par->state & lxpHasExtra)) return 0;
  const std::vector<LineInfo>& further = par->extra->furtherLines;
  return static_cast<std::int32_t>(std::partition_point(further.begin(), further.end(),
                                                        [&](const LineInfo& line) { return line.start <= offset; }) -
                                   further.begin());
}

// Lines 0..headLine of the paragraph; the further ones taken over when take says so.
LineTable HeadOf(ParInfo* par, std::int32_t headLine, bool take) {
  LineTable table{GetFirstLine(par), {}};
  if (!(par->state & lxpHasExtra)) return table;
  std::vector<LineInfo>& further = par->extra->furtherLines;
  const auto end = further.begin() + headLine;
  if (take) {
    further.erase(end, further.end());
    table.further = std::move(further);
  } else {
    table.further.assign(further.begin(), end);
  }
  return table;
}

// Lines tailLine.. of the paragraph, moved by shift; the further ones taken over when take says so.
LineTable TailOf(ParInfo* par, std::int32_t tailLine, bool take, std::int32_t shift, std::int32_t dynShift) {
  LineTable table{LineAt(par, tailLine), {}};
  if (par->state & lxpHasExtra) {
    std::vector<LineInfo>& further = par->extra->furtherLines;
    const auto from = further.begin() + tailLine;
    if (take) {
      further.erase(further.begin(), from);
      table.further = std::move(further);
    } else {
      table.further.assign(from, further.end());
    }
  }
  auto move = [&](LineInfo& line) {
    line.start += shift;
    line.stop += shift;
    line.position += shift;
    line.stretchFrom += shift;
    line.dynIndex += dynShift;
  };
  move(table.first);
  for (LineInfo& line : table.further) move(line);
  return table;
}

// The head's last line and the tail's first become one.
LineTable Joined(LineTable head, LineTable tail) {
  head.Last().stop = tail.first.stop;
  if (head.further.size() >= tail.further.size()) {
    head.further.insert(head.further.end(), tail.further.begin(), tail.further.end());
    return head;
  }
  tail.first = head.first;
  tail.further.insert(tail.further.begin(), head.further.begin(), head.further.end());
  return tail;
}

void Give(ParInfo* target, LineTable table) {
  table.first.start = 0;
  table.first.dynIndex = 0;
  table.first.startStyle = GetStartAttrib(target);
  table.Last().stop = GetParLength(target);
  SetParExtras(target);
  target->extra->firstLine = table.first;
  target->extra->furtherLines = std::move(table.further);
}

}  // namespace

void CarryLines(ParInfo* head, ParInfo* first, std::int32_t headEnd, ParInfo* tail, ParInfo* last,
                std::int32_t tailFrom, std::int32_t shift, std::int32_t dynShift) {
  if (head == nullptr) first = nullptr;
  if (tail == nullptr) last = nullptr;
  for (ParInfo* par : {first, last}) {
    if (par != nullptr) SettleAllLines(par);
  }
  const std::int32_t headLine = first != nullptr ? LineHolding(first, headEnd) : 0;
  const std::int32_t tailLine = last != nullptr ? LineHolding(last, tailFrom) : 0;
  // Of the two pieces of one paragraph, the longer takes its lines over and the shorter copies.
  const bool headTakes = first != nullptr && (first != last || headLine >= GetLineCount(last) - tailLine);
  const bool tailTakes = last != nullptr && (first != last || !headTakes);
  // What is copied goes first, before the lines are taken.
  LineTable headLines;
  LineTable tailLines;
  if (first != nullptr && !headTakes) headLines = HeadOf(first, headLine, false);
  if (last != nullptr && !tailTakes) tailLines = TailOf(last, tailLine, false, shift, dynShift);
  if (headTakes) headLines = HeadOf(first, headLine, true);
  if (tailTakes) tailLines = TailOf(last, tailLine, true, shift, dynShift);
  if (head != nullptr && head == tail) {
    if (first != nullptr && last != nullptr) Give(head, Joined(std::move(headLines), std::move(tailLines)));
    return;
  }
  if (first != nullptr) Give(head, std::move(headLines));
  if (last != nullptr) Give(tail, std::move(tailLines));
}
