// The appearance of the text: style codes in the text, dynamic attributes over ranges,
// paragraph colours, collapsible blocks, and styled text copied out and put back.

#include <algorithm>
#include <cstring>

#include "editor/control/Lexmira.h"
#include "editor/document/DynStyle.h"

namespace {

// A record travels as its 58 bytes, little-endian, field after field.
constexpr std::size_t kRecordBytes = 58;
constexpr std::size_t kEntryBytes = kRecordBytes + 4;

template <class T>
void Put(std::string& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
  }
}

template <class T>
T Get(const std::string& in, std::size_t& at) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  }
  at += sizeof(T);
  return static_cast<T>(value);
}

void PutRecord(std::string& out, const DynInfoRec& rec) {
  Put(out, rec.offset);
  Put(out, rec.style);
  Put(out, rec.level);
  Put(out, rec.collapseLevel);
  Put(out, rec.collapseState);
  Put(out, rec.background);
  Put(out, rec.foreground);
  Put(out, rec.context);
  Put(out, rec.cursor);
  for (std::int16_t key : rec.keys) Put(out, key);
  Put(out, rec.startLength);
  Put(out, rec.stopLength);
}

DynInfoRec GetRecord(const std::string& in, std::size_t at) {
  DynInfoRec rec;
  rec.offset = Get<std::int32_t>(in, at);
  rec.style = Get<std::uint8_t>(in, at);
  rec.level = Get<std::int8_t>(in, at);
  rec.collapseLevel = Get<std::int8_t>(in, at);
  rec.collapseState = Get<std::uint8_t>(in, at);
  rec.background = Get<std::int32_t>(in, at);
  rec.foreground = Get<std::int32_t>(in, at);
  rec.context = Get<std::int32_t>(in, at);
  rec.cursor = Get<std::int16_t>(in, at);
  for (std::int16_t& key : rec.keys) key = Get<std::int16_t>(in, at);
  rec.startLength = Get<std::int16_t>(in, at);
  rec.stopLength = Get<std::int16_t>(in, at);
  return rec;
}

}  // namespace

void TLexmira::SetSelAttrib(char code) {
  if (!getStaticFormat()) return;
  std::unique_ptr<TLexmNavigator> lowerNav = NewNavigator();
  lowerNav->Assign(*FSelStartNav);
  const std::int32_t length = FSelLength;
  const std::string text = std::string(1, code) + getSelText() + std::string(1, code);
  {
    Restore<bool> restore(noCodeRestore_);
    Restore<bool> cleanUp(cleaningUp_);
    noCodeRestore_ = true;
    // Around an empty selection the pair must stay: the clean-up would remove it at once.
    if (length == 0) cleaningUp_ = true;
    setSelText(text);
  }
  const std::int32_t lower = lowerNav->GetPos();
  if (length == 0) {
    // The caret was left at the start of the two codes: it goes between them.
    FSelStopNav->Assign(*FSelStartNav);
    FCaretNav = FSelStartNav.get();
    if (FUpdateCount == 0) EndModifications();
    setSelStart(lower + 1);
  } else if (length < 0) {
    setSelStart(lower);
    setSelLength(static_cast<std::int32_t>(text.size()));
  } else {
    setSelStart(lower + static_cast<std::int32_t>(text.size()));
    setSelLength(-static_cast<std::int32_t>(text.size()));
  }
}

TLexmFontStyles TLexmira::getCurrentStyle() {
  ParseStartStopNow(FCaretNav->GetParNb());
  return AttrToExtFontStyles(FCaretNav->GetStyle(), FCaretNav->GetpDynInfo()->style,
                             static_cast<TLexmFontStyles>(MemoFont.Style));
}

void TLexmira::NotifyStyleChange(TlxEvents& events) {
  const TLexmFontStyles style = getCurrentStyle();
  if (style == lastReportedStyle_) return;
  lastReportedStyle_ = style;
  events |= lxEvent(lxeStyleChange);
  if (OnStyleChange) OnStyleChange(this);
}

void TLexmira::SetDynStyle(std::int32_t start, std::int32_t stop, TLexmFontStyles style, bool nested,
                           std::int32_t context, std::int16_t cursor, std::int32_t backgnd, std::int32_t foregnd,
                           bool collapsible) {
  scratch1_->SetPos(start);
  scratch2_->SetPos(stop);
  SetDynStyle(*scratch1_, *scratch2_, style, nested, context, cursor, backgnd, foregnd, collapsible);
}

void TLexmira::SetDynStyle(TLexmNavigator& startNav, TLexmNavigator& stopNav, TLexmFontStyles style, bool nested,
                           std::int32_t context, std::int16_t cursor, std::int32_t backgnd, std::int32_t foregnd,
                           bool collapsible) {
  DynInfoRec rec;
  rec.style = static_cast<std::uint8_t>(style | (nested ? kDynNesting : 0));
  rec.level = -1;
  rec.collapseState = collapsible ? lxdCollapsible : 0;
  rec.background = backgnd;
  rec.foreground = foregnd;
  rec.context = context;
  rec.cursor = cursor;
  SetDynStyleP(FParagraphs, startNav, stopNav, rec, true, true);
  navList_.InvalidateNavs(std::min(startNav.GetPos(), stopNav.GetPos()),
                          std::max(startNav.GetParNb(), stopNav.GetParNb()));
  if (FUpdateCount == 0) EndModifications();
}

void TLexmira::ClearStyle(std::int32_t pos) {
  scratch1_->SetPos(pos);
  if (!(scratch1_->GetpDynInfo()->style & kDynOwnsAttributes)) return;
  UpdateBracket update(*this);
  scratch1_->ExpandAllLevels();
  scratch1_->SetPos(pos);
  scratch2_->Assign(*scratch1_);
  scratch1_->BackToDyn(0);
  scratch2_->ForwardToDyn(FParagraphs.CharCount);
  scratch2_->RightOfDyn();
  SetDynStyleP(FParagraphs, *scratch1_, *scratch2_, DynInfoRec{}, false, true);
  navList_.InvalidateNavs(scratch1_->GetPos(), scratch2_->GetParNb());
}

std::string TLexmira::DynText(std::int32_t start, std::int32_t stop) {
  if (start == stop) return {};
  if (stop < start) std::swap(start, stop);
  start = std::clamp(start, 0, GetTextLen());
  stop = std::clamp(stop, 0, GetTextLen());
  scratch1_->SetPos(start);
  scratch1_->RightOfDyn();
  std::vector<std::pair<DynInfoRec, std::int32_t>> records{{scratch1_->GetDynInfo(), 0}};
  while (scratch1_->ForwardToDyn(stop)) {
    scratch1_->RightOfDyn();
    records.emplace_back(scratch1_->GetDynInfo(), scratch1_->GetPos() - start);
  }
  std::string out;
  out.reserve(4 + kEntryBytes * records.size() + static_cast<std::size_t>(stop - start));
  Put(out, static_cast<std::int32_t>(records.size()));
  for (const auto& [rec, offset] : records) {
    PutRecord(out, rec);
    Put(out, offset);
  }
  return out + GetTextPart(start, stop);
}

bool TLexmira::SetDynText(std::int32_t start, std::int32_t stop, const std::string& buf) {
  if (buf.empty()) return true;
  // The whole structure is checked before anything changes: a count that the records do
  // not fit, or offsets that go back or beyond the text, would place attributes anywhere.
  if (buf.size() < 4) return false;
  std::size_t at = 0;
  const std::int32_t count = Get<std::int32_t>(buf, at);
  if (count < 1 || static_cast<std::size_t>(count) > (buf.size() - 4) / kEntryBytes) return false;
  const std::size_t textAt = 4 + kEntryBytes * static_cast<std::size_t>(count);
  const std::string text = buf.substr(textAt, std::strlen(buf.c_str() + textAt));
  std::vector<std::pair<DynInfoRec, std::int32_t>> records;
  std::int32_t previous = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::size_t entry = 4 + kEntryBytes * static_cast<std::size_t>(k);
    std::size_t offsetAt = entry + kRecordBytes;
    const std::int32_t offset = Get<std::int32_t>(buf, offsetAt);
    if (offset < previous || offset > static_cast<std::int32_t>(text.size())) return false;
    previous = offset;
    records.emplace_back(GetRecord(buf, entry), offset);
  }

  std::unique_ptr<TLexmNavigator> savedLower = NewNavigator();
  std::unique_ptr<TLexmNavigator> savedUpper = NewNavigator();
  savedLower->Assign(*FSelStartNav);
  savedUpper->Assign(*FSelStopNav);
  const std::int32_t savedLength = FSelLength;
  {
    UpdateBracket update(*this);
    setSelStart(std::min(start, stop));
    setSelLength(std::abs(stop - start));
    const std::int32_t lower = FSelStartNav->GetPos();
    SetSelTextBuf(text.c_str());
    for (auto& [rec, offset] : records) {
      FSelStartNav->SetPos(lower + offset);
      const bool owns = (rec.style & kDynOwnsAttributes) != 0;
      if (owns) {
        rec.level = -1;
        rec.style &= static_cast<std::uint8_t>(~kDynNesting);
      }
      SetDynStyleP(FParagraphs, *FSelStartNav, *FSelStopNav, rec, owns, false);
    }
    navList_.InvalidateNavs(lower, FSelStopNav->GetParNb());
    FSelStartNav->Assign(*FSelStopNav);
    FParagraphs.ExtendMods(FParagraphs.Count() > 0 ? std::min(savedLower->GetParNb(), FSelStartNav->GetParNb()) : 0, 0,
                           FSelStopNav->GetParNb());
    if (savedLength < 0) {
      setSelStart(savedUpper->GetPos());
      setSelLength(savedLower->GetPos() - savedUpper->GetPos());
    } else {
      setSelStart(savedLower->GetPos());
      setSelLength(savedUpper->GetPos() - savedLower->GetPos());
    }
  }
  return true;
}

void TLexmira::setParBackgnd(std::int32_t par, std::int32_t color) {
  lxsSetParBackgnd(FParagraphs.getParPointers(par), color);
  if (HandleAllocated()) InvalidateLines(FParagraphs.getParPointers(par)->firstLine,
                                         FParagraphs.getParPointers(par)->firstLine +
                                             GetLineCount(FParagraphs.getParPointers(par)) - 1, false);
}

void TLexmira::setParForegnd(std::int32_t par, std::int32_t color) {
  lxsSetParForegnd(FParagraphs.getParPointers(par), color);
  if (HandleAllocated()) InvalidateLines(FParagraphs.getParPointers(par)->firstLine,
                                         FParagraphs.getParPointers(par)->firstLine +
                                             GetLineCount(FParagraphs.getParPointers(par)) - 1, false);
}

void TLexmira::MakeCollapsibleBlock(std::int32_t firstPar, std::int32_t lastPar) {
  UpdateBracket update(*this);
  FParagraphs.MakeCollapsibleBlock(firstPar, lastPar);
}

void TLexmira::RemoveCollapsibleBlock(std::int32_t par) {
  UpdateBracket update(*this);
  FParagraphs.RemoveCollapsibleBlock(par);
}

void TLexmira::SetCollapsed(std::int32_t par, std::int32_t level, bool collapse, bool* result) {
  UpdateBracket update(*this);
  *result = FParagraphs.CollapseExpandPar(par, level, level, collapse);
}

bool TLexmira::CollapseBlock(std::int32_t par, std::int32_t level) {
  bool result = false;
  SetCollapsed(par, level, true, &result);
  return result;
}

bool TLexmira::ExpandBlock(std::int32_t par, std::int32_t level) {
  bool result = false;
  SetCollapsed(par, level, false, &result);
  return result;
}

void TLexmira::CollapseSel() {
  const std::int32_t par = FCaretNav->GetParNb();
  const ParInfo* info = FParagraphs.getParPointers(par);
  if ((info->blockState & lxbStartBlock) && ParBlockLevel(info) != 0) {
    CollapseBlock(par, ParBlockLevel(info));
  } else {
    UpdateBracket update(*this);
    FCaretNav->Collapse();
  }
}

void TLexmira::ExpandSel() {
  const std::int32_t par = FCaretNav->GetParNb();
  const ParInfo* info = FParagraphs.getParPointers(par);
  if ((info->blockState & lxbStartBlock) && ParBlockLevel(info) != 0) {
    ExpandBlock(par, ParBlockLevel(info));
  } else {
    UpdateBracket update(*this);
    FCaretNav->Expand();
  }
}

std::vector<bool> TLexmira::GetBlocksStates(std::int32_t par) const {
  const ParInfo* info = FParagraphs.getParPointers(par);
  std::vector<bool> states(static_cast<std::size_t>(ParBlockLevel(info)));
  for (std::size_t i = 0; i < states.size(); ++i) {
    states[i] = lxsGetParCollapsed(info, static_cast<std::int32_t>(i) + 1);
  }
  return states;
}
