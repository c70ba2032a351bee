// Folding and unfolding collapsible ranges. A range is the text under a collapsible
// attribute: its start record carries lxdCollapsible, and every record inside carries the
// range's collapse level, one more than the level around it. The range's first paragraph
// stays visible; the others are hidden, and a hidden paragraph carries the first-line
// number of the next visible one.

#include <functional>

#include "editor/document/Navigator.h"
#include "editor/document/ParAccessors.h"

namespace {

constexpr std::uint8_t kCollapseBits = lxdCollapsible | lxdCollapsed;

std::int32_t LevelOf(const DynInfoRec& rec) { return DynToCollapseLevel(rec); }

bool HasCollapseState(const DynInfoRec& rec, std::uint8_t state) {
  return (rec.style & kDynOwnsAttributes) && (rec.collapseState & kCollapseBits) == state;
}

// Visits the records of a range from its start record (record rec0 of paragraph par0) up to
// the first record of a lower level, and every later paragraph whose text the range covers.
// Returns the last paragraph the range covers.
std::int32_t WalkRange(TParagraphsList& store, std::int32_t par0, std::int32_t rec0, std::int32_t level,
                       const std::function<void(DynInfoRec&)>& onRecord, const std::function<void(ParInfo*)>& onPar) {
  for (std::int32_t p = par0; p < store.Count(); ++p) {
    ParInfo* par = store.getParPointers(p);
    TDynInfoArray* dyns = GetDynArray(par);
    const std::size_t count = dyns ? dyns->size() : 0;
    std::size_t k = p == par0 ? static_cast<std::size_t>(rec0) : 0;
    // Records of the range's own level at a paragraph's start (a nested range ending there,
    // or the range itself ending) count before the paragraph; a nested range starting there
    // has the paragraph as its first, visible one.
    std::size_t lead = 0;
    if (p > par0) {
      for (; lead < count && (*dyns)[lead].offset == 0 && LevelOf((*dyns)[lead]) <= level; ++lead) {
        if (LevelOf((*dyns)[lead]) < level) return p - 1;
        onRecord((*dyns)[lead]);
      }
      onPar(par);
      k = lead;
    }
    for (; k < count; ++k) {
      if (LevelOf((*dyns)[k]) < level) return p;
      onRecord((*dyns)[k]);
    }
  }
  return store.Count() - 1;
}

}  // namespace

void TLexmNavigator::BackToRangeStart(std::int32_t level) {
  do {
    if (!PreviousDyn()) {
      setParNb(0);
      break;
    }
  } while (LevelOf(*GetpDynInfo()) >= level);
  NextDyn();
}

bool TLexmNavigator::Collapse() {
  if (layout_ && (layout_->wordWrap || layout_->alignment != lxaLeft)) return false;
  const DynInfoRec* inForce = GetpDynInfo();
  if (!HasCollapseState(*inForce, lxdCollapsible)) return false;
  const std::int32_t b = LevelOf(*inForce);
  if (b <= 0) return true;
  TLexmNavigator at(store_);
  at.Assign(*this);
  at.BackToRangeStart(b);
  if (at.GetDynNb() == 0) return false;
  const std::int32_t first = at.GetParNb();
  auto mark = [b](DynInfoRec& rec) {
    if (LevelOf(rec) == b) rec.collapseState |= lxdCollapsed;
  };
  const std::int32_t last = WalkRange(store_, first, at.GetDynNb() - 1, b, mark, [&](ParInfo* par) {
    mark(*GetStartDynAttrib(par));
    par->state |= lxpHidden;
  });
  store_.ExtendMods(first, 0, last);
  store_.RenumberShown(first, last);
  return true;
}

bool TLexmNavigator::Expand() {
  const DynInfoRec* inForce = GetpDynInfo();
  if (!HasCollapseState(*inForce, kCollapseBits)) return false;
  const std::int32_t a = LevelOf(*inForce);
  TLexmNavigator at(store_);
  at.Assign(*this);
  at.BackToRangeStart(a);
  if (at.GetDynNb() == 0) return false;
  const std::int32_t first = at.GetParNb();
  bool insideNested = false;
  auto open = [a, &insideNested](DynInfoRec& rec) {
    if (LevelOf(rec) == a) {
      rec.collapseState &= static_cast<std::uint8_t>(~lxdCollapsed);
      insideNested = false;
    } else if (HasCollapseState(rec, kCollapseBits)) {
      insideNested = true;
    }
  };
  const std::int32_t last = WalkRange(store_, first, at.GetDynNb() - 1, a, open, [&](ParInfo* par) {
    DynInfoRec* start = GetStartDynAttrib(par);
    if (LevelOf(*start) == a) start->collapseState &= static_cast<std::uint8_t>(~lxdCollapsed);
    if (!insideNested) par->state &= static_cast<std::uint8_t>(~lxpHidden);
  });
  store_.ExtendMods(first, 0, last);
  store_.RenumberShown(first, last);
  return true;
}

bool TLexmNavigator::ExpandAllLevels() {
  const std::int32_t a = LevelOf(*GetpDynInfo());
  if (a < 1) return false;
  // Straight to the start record of the navigator's own range: a nested range passed on the
  // way back is not the one to open.
  TLexmNavigator at(store_);
  at.Assign(*this);
  at.BackToRangeStart(a);
  bool expanded = at.Expand();
  TLexmNavigator outer(store_);
  outer.Assign(at);
  if (outer.PreviousDyn()) expanded = outer.ExpandAllLevels() || expanded;
  return expanded;
}
