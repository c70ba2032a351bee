// Paragraph blocks: nested runs of whole paragraphs that collapse behind their first one.
// Adjacent paragraphs always agree on the level between them: the level in force after one
// is the level in force before the next. A hidden paragraph counts no visible line and
// carries the first-line number of the next visible one.

#include <algorithm>

#include "editor/document/ParAccessors.h"
#include "editor/document/ParagraphsList.h"

namespace {

constexpr std::int32_t kMaxBlockLevel = 31;

void SetBlockLevel(ParInfo* par, std::int32_t level, std::uint8_t flags) {
  par->blockState = static_cast<std::uint8_t>(level | flags);
}

void CopyCollapsedBits(ParInfo* to, const ParInfo* from, std::int32_t level) {
  to->blockState = static_cast<std::uint8_t>((to->blockState & ~lxbCollapsed) | (from->blockState & lxbCollapsed));
  if (level < 2) return;
  SetParExtras(to);
  to->extra->collapsedBits = (from->state & lxpHasExtra) ? from->extra->collapsedBits : 0;
}

// Shows or hides a paragraph; returns the change of visible lines.
std::int32_t SetHidden(ParInfo* par, bool hidden) {
  if (((par->state & lxpHidden) != 0) == hidden) return 0;
  par->state ^= lxpHidden;
  return hidden ? -GetLineCount(par) : GetLineCount(par);
}

}  // namespace

class BlockWalker {
 public:
  explicit BlockWalker(TParagraphsList& store) : store_(store) {}

  // The first paragraph of the block of the given level around p.
  std::int32_t BlockStart(std::int32_t p, std::int32_t level) const {
    while (p > 0 && lxsGetParBlockStartLevel(store_.Rec(p)) >= level) --p;
    return p;
  }

  // After paragraphs up to last changed visibility by delta lines.
  void ShiftLinesAfter(std::int32_t last, std::int32_t delta) {
    if (delta == 0) return;
    store_.UpdateLines(last + 1, delta);
    store_.VisibleLineCount += delta;
    store_.VisibleLineDelta += delta;
  }

 private:
  TParagraphsList& store_;
};

void TParagraphsList::MakeCollapsibleBlock(std::int32_t first, std::int32_t last) {
  if (first < 0 || last >= Count() || first >= last) return;
  ParInfo* head = Rec(first);
  const std::int32_t oldLevel = ParBlockLevel(head);
  const std::int32_t c = oldLevel + 1;
  if (c > kMaxBlockLevel) return;
  const std::int32_t startLevel = lxsGetParBlockStartLevel(head);
  SetParCollapsed(head, c, false);
  SetBlockLevel(head, c, head->blockState & lxbCollapsed);
  SetParStartBlock(head, startLevel);

  const bool hidden = IsParCollapsedAtOrBelow(head, c - 1);
  std::int32_t line = head->firstLine + ((head->state & lxpHidden) ? 0 : GetLineCount(head));
  std::int32_t visibleDelta = 0;
  std::int32_t e = 0;
  for (std::int32_t p = first + 1; p <= last; ++p) {
    ParInfo* par = Rec(p);
    if (p == last) e = lxsGetParBlockEndLevel(par);
    par->firstLine = line;
    SetBlockLevel(par, c, 0);
    SetParStartBlock(par, c);
    SetParEndBlock(par, c);
    CopyCollapsedBits(par, head, c);
    SetParCollapsed(par, c, false);
    visibleDelta += SetHidden(par, hidden);
    if (!hidden) line += GetLineCount(par);
  }
  if (e >= c) e = oldLevel;
  SetParEndBlock(Rec(last), e);
  ExtendMods(first, 0, last);
  BlockWalker(*this).ShiftLinesAfter(last, visibleDelta);
  if (last + 1 < Count() && lxsGetParBlockStartLevel(Rec(last + 1)) != e) {
    SetParStartBlock(Rec(last + 1), e);
    ModLastPar = std::max(ModLastPar, last + 1);
  }
}

void TParagraphsList::RemoveCollapsibleBlock(std::int32_t p) {
  if (p < 0 || p >= Count()) return;
  const std::int32_t a = ParBlockLevel(Rec(p));
  if (a == 0) return;
  const std::int32_t first = BlockWalker(*this).BlockStart(p, a);
  ExtendMods(first, 0, first);
  ParInfo* head = Rec(first);
  for (std::int32_t level = a; level <= ParBlockLevel(head); ++level) CollapseExpandBlock(first, level, false);

  std::int32_t levelAfter = lxsGetParBlockEndLevel(head);
  const std::int32_t startLevel = lxsGetParBlockStartLevel(head);
  SetBlockLevel(head, a - 1, head->blockState & lxbCollapsed);
  SetParStartBlock(head, startLevel);
  SetParEndBlock(head, a - 1);
  std::int32_t q = first;
  while (q + 1 < Count() && levelAfter > a - 1) {
    ++q;
    ParInfo* par = Rec(q);
    for (std::int32_t level = lxsGetParBlockStartLevel(par) + 1; level <= ParBlockLevel(par); ++level) {
      CollapseExpandBlock(q, level, false);
    }
    levelAfter = lxsGetParBlockEndLevel(par);
    SetBlockLevel(par, a - 1, 0);
    SetParStartBlock(par, a - 1);
    SetParEndBlock(par, a - 1);
    CopyCollapsedBits(par, head, a - 1);
  }
  ExtendMods(q, 0, q);
  if (levelAfter < a - 1) SetParEndBlock(Rec(q), levelAfter);
}

bool TParagraphsList::CollapseExpandBlock(std::int32_t start, std::int32_t level, bool collapse) {
  if (start < 0 || start >= Count()) return false;
  ParInfo* head = Rec(start);
  if (lxsGetParBlockStartLevel(head) >= level) return false;
  const std::int32_t c = std::min(ParBlockLevel(head), level);
  // The first paragraph's own visibility decides: collapsed bits of the levels it starts
  // may be left over from paragraphs it once followed.
  const bool headShows = !(head->state & lxpHidden);
  // A collapsed block shows the first display line of its first paragraph only.
  const bool wasCollapsed = start + 1 < Count() && lxsGetParCollapsed(Rec(start + 1), c);
  std::int32_t visibleDelta = 0;
  if (headShows && collapse != wasCollapsed) {
    visibleDelta += (collapse ? -1 : 1) * (GetLineCount(head) - 1);
  }
  std::int32_t line = head->firstLine + (!headShows ? 0 : collapse ? 1 : GetLineCount(head));
  bool changed = false;
  std::int32_t q = start;
  std::int32_t levelAfter = lxsGetParBlockEndLevel(head);
  while (q + 1 < Count() && levelAfter >= c) {
    ++q;
    ParInfo* par = Rec(q);
    SetParCollapsed(par, c, collapse);
    par->firstLine = line;
    const bool hide = collapse || IsParCollapsedAtOrBelow(par, lxsGetParBlockStartLevel(par));
    if (collapse || !hide) {
      const std::int32_t delta = SetHidden(par, hide);
      changed = changed || delta != 0;
      visibleDelta += delta;
    }
    if (!(par->state & lxpHidden)) line += GetLineCount(par);
    levelAfter = lxsGetParBlockEndLevel(par);
  }
  ExtendMods(start, 0, q);
  BlockWalker(*this).ShiftLinesAfter(q, visibleDelta);
  return changed;
}

bool TParagraphsList::CollapseExpandPar(std::int32_t p, std::int32_t fromLevel, std::int32_t toLevel, bool collapse) {
  if (p < 0 || p >= Count()) return false;
  const std::int32_t level = ParBlockLevel(Rec(p));
  const std::int32_t lo = std::max(1, std::min(fromLevel, level));
  const std::int32_t hi = std::min(toLevel, level);
  bool changed = false;
  for (std::int32_t l = lo; l <= hi; ++l) {
    changed = CollapseExpandBlock(BlockWalker(*this).BlockStart(p, l), l, collapse) || changed;
  }
  return changed;
}
