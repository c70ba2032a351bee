/*
 * Creates and frees the shared start attributes by their reference count, and reads level, context
 * and collapse level from a record, with fixed defaults when its style bits say it carries none.
 */
#include "editor/document/DynInfo.h"

DynInfoRec* DefaultDynInfo() {
  static DynInfoRec defaultRecord;
  return &defaultRecord;
}

void RemoveRef(DynInfoRec* rec) {
  if (rec == nullptr || rec == DefaultDynInfo()) return;
  if (--rec->offset <= 0) delete rec;
}

DynInfoRec* NewSharedDynInfo(const DynInfoRec& rec, std::int32_t count) {
  auto* copy = new DynInfoRec(rec);
  copy->offset = count;
  return copy;
}

std::int32_t DynToLevel(const DynInfoRec& rec) {
  constexpr std::uint8_t nesting = kDynOwnsAttributes | kDynNesting;
  // Comparing with the whole mask demands both bits; either one alone gives -1.
  return (rec.style & nesting) == nesting ? rec.level : -1;
}

std::int32_t DynToContext(const DynInfoRec& rec) { return (rec.style & kDynOwnsAttributes) ? rec.context : 0; }

std::int32_t DynToCollapseLevel(const DynInfoRec& rec) {
  return (rec.style & kDynOwnsAttributes) ? rec.collapseLevel : 0;
}
