// Walking and editing the dynamic attributes around a navigator. DynNb counts the records
// of the paragraph that lie before the navigator: record DynNb - 1 is in force, or the
// paragraph's start attribute when none is.

#include "editor/document/Navigator.h"
#include "editor/document/ParAccessors.h"
#include "platform/rtl/core/SysUtils.h"

namespace {

const DynInfoRec& DynAt(ParInfo* par, std::int32_t i) { return (*GetDynArray(par))[static_cast<std::size_t>(i)]; }

}  // namespace

// GetDynNb() runs before par_ is read. With k records passed, index k - 1 exists, so DynAt needs
// no range check here.
const DynInfoRec* TLexmNavigator::GetpDynInfo() {
  const std::int32_t k = GetDynNb();
  return k == 0 ? GetStartDynAttrib(par_) : &DynAt(par_, k - 1);
}

// A record whose style is 0 answers 0, whatever its context field holds.
std::int32_t TLexmNavigator::GetContext() {
  const DynInfoRec* rec = GetpDynInfo();
  return rec->style != 0 ? rec->context : 0;
}

// The new record goes in behind those already passed and ahead of any not yet passed at the same
// offset. It is then counted as passed, so it is in force at once: with two passed, it becomes
// record 2 and dynNb_ becomes 3.
void TLexmNavigator::AddDyn(const DynInfoRec& rec) {
  const std::int32_t k = GetDynNb();
  // GetDynArray gives null for a paragraph without an extension, so the extension has to exist
  // before the array is dereferenced.
  SetParExtras(par_);
  TDynInfoArray& dyns = *GetDynArray(par_);
  DynInfoRec copy = rec;
  copy.offset = parOffset_;
  dyns.insert(dyns.begin() + k, copy);
  dynNb_ = k + 1;
}

void TLexmNavigator::RemoveDyn() {
  const std::int32_t k = GetDynNb();
  TDynInfoArray* dyns = GetDynArray(par_);
  // The tests run in this order so that DynAt only sees an index that exists. Only the first
  // record not yet passed can be removed, and only at the navigator's own offset; otherwise
  // nothing changes.
  if (!dyns || k >= static_cast<std::int32_t>(dyns->size()) || DynAt(par_, k).offset != parOffset_) {
    throw Exception("Internal Lexmira error");
  }
  dyns->erase(dyns->begin() + k);
  parLine_ = -1;
}

// Passes the remaining records at the current offset without moving in the text. This relies on
// records being ordered by offset: with offsets 5, 5, 9 and none passed, a navigator at 5 ends
// with two passed.
void TLexmNavigator::RightOfDyn() {
  const std::int32_t count = GetDynCount(GetPar());
  std::int32_t k = GetDynNb();
  while (k < count && DynAt(par_, k).offset == parOffset_) ++k;
  dynNb_ = k;
}

bool TLexmNavigator::AdvanceDyn() {
  const std::int32_t k = GetDynNb();
  if (k >= GetDynCount(par_) || DynAt(par_, k).offset != parOffset_) return false;
  dynNb_ = k + 1;
  return true;
}

// Stands at record index of paragraph parNb with dynNb records counted as passed.
bool TLexmNavigator::MoveToDynOf(std::int32_t parNb, std::int32_t index, std::int32_t dynNb) {
  // The index must name an existing record, since DynAt checks neither range nor a null array.
  ParInfo* par = store_.getParPointers(parNb);
  SetLocated(par, parNb, DynAt(par, index).offset);
  dynNb_ = dynNb;
  parLine_ = -1;
  return true;
}

bool TLexmNavigator::NextDyn() {
  const std::int32_t k = GetDynNb();
  if (k < GetDynCount(par_)) return MoveToDynOf(parNb_, k, k + 1);
  for (std::int32_t p = parNb_ + 1; p < store_.Count(); ++p) {
    if (GetDynCount(store_.getParPointers(p)) > 0) return MoveToDynOf(p, 0, 1);
  }
  return false;
}

bool TLexmNavigator::PreviousDyn() {
  const std::int32_t k = GetDynNb();
  // Record k - 1 is the one in force, so the one before it is k - 2: from three passed, this lands
  // on record 1 with two passed. With one or none passed, the search goes to earlier paragraphs.
  if (k >= 2) return MoveToDynOf(parNb_, k - 2, k - 1);
  for (std::int32_t p = parNb_ - 1; p >= 0; --p) {
    const std::int32_t count = GetDynCount(store_.getParPointers(p));
    if (count > 0) return MoveToDynOf(p, count - 1, count);
  }
  return false;
}

bool TLexmNavigator::ForwardToDyn(std::int32_t limit) {
  std::int32_t p = GetParNb();
  std::int32_t k = GetDynNb();
  for (;;) {
    const ParInfo* par = store_.getParPointers(p);
    if (k < GetDynCount(par)) {
      if (par->absOffset + DynAt(store_.getParPointers(p), k).offset > limit) return false;
      // Unlike NextDyn, this stops in front of the record, which is not yet counted as passed. A
      // record exactly at limit is still accepted.
      return MoveToDynOf(p, k, k);
    }
    // The paragraph break takes up positions too, so once the text end reaches limit, the next
    // paragraph starts beyond it.
    if (p + 1 >= store_.Count() || par->absOffset + GetParLength(par) >= limit) return false;
    ++p;
    k = 0;
  }
}

bool TLexmNavigator::BackToDyn(std::int32_t limit) {
  std::int32_t p = GetParNb();
  // Starts with the last record passed and stands before it, so that the record found is the next
  // one ahead.
  std::int32_t k = GetDynNb() - 1;
  for (;;) {
    const ParInfo* par = store_.getParPointers(p);
    if (k >= 0) {
      if (par->absOffset + DynAt(store_.getParPointers(p), k).offset < limit) return false;
      return MoveToDynOf(p, k, k);
    }
    if (p == 0 || par->absOffset <= limit) return false;
    --p;
    k = GetDynCount(store_.getParPointers(p)) - 1;
  }
}
