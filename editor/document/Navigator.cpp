/*
 * Converts between an absolute position and its paragraph, offset, attribute index and display
 * line. A navigator is either located, with a paragraph pointer, or holds only pos_ until a getter
 * calls Locate. A value of -1 in dynNb_ or parLine_ means not known, and their getters then refill
 * them by counting or by a halving search. Setters that go by paragraph, line or attribute pass
 * through SetLocated, which derives pos_ and leaves those two indices to its caller. Edits reach
 * registered navigators through the list, which clears the two indices but keeps the paragraph.
 */
#include "editor/document/Navigator.h"

#include <algorithm>

#include "editor/document/EditedLines.h"
#include "editor/document/ParAccessors.h"
#include "platform/rtl/core/SysUtils.h"

void TLexmNavigatorList::Unregister(TLexmNavigator* nav) { std::erase(navs_, nav); }

void TLexmNavigatorList::InvalidateNavs(std::int32_t fromPos, std::int32_t toPar, std::int32_t changedFrom) {
  widthMarks_.DropFrom(changedFrom);
  penMarks_.DropFrom(changedFrom);
  for (TLexmNavigator* nav : navs_) {
    // IsLocated is tested first because GetParNb would otherwise start a search for the paragraph
    // from here.
    if (nav->IsLocated() && nav->GetPos() >= fromPos && nav->GetParNb() <= toPar) nav->ForgetDynAndLine();
  }
}

TLexmNavigator::TLexmNavigator(TParagraphsList& store, TLexmNavigatorList* list, const TLexmNavLayout* layout)
    : store_(store), list_(list), layout_(layout) {
  if (list_) list_->Register(this);
}

TLexmNavigator::~TLexmNavigator() {
  // The navigator leaves the list before OnFree runs, so the handler no longer finds it there.
  if (list_) list_->Unregister(this);
  if (OnFree) OnFree(this);
}

// Copies the place only: list, layout and handlers stay as they are. The paragraph pointer is
// shared, so both navigators must work on the same store.
TLexmNavigator& TLexmNavigator::Assign(const TLexmNavigator& other) {
  pos_ = other.pos_;
  par_ = other.par_;
  parNb_ = other.parNb_;
  parLine_ = other.parLine_;
  parOffset_ = other.parOffset_;
  dynNb_ = other.dynNb_;
  if (navLines_) navLines_->SetPar(par_);
  return *this;
}

void TLexmNavigator::Invalidate() {
  par_ = nullptr;
  parNb_ = parLine_ = parOffset_ = dynNb_ = -1;
}

void TLexmNavigator::SetLocated(ParInfo* par, std::int32_t parNb, std::int32_t offset) {
  par_ = par;
  parNb_ = parNb;
  parOffset_ = offset;
  // The paragraph's absOffset may lag behind earlier edits, so it is settled before pos_ is
  // computed from it.
  store_.Settle(parNb);
  pos_ = par->absOffset + offset;
  if (navLines_) navLines_->SetPar(par_);
}

// The paragraph holding a value (a position, or a display line) from a guess by its share
// of the whole, then a short walk.
std::int32_t TLexmNavigator::ParFromEstimate(std::int64_t estimate, std::int32_t n, bool byLines) {
  const std::int32_t last = store_.Count() - 1;
  auto i = static_cast<std::int32_t>(std::clamp<std::int64_t>(estimate, 0, last));
  auto below = [&](std::int32_t k) {
    const ParInfo* p = store_.getParPointers(k);
    return byLines ? n < p->firstLine : n < p->absOffset;
  };
  auto beyond = [&](std::int32_t k) {
    const ParInfo* p = store_.getParPointers(k);
    // Offsets length and length + 1 are the break and still belong to the paragraph, so a position
    // is beyond it only after both.
    return byLines ? n >= p->firstLine + GetLineCount(p) : n > p->absOffset + GetParLength(p) + 1;
  };
  // A position's paragraph is the last one starting at or before it: a guess far off in a
  // large text is bracketed by steps that double, then halved down to it.
  if (!byLines) {
    std::int32_t lo = i;      // not below, or 0
    std::int32_t hi = i + 1;  // below, or last + 1
    // From guess 100 with the answer at 90, lo goes 99, 97, 93, 85 and hi ends at 93; halving then
    // tries 89, 91 and 90 and leaves lo at 90.
    for (std::int64_t step = 1; lo > 0 && below(lo); step *= 2) {
      hi = lo;
      lo = static_cast<std::int32_t>(std::max<std::int64_t>(lo - step, 0));
    }
    // Does nothing if the loop above moved, since hi is then already below.
    for (std::int64_t step = 1; hi <= last && !below(hi); step *= 2) {
      lo = hi;
      hi = static_cast<std::int32_t>(std::min<std::int64_t>(hi + step, last + 1));
    }
    while (hi - lo > 1) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      (below(mid) ? hi : lo) = mid;
    }
    i = lo;
  }
  while (i > 0 && below(i)) --i;
  while (i < last && beyond(i)) ++i;
  return i;
}

void TLexmNavigator::Locate() {
  dynNb_ = parLine_ = -1;
  // The product is taken in 64 bits because position times paragraph count can exceed 32. With one
  // paragraph the factor is negative, and the clamp in ParFromEstimate brings the guess to 0.
  const std::int64_t estimate =
      store_.CharCount == 0 ? 0 : std::int64_t{pos_} * (store_.Count() - 2) / store_.CharCount;
  const std::int32_t i = ParFromEstimate(estimate, pos_, false);
  ParInfo* par = store_.getParPointers(i);
  par_ = par;
  parNb_ = i;
  parOffset_ = pos_ - par->absOffset;
  if (navLines_) navLines_->SetPar(par_);
}

void TLexmNavigator::SetPos(std::int32_t p) {
  if (parNb_ == -1 || par_ == nullptr) {
    pos_ = p;
    return;
  }
  const std::int32_t length = GetParLength(par_);
  store_.Settle(parNb_);
  const std::int32_t newOffset = p - par_->absOffset;
  // A forward move within the paragraph, its break included, advances the known indices from where
  // they are instead of searching again. With absOffset 100 and length 10, p up to 111 qualifies.
  if (p >= pos_ && newOffset <= length + 1) {
    parOffset_ = newOffset;
    pos_ = p;
    if (dynNb_ >= 0) {
      const TDynInfoArray* dyns = GetDynArray(par_);
      const auto count = static_cast<std::int32_t>(dyns ? dyns->size() : 0);
      while (dynNb_ < count && (*dyns)[static_cast<std::size_t>(dynNb_)].offset < parOffset_) ++dynNb_;
    }
    if (parLine_ >= 0) {
      TLinesList& lines = GetNavLines();
      while (parLine_ + 1 < lines.GetCount() && parOffset_ >= lines.GetLinesPointer(parLine_)->stop) ++parLine_;
    }
    return;
  }
  pos_ = p;
  dynNb_ = parLine_ = -1;
  // Outside the paragraph only the pointer is dropped, and the next getter locates pos_ afresh. A
  // backward move inside it keeps the paragraph but not the indices.
  if (newOffset < 0 || newOffset > length + 1) {
    par_ = nullptr;
    parOffset_ = -1;
  } else {
    parOffset_ = newOffset;
  }
}

std::int32_t TLexmNavigator::GetParNb() {
  if (par_ == nullptr) Locate();
  return parNb_;
}

ParInfo* TLexmNavigator::GetPar() {
  if (par_ == nullptr) Locate();
  // The paragraph may have moved since it was located: its offset and first line are
  // brought up to date for the caller.
  store_.Settle(parNb_);
  return par_;
}

std::int32_t TLexmNavigator::GetOffset() {
  if (par_ == nullptr) Locate();
  return parOffset_;
}

void TLexmNavigator::setParNb(std::int32_t n) {
  SetLocated(store_.getParPointers(n), n, 0);
  // At offset 0 no attribute record lies before the navigator and the line is the first, so both
  // indices are known without a search.
  dynNb_ = parLine_ = 0;
}

std::int32_t TLexmNavigator::CountDynsBefore(std::int32_t offset) {
  const TDynInfoArray* dyns = GetDynArray(par_);
  if (!dyns) return 0;
  return static_cast<std::int32_t>(
      std::count_if(dyns->begin(), dyns->end(), [offset](const DynInfoRec& d) { return d.offset < offset; }));
}

void TLexmNavigator::setParOffset(std::int32_t o) {
  GetPar();
  o = std::clamp(o, 0, GetParLength(par_));
  SetLocated(par_, parNb_, o);
  if (dynNb_ >= 0) dynNb_ = CountDynsBefore(o);
  if (parLine_ >= 0) {
    // The last line that starts before o, or the first: lines start in order.
    std::int32_t low = 0;
    std::int32_t high = GetLineCount(par_) - 1;
    while (low < high) {
      const std::int32_t mid = high - (high - low) / 2;
      if (LineStartAt(par_, mid) < o) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    parLine_ = low;
  }
}

std::int32_t TLexmNavigator::GetDynNb() {
  GetPar();
  if (dynNb_ < 0) dynNb_ = CountDynsBefore(parOffset_);
  return dynNb_;
}

void TLexmNavigator::setDynNb(std::int32_t k) {
  GetPar();
  const std::int32_t count = GetDynCount(par_);
  if (k < 0 || k > count) return;
  // Index k stands at the offset of record k - 1, the last one passed; 0 stands at the paragraph's
  // start. An index outside 0..count changes nothing.
  SetLocated(par_, parNb_, k == 0 ? 0 : (*GetDynArray(par_))[static_cast<std::size_t>(k - 1)].offset);
  dynNb_ = k;
  parLine_ = -1;
}

std::int32_t TLexmNavigator::LineOfOffset(std::int32_t offset) {
  // The first line that stops after the offset, or the last: lines stop in order.
  std::int32_t low = 0;
  std::int32_t high = GetLineCount(par_) - 1;
  while (low < high) {
    const std::int32_t mid = low + (high - low) / 2;
    if (LineStopAt(par_, mid) > offset) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

std::int32_t TLexmNavigator::GetParLine() {
  GetPar();
  if (parLine_ < 0) parLine_ = LineOfOffset(parOffset_);
  return parLine_;
}

void TLexmNavigator::GoToLine(std::int32_t parNb, std::int32_t line) {
  ParInfo* par = store_.getParPointers(parNb);
  // Locating at offset 0 first makes GetNavLines show this paragraph, whose line start is needed
  // for the final offset.
  SetLocated(par, parNb, 0);
  TLinesList& lines = GetNavLines();
  line = std::clamp(line, 0, lines.GetCount() - 1);
  const LineInfo* info = lines.GetLinesPointer(line);
  SetLocated(par, parNb, info->start);
  parLine_ = line;
  // For a compact paragraph info points into the scratch record, which SetLocated leaves
  // untouched, so it can still be read here.
  dynNb_ = info->dynIndex;
}

void TLexmNavigator::SetParLine(std::int32_t k) {
  const std::int32_t parNb = GetParNb();
  GoToLine(parNb, k);
}

std::int32_t TLexmNavigator::GetColNb() {
  const std::int32_t line = GetParLine();
  return parOffset_ - GetNavLines().GetLinesPointer(line)->start;
}

void TLexmNavigator::SetColNb(std::int32_t c) {
  const LineInfo info = GetNavLines().GetItem(GetParLine());
  // The column is held within the line, and parLine_ is kept. On a line from 40 to 80, column 50
  // gives offset 80 and still counts as this line, though a search by offset could choose the
  // next.
  SetLocated(par_, parNb_, info.start + std::min(std::max(c, 0), info.stop - info.start));
  dynNb_ = -1;
}

std::int32_t TLexmNavigator::GetLineNb() {
  if (!layout_ || !layout_->wordWrap) return GetParNb();
  return GetPar()->firstLine + GetParLine();
}

void TLexmNavigator::SetLineNb(std::int32_t n) {
  if ((!layout_ || !layout_->wordWrap) && (!layout_ || layout_->alignment == lxaLeft)) {
    setParNb(std::clamp(n, 0, store_.Count() - 1));
    return;
  }
  n = std::clamp(n, 0, std::max(store_.LineCount - 1, 0));
  const std::int64_t estimate = store_.LineCount == 0 ? 0 : std::int64_t{n} * store_.Count() / store_.LineCount;
  const std::int32_t parNb = ParFromEstimate(estimate, n, true);
  GoToLine(parNb, n - store_.getParPointers(parNb)->firstLine);
}

std::int32_t TLexmNavigator::getVisibleLineNumber() {
  const ParInfo* par = GetPar();
  if (par->state & lxpHidden) return par->firstLine;
  // A collapsed block's first paragraph shows only its first line: its other lines stand there.
  return par->firstLine + std::min(GetParLine(), store_.ShownLineCount(GetParNb()) - 1);
}

void TLexmNavigator::setVisibleLineNumber(std::int32_t n) {
  n = std::clamp(n, 0, std::max(store_.VisibleLineCount - 1, 0));
  const std::int32_t last = store_.Count() - 1;
  const std::int64_t estimate =
      store_.VisibleLineCount == 0 ? 0 : std::int64_t{n} * store_.Count() / store_.VisibleLineCount;
  auto i = static_cast<std::int32_t>(std::clamp<std::int64_t>(estimate, 0, last));
  // Hidden paragraphs carry the next visible one's line number: settle on the last
  // paragraph whose first line is at most n.
  while (i < last && store_.getParPointers(i)->firstLine <= n) ++i;
  while (i > 0 && store_.getParPointers(i)->firstLine > n) --i;
  GoToLine(i, n - store_.getParPointers(i)->firstLine);
}

bool TLexmNavigator::getIsVisible() { return !(GetPar()->state & lxpHidden); }

TLinesList& TLexmNavigator::GetNavLines() {
  if (!navLines_) navLines_ = std::make_unique<TLinesList>();
  // The view is pointed at the current paragraph on each call, since the navigator may have moved
  // since the last one.
  navLines_->SetPar(GetPar());
  return *navLines_;
}
