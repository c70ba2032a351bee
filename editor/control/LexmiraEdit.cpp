// The one edit path and what follows an edit: moving the navigators, re-parsing the keys the
// edit touched, removing empty style-code pairs, and re-formatting what is visible.

#include <algorithm>

#include "editor/control/Lexmira.h"
#include "editor/document/Columns.h"
#include "editor/document/EditedLines.h"
#include "editor/document/ParAccessors.h"
#include "editor/highlight/KeywordPass.h"
#include "editor/highlight/StartStopParse.h"

void TLexmira::BeginUpdate() {
  // Each outermost bracket gets a number of its own, so that the edits of two brackets never
  // count as one group for undo.
  if (FUpdateCount++ == 0) {
    bracketSerial_ = bracketSerial_ == INT32_MAX ? 1 : bracketSerial_ + 1;
    currentGroup_ = bracketSerial_;
  }
}

void TLexmira::SnapOutOfBreak(TLexmNavigator& nav) {
  if (nav.GetText() == '\n') nav.setParOffset(GetParLength(nav.GetPar()));
}

void TLexmira::SetSelTextBuf(const char* text) {
  if (OnBeforeChange) OnBeforeChange(this, text);
  DoNotify(&NotifyList, lxEvent(lxeBeforeChange));
  SnapOutOfBreak(*FSelStartNav);
  SnapOutOfBreak(*FSelStopNav);
  const std::int32_t span = FSelStopNav->GetPos() - FSelStartNav->GetPos();
  FSelLength = FSelLength >= 0 ? span : -span;
  const bool noText = text == nullptr || *text == '\0';
  if (FSelLength == 0 && noText) return;
  if (FColumnBlock) {
    DeleteColumnBlock();
    if (noText) return;
  }
  ReplaceSelection(text);
}

void TLexmira::DeleteColumnBlock() {
  FColumnBlock = false;
  const std::int32_t firstPar = FSelStartNav->GetParNb();
  const std::int32_t lastPar = FSelStopNav->GetParNb();
  const std::int32_t left = std::min(FBlockCol1, FBlockCol2);
  const std::int32_t right = std::max(FBlockCol1, FBlockCol2);
  UpdateBracket bracket(*this);
  for (std::int32_t p = firstPar; p <= lastPar; ++p) {
    const ParInfo* par = FParagraphs.getParPointers(p);
    const bool codesOff = FParagraphs.StaticFormat;
    const std::int32_t from = ColToOffset(par, left, formatSetup_.tabStops, codesOff);
    const std::int32_t to = ColToOffset(par, right, formatSetup_.tabStops, codesOff);
    setSelStart(par->absOffset + from);
    setSelLength(std::max(to - from, 0));
    SetSelTextBuf(nullptr);
  }
}

std::string TLexmira::BlanksBefore(TLexmNavigator& nav) {
  const ParInfo* par = nav.GetPar();
  std::int32_t off = std::min(nav.GetOffset(), GetParLength(par));
  const std::int32_t end = off;
  while (off > 0 && (par->text[off - 1] == ' ' || par->text[off - 1] == '\t')) --off;
  return par->text ? std::string(par->text + off, static_cast<std::size_t>(end - off)) : std::string();
}

void TLexmira::ReplaceSelection(const char* text) {
  FExtraSpaces.clear();
  FDesiredX = kNoDesiredX;
  Modified = true;
  const std::int32_t oldUpper = FSelStopNav->GetPos();
  const std::int32_t oldLower = FSelStartNav->GetPos();
  const std::int32_t lowerPar = FSelStartNav->GetParNb();
  const std::int32_t oldUpperPar = FSelStopNav->GetParNb();
  FSelStopNav->RightOfDyn();
  FEndDyn = FSelStopNav->GetDynInfo();
  const bool endDynHere = FSelStopNav->GetDynNb() > 0;
  const std::int32_t oldStopOffset = FSelStopNav->GetOffset();
  if (widestPar_ >= lowerPar && widestPar_ <= oldUpperPar) widestPar_ = -1;
  lineSelAnchor_ = -1;

  // Replaying history inserts exactly the recorded text: no blanks dropped, no style codes added.
  const bool replaying = inUndoRedo_;
  const bool discard = (Options & lxoDiscardTrailingSpaces) && !replaying;
  const std::string blanks = discard ? BlanksBefore(*FSelStartNav) : std::string();
  bool appended = false;
  const std::int32_t record = RecordUndoBefore(&appended);

  std::int32_t charDelta = 0;
  std::int32_t lineDelta = 0;
  bool attribsHit = false;
  const std::int32_t parsBefore = FParagraphs.Count();
  try {
    QuietUpdate quiet(*this);
    FParagraphs.InsertBuf(text, *FSelStartNav, *FSelStopNav, discard, !cleaningUp_ && !replaying && !noCodeRestore_,
                          charDelta,
                          lineDelta, attribsHit);
  } catch (...) {
    // Nothing changed: the record made for this edit would undo something that never happened.
    if (appended) undo_.Remove(record);
    throw;
  }
  EditedUpCache(lowerPar, oldUpperPar, FParagraphs.Count() - parsBefore);
  // The re-parse asks whether the key of the range in force at the edit's end, or what the edit
  // left of it, reaches past where it stops parsing: that key's offset is taken to the new text.
  if (endDynHere) FEndDyn.offset += FSelStopNav->GetOffset() - oldStopOffset;
  const std::int32_t lower = FSelStartNav->GetPos();
  const DynInfoRec startRec = FSelStartNav->GetDynInfo();
  RecordUndoAfter(record, oldLower, blanks);
  // The lines only moved with the text: unless this edit's own end formats them next, the
  // paragraph waits to be formatted, or formatting what is pending would pass it by. A
  // clean-up's end is that of the edit it follows, which formats only what the view shows.
  if (FUpdateCount > 0 || cleaningUp_) FSelStartNav->GetPar()->state &= static_cast<std::uint8_t>(~lxpFormatted);
  MoveOtherNavigators(lower, oldUpper, charDelta);
  MoveShownSelection(lower, oldUpper, charDelta);
  reparseStart_->Assign(*FSelStartNav);
  reparseStop_->Assign(*FSelStopNav);
  if (WidenReparse(attribsHit, startRec)) ReparseEdit();

  FExtraSpaces.clear();
  FSelLength = 0;
  FColumnBlock = false;
  if (cleaningUp_) return;
  if (FParagraphs.StaticFormat && !replaying) {
    const std::int32_t recordsBefore = undo_.Count();
    RemoveEmptyCodePairs(FSelStartNav->GetParNb(), FSelStopNav->GetParNb());
    GroupCleanUpWithEdit(record, recordsBefore);
  }
  FSelStartNav->Assign(*FSelStopNav);
  FCaretNav = FSelStartNav.get();
  if (FUpdateCount == 0) EndModifications();
}

void TLexmira::MoveOtherNavigators(std::int32_t lower, std::int32_t oldUpper, std::int32_t charDelta) {
  // A copy: navigators freed on the way leave the registry.
  const std::vector<TLexmNavigator*> navs = navList_.Items();
  for (TLexmNavigator* nav : navs) {
    if (nav == FSelStartNav.get() || nav == FSelStopNav.get()) continue;
    const std::int32_t pos = nav->GetPos();
    if (pos < lower) continue;
    if (pos > oldUpper) {
      nav->Invalidate();
      nav->SetPos(pos + charDelta);
      continue;
    }
    const bool inside = nav->StickRight ? pos < oldUpper : pos > lower;
    if (nav->AutoFree && inside) {
      delete nav;
      continue;
    }
    nav->Assign(nav->StickRight ? *FSelStopNav : *FSelStartNav);
  }
}

namespace {

bool CarriesContext(const DynInfoRec& rec) { return rec.style & kDynOwnsAttributes; }
bool IsNesting(const DynInfoRec& rec) { return CarriesContext(rec) && (rec.style & kDynNesting); }

// The attribute whose record the navigator stands on (BackToDyn and ForwardToDyn leave it
// before the record).
DynInfoRec RecordUnder(TLexmNavigator& nav) {
  nav.AdvanceDyn();
  return nav.GetDynInfo();
}

}  // namespace

bool TLexmira::WidenReparse(bool attribsHit, const DynInfoRec& startRec) {
  // Keys that the edit cut into may begin before its start and end after its end: the
  // re-parse starts on the attribute a start key opened, and ends after a stop key.
  if (!attribsHit && !CarriesContext(startRec)) return true;
  if (!attribsHit && !IsNesting(startRec)) return false;
  if (IsNesting(startRec)) {
    WidenBack(startRec, attribsHit);
  } else if (CarriesContext(startRec)) {
    DynInfoRec plain = startRec;
    plain.style = 0;
    reparseStart_->AddDyn(plain);
    if (reparseStop_->GetParNb() == reparseStart_->GetParNb()) reparseStop_->ForgetDynAndLine();
  }
  if (IsNesting(FEndDyn)) {
    scratch2_->Assign(*reparseStop_);
    const ParInfo* par = reparseStop_->GetPar();
    if (scratch2_->ForwardToDyn(par->absOffset + GetParLength(par))) {
      const std::int32_t distance = scratch2_->GetPos() - reparseStop_->GetPos();
      if (attribsHit ? distance < FEndDyn.stopLength : distance <= FEndDyn.stopLength) {
        reparseStop_->Assign(*scratch2_);
        FEndDyn = RecordUnder(*scratch2_);
        FParagraphs.LinesPatched = false;
      }
    }
  } else if (attribsHit && CarriesContext(FEndDyn)) {
    reparseStop_->AddDyn(FEndDyn);
  }
  return true;
}

void TLexmira::WidenBack(const DynInfoRec& startRec, bool attribsHit) {
  if (startRec.level == -1) {
    reparseStart_->BackToDyn(0);
    reparseStop_->ForwardToDyn(GetTextLen());
    return;
  }
  const std::int32_t parStart = reparseStart_->GetPar()->absOffset;
  for (;;) {
    scratch2_->Assign(*reparseStart_);
    if (!scratch2_->BackToDyn(parStart) || reparseStart_->GetPos() - scratch2_->GetPos() > startRec.startLength) {
      return;
    }
    reparseStart_->Assign(*scratch2_);
    FParagraphs.LinesPatched = false;
    if (attribsHit) FParagraphs.ModFirstLine = std::min(FParagraphs.ModFirstLine, reparseStart_->GetLineNb());
    if (DynToLevel(RecordUnder(*scratch2_)) < 0) return;
  }
}

void TLexmira::ReparseEdit() {
  ParInfo* par = reparseStart_->GetPar();
  const std::int32_t parNb = reparseStart_->GetParNb();
  if (par->state & lxpParseAll) {
    par->state &= static_cast<std::uint8_t>(~lxpParseAll);
    const bool samePar = reparseStop_->GetParNb() == parNb;
    reparseStart_->setParOffset(0);
    if (samePar) reparseStop_->setParOffset(GetParLength(par));
  }
  if (OnParse) {
    QuietUpdate quiet(*this);
    FSelStartNav->GetPar()->state &= static_cast<std::uint8_t>(~lxpFormatted);
    OnParse(this, FSelStartNav->GetPos(), FSelStopNav->GetPos());
  }
  par = FParagraphs.getParPointers(parNb);
  if (FUpdateCount >= 1) {
    par->state &= static_cast<std::uint8_t>(~(lxpSSDone | lxpKeywDone));
    FParagraphs.NoteUnparsed(parNb);
    return;
  }
  auto limitToPar = [&] {
    if (reparseStop_->GetParNb() != parNb) reparseStop_->SetPos(par->absOffset + GetParLength(par));
  };
  if (par->state & lxpSSDone) {
    limitToPar();
    ApplyStartStopKeyListP(highlight_, *reparseStart_, *reparseStop_, FEndDyn);
  }
  par = FParagraphs.getParPointers(parNb);
  if (par->state & lxpKeywDone) {
    reparseStop_->Assign(*FSelStopNav);
    limitToPar();
    ApplyKeywordsListP(highlight_, *reparseStart_, *reparseStop_);
    FParagraphs.getParPointers(parNb)->state |= lxpKeywDone;
  }
}

void TLexmira::RemoveEmptyCodePairs(std::int32_t firstPar, std::int32_t lastPar) {
  std::int32_t end = FSelStopNav->GetPos();
  bool removed = false;
  Restore<bool> flag(cleaningUp_);
  cleaningUp_ = true;
  auto removeAt = [&](std::int32_t pos) {
    setSelStart(pos);
    setSelLength(1);
    SetSelTextBuf(nullptr);
    if (pos < end) --end;
    removed = true;
  };
  for (std::int32_t p = firstPar; p <= lastPar && p < GetParCount(); ++p) {
    // The paragraph is looked up again only after a removal changed it: a long line is
    // scanned at every edit.
    const ParInfo* par = FParagraphs.getParPointers(p);
    std::int32_t length = GetParLength(par);
    std::int32_t i = 0;
    while (i < length) {
      const auto code = static_cast<unsigned char>(par->text[i]);
      std::int32_t j = i + 1;
      if (IsStyleCode(code)) {
        while (j < length && IsStyleCode(static_cast<unsigned char>(par->text[j])) &&
               static_cast<unsigned char>(par->text[j]) != code) {
          ++j;
        }
      }
      if (!IsStyleCode(code) || j >= length || static_cast<unsigned char>(par->text[j]) != code) {
        ++i;
        continue;
      }
      const std::int32_t base = par->absOffset;
      removeAt(base + i);
      removeAt(base + j - 1);
      par = FParagraphs.getParPointers(p);
      length = GetParLength(par);
    }
  }
  if (removed) {
    FSelStartNav->SetPos(end);
    FSelStopNav->Assign(*FSelStartNav);
  }
}

void TLexmira::GroupCleanUpWithEdit(std::int32_t record, std::int32_t recordsBefore) {
  // The removals of empty code pairs are recorded after the edit that made them empty; one
  // undo step must take back both, or the codes come back without the text between them.
  if (record < 0 || record >= undo_.Count() || undo_.Count() <= recordsBefore || undo_.Item(record).Group != 0) {
    return;
  }
  bracketSerial_ = bracketSerial_ == INT32_MAX ? 1 : bracketSerial_ + 1;
  for (std::int32_t i = record; i < undo_.Count(); ++i) {
    TUndoRecord grouped = undo_.Item(i);
    grouped.Group = bracketSerial_;
    undo_.Replace(i, std::move(grouped));
  }
}

void TLexmira::NoteEditedRange(std::int32_t parNb, TLexmReformat& reformat) {
  const TParagraphsList& s = FParagraphs;
  if (parNb > s.ModLastPar || s.ModFirstPos == INT32_MAX || s.ModKeptTail > s.CharCount) return;
  const ParInfo* par = s.getParPointers(parNb);
  const std::int32_t parStart = par->absOffset;
  reformat.changedFrom = std::clamp(s.ModFirstPos - parStart, 0, GetParLength(par));
  reformat.keptFrom = s.CharCount - s.ModKeptTail - parStart;
}

bool TLexmira::LinesFollowBatch(std::int32_t parNb) const {
  return FParagraphs.LinesPatched && LinesFollowEdits(FParagraphs, FParagraphs.getParPointers(parNb));
}

void TLexmira::FormatEditedPar(std::int32_t parNb, TLexmReformat& reformat) {
  NoteEditedRange(parNb, reformat);
  FormatPar(parNb, reformat, reformat.changedFrom < 0 || !LinesFollowBatch(parNb), true);
}

void TLexmira::EndModifications() {
  TParagraphsList& s = FParagraphs;
  if (s.ModFirstLine < 0 || s.ModLastPar < 0) return;
  const std::int32_t visibleLines = std::max(ClientHeight() / std::max(lineHeight_, 1), 0) + 1;
  const std::int32_t bottom = topOrigin_ / std::max(lineHeight_, 1) + visibleLines;
  std::int32_t reach = FTopNav->GetParNb();
  while (reach < s.Count() - 1 && s.getParPointers(reach)->firstLine <= bottom) ++reach;
  {
    QuietUpdate quiet(*this);
    ParseStartStopNow(std::max(reach, s.ModFirstPar));
  }
  const std::int32_t first = std::min(s.ModFirstPar, s.Count() - 1);
  s.ModLastPar = std::min(std::max(s.ModLastPar, first), s.Count() - 1);
  TLexmReformat reformat;
  reformat.firstLine = std::max(s.ModFirstLine - s.getParPointers(first)->firstLine, 0);
  FormatEditedPar(first, reformat);
  std::int32_t totalChange = reformat.lineDelta;
  std::int32_t visibleChange = s.ShownLineDelta(first, reformat.lineDelta);

  std::int32_t last = first;
  std::int32_t lastNewLine = reformat.lastLine;  // of the last paragraph re-formatted
  while (last + 1 < s.Count()) {
    const ParInfo* next = s.getParPointers(last + 1);
    if (next->firstLine + visibleChange > bottom) break;
    if (last + 1 > s.ModLastPar && (next->state & lxpFormatted)) break;
    ++last;
  }
  if (last > reach) {
    // The edit took lines away and brought paragraphs into the view that its parse left for
    // later: their ranges decide how they break.
    QuietUpdate quiet(*this);
    ParseStartStopNow(last);
  }
  s.FirstUnformatted = s.FirstUnformatted == first ? last + 1 : std::min(s.FirstUnformatted, last + 1);
  s.LastUnformatted = std::max(s.LastUnformatted, s.ModLastPar);
  if (s.FirstUnformatted > s.LastUnformatted) {
    s.FirstUnformatted = s.Count();
    s.LastUnformatted = -1;
  }
  for (std::int32_t p = first + 1; p <= last; ++p) {
    const ParInfo* prev = s.getParPointers(p - 1);
    ParInfo* par = s.getParPointers(p);
    par->firstLine = prev->firstLine + s.ShownLineCount(p - 1);
    TLexmReformat r;
    FormatEditedPar(p, r);
    lastNewLine = r.lastLine;
    totalChange += r.lineDelta;
    visibleChange += s.ShownLineDelta(p, r.lineDelta);
  }
  s.UpdateLines(last + 1, visibleChange);
  s.LineCount += totalChange;
  s.VisibleLineCount += visibleChange;
  navList_.InvalidateNavs(s.getParPointers(first)->absOffset, last, s.ModFirstPos);
  const std::int32_t oldOrigin = topOrigin_;
  topOrigin_ = FTopNav->getVisibleLineNumber() * lineHeight_ + (topOrigin_ >= 0 ? topOrigin_ % lineHeight_ : 0);
  // Re-wrapping and the store (paragraphs split, joined, shown or hidden) both move what lies
  // below the re-formatted lines.
  RepaintFormatted(s.getParPointers(first)->firstLine + reformat.firstLine,
                   s.getParPointers(last)->firstLine + lastNewLine, visibleChange + s.VisibleLineDelta, oldOrigin);
  SyncScrollBars();
  if (first < s.ModLastPar) {
    if (updateMode_ == umImmediate) {
      FormatNow(s.FirstUnformatted, s.LastUnformatted, false, false);
    } else if (updateMode_ == umBackground) {
      SignalFormatPacer();
    }
  }
  ResetModRange();
  if (s.ChangePending) {
    s.ChangePending = false;
    Change();
  }
  UpdateCaret(false);
}
