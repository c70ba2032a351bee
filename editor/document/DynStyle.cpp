#include "editor/document/DynStyle.h"

#include <algorithm>
#include <climits>

#include "editor/document/ParAccessors.h"

void SetDynStyleP(TParagraphsList& store, TLexmNavigator& nav1, TLexmNavigator& nav2, const DynInfoRec& rec,
                  bool apply, bool extendMods) {
  TLexmNavigator* from = &nav1;
  TLexmNavigator* to = &nav2;
  if (from->GetPos() > to->GetPos()) std::swap(from, to);
  const std::int32_t stop = to->GetPos();
  const std::int32_t firstPar = from->GetParNb();
  const std::int32_t lastPar = to->GetParNb();
  if (extendMods) store.ExtendMods(firstPar, from->GetParLine(), lastPar);

  // What is in force at the range's start, and where it came into force.
  DynInfoRec restore = from->GetDynInfo();
  ParInfo* first = store.getParPointers(firstPar);
  const std::int32_t passed = from->GetDynNb();
  std::int32_t restorePos =
      first->absOffset + (passed > 0 ? (*GetDynArray(first))[static_cast<std::size_t>(passed - 1)].offset : 0);

  DynInfoRec fresh = rec;
  fresh.collapseLevel = restore.collapseLevel;
  fresh.style = apply ? static_cast<std::uint8_t>(fresh.style | kDynOwnsAttributes) : 0;
  if ((fresh.style & kDynOwnsAttributes) && (fresh.collapseState & lxdCollapsible)) ++fresh.collapseLevel;
  fresh.collapseState &= static_cast<std::uint8_t>(~lxdCollapsed);

  TLexmNavigator at(store);
  at.SetPos(from->GetPos());
  if (apply || (restore.style & kDynOwnsAttributes)) at.AddDyn(fresh);
  const std::int32_t kept = at.GetDynNb();

  // One copy of the new attribute serves every following paragraph of the range as its
  // start attribute; each of them takes a reference.
  DynInfoRec* shared =
      (lastPar > firstPar && (fresh.style & kDynOwnsAttributes)) ? NewSharedDynInfo(fresh, 0) : nullptr;
  for (std::int32_t p = firstPar; p <= lastPar; ++p) {
    ParInfo* par = store.getParPointers(p);
    par->state &= static_cast<std::uint8_t>(~lxpFormatted);
    if (TDynInfoArray* dyns = GetDynArray(par)) {
      const std::int32_t limit = p == lastPar ? stop - par->absOffset : INT_MAX;
      const auto begin = dyns->begin() + (p == firstPar ? kept : 0);
      auto end = begin;
      while (end != dyns->end() && end->offset < limit) {
        restore = *end;
        restorePos = par->absOffset + end->offset;
        ++end;
      }
      dyns->erase(begin, end);
    }
    if (p > firstPar) SetStartDynAttrib(par, shared, false);
  }

  restore.startLength = static_cast<std::int16_t>(std::max(0, restore.startLength - (stop - restorePos)));
  if (stop < store.CharCount && (apply || (restore.style & kDynOwnsAttributes))) {
    TLexmNavigator end(store);
    end.SetPos(stop);
    // A range ending inside a break resumes at the next paragraph's start.
    if (end.GetOffset() > GetParLength(end.GetPar())) end.setParNb(end.GetParNb() + 1);
    // An empty range ends where it starts: what was in force goes on after the new record.
    if (end.GetParNb() == firstPar && end.GetDynNb() < kept) end.setDynNb(kept);
    end.AddDyn(restore);
  }
  nav1.ForgetDynAndLine();
  nav2.ForgetDynAndLine();
}
