// Paragraph blocks: nested runs of whole paragraphs that collapse behind their first one.
// Adjacent paragraphs always agree on the level between them: the level in force after one
// is the level in force before the next. A hidden paragraph counts no visible line and
// carries the first-line number of the next visible one.

#include <algorithm>

#include "editor/document/ParAccessors.h"
#include "editor/document/ParagraphsList.h"

namespace {

// The level lives in bits 0..4 of blockState, so 31 is the deepest that fits; 32 would spill into
// the collapsed flag.
constexpr std::int32_t kMaxBlockLevel = 31;

// Overwrites the whole blockState, start and end flags included, so callers read the old start and
// end levels first and set them again afterwards.
void SetBlockLevel(ParInfo* par, std::int32_t level, std::uint8_t flags) {
  par->blockState = static_cast<std::uint8_t>(level | flags);
}

// Level 1 keeps its collapsed flag in blockState, deeper levels in the extension; returning below
// level 2 avoids creating an extension for nothing.
void CopyCollapsedBits(ParInfo* to, const ParInfo* from, std::int32_t level) {
  to->blockState = static_cast<std::uint8_t>((to->blockState & ~lxbCollapsed) | (from->blockState & lxbCollapsed));
  if (level < 2) return;
  SetParExtras(to);
  to->extra->collapsedBits = (from->state & lxpHasExtra) ? from->extra->collapsedBits : 0;
}

// Shows or hides a paragraph; returns whether that changed.
bool SetHidden(ParInfo* par, bool hidden) {
  if (((par->state & lxpHidden) != 0) == hidden) return false;
  par->state ^= lxpHidden;
  return true;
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

  // The last paragraph of the block of level c that starts at start.
  std::int32_t BlockEnd(std::int32_t start, std::int32_t c) const {
    std::int32_t q = start;
    while (q + 1 < store_.Count() && lxsGetParBlockEndLevel(store_.Rec(q)) >= c) ++q;
    return q;
  }

 private:
  TParagraphsList& store_;
};

// Flattens the range to one level c below the head's old one; blocks nested inside it are
// dissolved. It needs at least two paragraphs, since the head stays visible when the block
// collapses.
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

  // The new block starts expanded, so only a collapsed block further out can hide its paragraphs.
  const bool hidden = IsParCollapsedAtOrBelow(head, c - 1);
  std::int32_t e = 0;
  for (std::int32_t p = first + 1; p <= last; ++p) {
    ParInfo* par = Rec(p);
    if (p == last) e = lxsGetParBlockEndLevel(par);
    SetBlockLevel(par, c, 0);
    SetParStartBlock(par, c);
    SetParEndBlock(par, c);
    CopyCollapsedBits(par, head, c);
    SetParCollapsed(par, c, false);
    SetHidden(par, hidden);
  }
  // The new block must end at last. With c = 2, an old end level of 3 becomes 1, while 0 stays 0
  // because outer blocks end there too.
  if (e >= c) e = oldLevel;
  SetParEndBlock(Rec(last), e);
  ExtendMods(first, 0, last);
  RenumberShown(first, last);
  // Keeps the neighbours agreeing on the level between them; this paragraph lies outside the range
  // reported above.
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
  // Expanding comes before any level is rewritten, because CollapseExpandBlock finds a block's
  // extent from those levels.
  for (std::int32_t level = a; level <= ParBlockLevel(head); ++level) CollapseExpandBlock(first, level, false);

  std::int32_t levelAfter = lxsGetParBlockEndLevel(head);
  const std::int32_t startLevel = lxsGetParBlockStartLevel(head);
  SetBlockLevel(head, a - 1, head->blockState & lxbCollapsed);
  SetParStartBlock(head, startLevel);
  SetParEndBlock(head, a - 1);
  std::int32_t q = first;
  // levelAfter holds the old end level, read before each rewrite; the block ends where it drops
  // below a.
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
  // Outer blocks ended here as well: with a = 3 and an old end level of 0, the paragraph must end
  // at 0, not 2.
  if (levelAfter < a - 1) SetParEndBlock(Rec(q), levelAfter);
}

// Returns whether any paragraph was shown or hidden. The head itself stays as it is, and a level
// deeper than the head's is clamped to the head's own.
bool TParagraphsList::CollapseExpandBlock(std::int32_t start, std::int32_t level, bool collapse) {
  if (start < 0 || start >= Count()) return false;
  ParInfo* head = Rec(start);
  if (lxsGetParBlockStartLevel(head) >= level) return false;
  const std::int32_t c = std::min(ParBlockLevel(head), level);
  const std::int32_t last = BlockWalker(*this).BlockEnd(start, c);
  bool changed = false;
  for (std::int32_t q = start + 1; q <= last; ++q) {
    ParInfo* par = Rec(q);
    SetParCollapsed(par, c, collapse);
    // When expanding, a paragraph stays hidden if a block already open before it is still
    // collapsed. Its start level is used, not its own, so the head of a collapsed inner block
    // reappears while that block's other paragraphs stay hidden.
    const bool hide = collapse || IsParCollapsedAtOrBelow(par, lxsGetParBlockStartLevel(par));
    if (collapse || !hide) changed = SetHidden(par, hide) || changed;
  }
  ExtendMods(start, 0, last);
  RenumberShown(start, last);
  return changed;
}

bool TParagraphsList::CollapseExpandPar(std::int32_t p, std::int32_t fromLevel, std::int32_t toLevel, bool collapse) {
  if (p < 0 || p >= Count()) return false;
  const std::int32_t level = ParBlockLevel(Rec(p));
  // Clamps to the levels around p: at level 2, a request for 0 to 5 handles 1 and 2. At level 0
  // the loop does not run.
  const std::int32_t lo = std::max(1, std::min(fromLevel, level));
  const std::int32_t hi = std::min(toLevel, level);
  bool changed = false;
  for (std::int32_t l = lo; l <= hi; ++l) {
    changed = CollapseExpandBlock(BlockWalker(*this).BlockStart(p, l), l, collapse) || changed;
  }
  return changed;
}

std::int32_t TParagraphsList::ShownLineCount(std::int32_t p) const {
  if (Rec(p)->state & lxpHidden) return 0;
  return ShowsAllItsLines(p) ? GetLineCount(Rec(p)) : 1;
}

std::int32_t TParagraphsList::ShownLineDelta(std::int32_t p, std::int32_t lineDelta) const {
  return (Rec(p)->state & lxpHidden) || !ShowsAllItsLines(p) ? 0 : lineDelta;
}

void TParagraphsList::RenumberShown(std::int32_t first, std::int32_t last) {
  std::int32_t line = Rec(first)->firstLine;
  for (std::int32_t p = first; p <= last; ++p) {
    Rec(p)->firstLine = line;
    line += ShownLineCount(p);
  }
  // What follows still holds its old numbers.
  const std::int32_t delta = line - (last + 1 < Count() ? Rec(last + 1)->firstLine : VisibleLineCount);
  if (delta == 0) return;
  UpdateLines(last + 1, delta);
  VisibleLineCount += delta;
  VisibleLineDelta += delta;
}

bool TParagraphsList::ShowsAllItsLines(std::int32_t p) const {
  // A shown paragraph followed by a hidden one heads the collapsed block that hides it.
  return p + 1 >= Count() || !(Rec(p + 1)->state & lxpHidden);
}
