/*
 * Looks up and edits a paragraph's attribute records, which the binary searches need sorted by
 * offset. A place among them is given as the number of records passed: RecordsThrough turns an
 * offset into such a count, and AttributeAfter turns the count into the attribute in force, which
 * is the paragraph's start attribute when none is passed.
 */
#include "editor/highlight/ParAttributes.h"

#include <algorithm>

#include "editor/document/ParAccessors.h"

std::int32_t RecordCount(ParInfo* par) { return GetDynCount(par); }

std::int32_t RecordsThrough(ParInfo* par, std::int32_t offset) {
  const TDynInfoArray* dyns = GetDynArray(par);
  if (!dyns) return 0;
  return static_cast<std::int32_t>(std::upper_bound(dyns->begin(), dyns->end(), offset,
                                                    [](std::int32_t o, const DynInfoRec& d) { return o < d.offset; }) -
                                   dyns->begin());
}

// Leaves out records at offset itself, which RecordsThrough counts: with records at 5, 5 and 9,
// offset 5 gives 0 here and 2 there.
std::int32_t RecordsBefore(ParInfo* par, std::int32_t offset) {
  const TDynInfoArray* dyns = GetDynArray(par);
  if (!dyns) return 0;
  return static_cast<std::int32_t>(std::lower_bound(dyns->begin(), dyns->end(), offset,
                                                    [](const DynInfoRec& d, std::int32_t o) { return d.offset < o; }) -
                                   dyns->begin());
}

DynInfoRec& RecordAt(ParInfo* par, std::int32_t index) { return (*GetDynArray(par))[static_cast<std::size_t>(index)]; }

const DynInfoRec& AttributeAfter(ParInfo* par, std::int32_t passed) {
  return passed > 0 ? RecordAt(par, passed - 1) : *GetStartDynAttrib(par);
}

// The index must keep the offsets sorted; SetParExtras comes first so that there is an array to
// insert into.
void InsertRecord(ParInfo* par, std::int32_t index, const DynInfoRec& rec) {
  SetParExtras(par);
  TDynInfoArray& dyns = *GetDynArray(par);
  dyns.insert(dyns.begin() + index, rec);
}

void EraseRecords(ParInfo* par, std::int32_t from, std::int32_t to) {
  if (to <= from) return;
  TDynInfoArray& dyns = *GetDynArray(par);
  dyns.erase(dyns.begin() + from, dyns.begin() + to);
}

bool IsNestingRecord(const DynInfoRec& rec) { return DynToLevel(rec) >= 0; }

bool IsUserAttribute(const DynInfoRec& rec) { return (rec.style & kDynOwnsAttributes) && rec.level == -1; }

// Ignores colours, cursor and the style bits outside kinds; keys count only up to the level, so at
// level -1 none are compared.
bool SameParseState(const DynInfoRec& a, const DynInfoRec& b) {
  constexpr std::uint8_t kinds = kDynOwnsAttributes | kDynNesting;
  if ((a.style & kinds) != (b.style & kinds)) return false;
  if (!(a.style & kDynOwnsAttributes)) return true;
  if (a.level != b.level || a.context != b.context) return false;
  for (std::int32_t k = 0; k <= a.level && k < kDynKeyDepth; ++k) {
    if (a.keys[k] != b.keys[k]) return false;
  }
  return true;
}

void CarryAttributeTo(ParInfo* par, ParInfo* next) {
  const std::int32_t count = RecordCount(par);
  if (count > 0) {
    // The last record governs the paragraph's end, so next starts with it.
    SetStartDynAttrib(next, &RecordAt(par, count - 1), true);
    return;
  }
  DynInfoRec* start = GetStartDynAttrib(par);
  // Re-storing the record next already holds would release its last reference first.
  if (start != GetStartDynAttrib(next)) SetStartDynAttrib(next, start, false);
}

void PlaceAt(TLexmNavigator& nav, std::int32_t parNb, std::int32_t offset) {
  nav.setParNb(parNb);
  nav.setParOffset(offset);
}
