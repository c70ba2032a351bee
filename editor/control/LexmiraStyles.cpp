// The appearance of the text: style codes in the text, dynamic attributes over ranges,
// paragraph colours, collapsible blocks, and styled text copied out and put back.

#include <algorithm>

#include "editor/control/Lexmira.h"
#include "editor/control/StyledText.h"
#include "editor/document/DynStyle.h"

// Puts the code on both sides of the selected text by replacing the selection, then selects the
// result with its codes: three selected characters become five. With an empty selection the caret
// ends up between the two codes. Nothing happens while static formatting is off.
void TLexmira::SetSelAttrib(char code) {
  // The codes of a column block would have to go around each row's piece: the block is left
  // as it is rather than cut out and put back in one place.
  if (!getStaticFormat() || FColumnBlock) return;
  // The replacement below changes the selection, so its start and length are kept first. The start
  // is held in a navigator and its position read only after the edit.
  std::unique_ptr<TLexmNavigator> lowerNav = NewNavigator();
  lowerNav->Assign(*FSelStartNav);
  const std::int32_t length = FSelLength;
  const std::string text = std::string(1, code) + getSelText() + std::string(1, code);
  {
    // The flags must hold for the replacement alone, so this scope ends before the caret and
    // selection are set again.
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
    // FCaretNav doesn't own what it points to: it is set to the start navigator, now that both
    // ends of the selection are at the same place.
    FCaretNav = FSelStartNav.get();
    if (FUpdateCount == 0) EndModifications();
    // With the codes at positions 10 and 11, this is 11, just past the first code.
    setSelStart(lower + 1);
  } else if (length < 0) {
    setSelStart(lower);
    setSelLength(static_cast<std::int32_t>(text.size()));
  } else {
    setSelStart(lower + static_cast<std::int32_t>(text.size()));
    setSelLength(-static_cast<std::int32_t>(text.size()));
  }
}

// The caret's paragraph has to be parsed before its style is read. The result combines the static
// style at the caret, the dynamic style there and the layout's font style.
TLexmFontStyles TLexmira::getCurrentStyle() {
  ParseStartStopNow(FCaretNav->GetParNb());
  return AttrToExtFontStyles(FCaretNav->GetStyle(), FCaretNav->GetpDynInfo()->style,
                             layout_.fontStyle);
}

void TLexmira::NotifyStyleChange(TlxEvents& events) {
  const TLexmFontStyles style = getCurrentStyle();
  if (style == lastReportedStyle_) return;
  // Stored before the handler runs, so that a handler which leads back here with the style
  // unchanged isn't called again.
  lastReportedStyle_ = style;
  events |= lxEvent(lxeStyleChange);
  if (OnStyleChange) OnStyleChange(this);
}

// Turns two text positions into navigators for the overload below. It uses the shared scratch
// navigators, so whatever they held before is lost.
void TLexmira::SetDynStyle(std::int32_t start, std::int32_t stop, TLexmFontStyles style, bool nested,
                           std::int32_t context, std::int16_t cursor, std::int32_t backgnd, std::int32_t foregnd,
                           bool collapsible) {
  scratch1_->SetPos(start);
  scratch2_->SetPos(stop);
  // A position between the two characters of a break stands for the end of its paragraph,
  // as it does for an edit.
  SnapOutOfBreak(*scratch1_);
  SnapOutOfBreak(*scratch2_);
  SetDynStyle(*scratch1_, *scratch2_, style, nested, context, cursor, backgnd, foregnd, collapsible);
}

// The two navigators may come in either order. The attributes are packed into one record and
// applied between them, and navigators from the lower position through the later paragraph are
// then invalidated, since what they hold about the old attributes no longer applies.
void TLexmira::SetDynStyle(TLexmNavigator& startNav, TLexmNavigator& stopNav, TLexmFontStyles style, bool nested,
                           std::int32_t context, std::int16_t cursor, std::int32_t backgnd, std::int32_t foregnd,
                           bool collapsible) {
  DynInfoRec rec;
  // The nesting flag shares one byte with the font styles.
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
  // Skipped while an update is open, so that several changes can be finished together.
  if (FUpdateCount == 0) EndModifications();
}

// Removes the dynamic attributes of the range around pos, and does nothing where no range owns
// any. The start goes back to the range's opening mark, the stop forward to the next mark and past
// it, so that the closing mark is covered too.
void TLexmira::ClearStyle(std::int32_t pos) {
  scratch1_->SetPos(pos);
  if (!(scratch1_->GetpDynInfo()->style & kDynOwnsAttributes)) return;
  UpdateBracket update(*this);
  scratch1_->ExpandAllLevels();
  // The position is set anew after the expansion, so that both ends are sought in the expanded
  // text.
  scratch1_->SetPos(pos);
  scratch2_->Assign(*scratch1_);
  scratch1_->BackToDyn(0);
  scratch2_->ForwardToDyn(FParagraphs.CharCount);
  scratch2_->RightOfDyn();
  SetDynStyleP(FParagraphs, *scratch1_, *scratch2_, DynInfoRec{}, false, true);
  navList_.InvalidateNavs(scratch1_->GetPos(), scratch2_->GetParNb());
}

// Takes the ends in either order and limits them to the text. An empty range gives an empty
// string, which SetDynText accepts as nothing to do.
std::string TLexmira::DynText(std::int32_t start, std::int32_t stop) {
  if (start == stop) return {};
  if (stop < start) std::swap(start, stop);
  start = std::clamp(start, 0, GetTextLen());
  stop = std::clamp(stop, 0, GetTextLen());
  scratch1_->SetPos(start);
  // Stepping past a mark that lies exactly at the start makes the first record hold the attributes
  // in force from there on.
  scratch1_->RightOfDyn();
  TStyledText styled;
  styled.records.emplace_back(scratch1_->GetDynInfo(), 0);
  while (scratch1_->ForwardToDyn(stop)) {
    scratch1_->RightOfDyn();
    // Offsets count from the start of the range: with start 10, a mark at 14 is stored as 4.
    styled.records.emplace_back(scratch1_->GetDynInfo(), scratch1_->GetPos() - start);
  }
  styled.text = GetTextPart(start, stop);
  return WriteStyledText(styled);
}

// Replaces the range with a string made by DynText and puts the user's selection back afterwards.
// The string is decoded before the memo is touched, so a malformed one returns false and changes
// nothing.
bool TLexmira::SetDynText(std::int32_t start, std::int32_t stop, const std::string& buf) {
  if (buf.empty()) return true;
  std::optional<TStyledText> styled = ReadStyledText(buf);
  if (!styled) return false;
  std::unique_ptr<TLexmNavigator> savedLower = NewNavigator();
  std::unique_ptr<TLexmNavigator> savedUpper = NewNavigator();
  savedLower->Assign(*FSelStartNav);
  savedUpper->Assign(*FSelStopNav);
  const std::int32_t savedLength = FSelLength;
  {
    UpdateBracket update(*this);
    setSelStart(std::min(start, stop));
    setSelLength(std::abs(stop - start));
    // Read back from the selection rather than taken from the arguments, as this is where the text
    // really goes in.
    const std::int32_t lower = FSelStartNav->GetPos();
    SetSelTextBuf(styled->text.c_str());
    // Each record is applied from its offset to the end of the inserted text, and the next one
    // overrides the tail. For ten characters inserted at 20 with offsets 0 and 4, the first covers
    // 20 to 30 and the second then 24 to 30. This needs the ascending offsets that ReadStyledText
    // enforces.
    for (auto& [rec, offset] : styled->records) {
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
    // A negative length means the selection ran backwards: from 9 down to 5 it is restored as
    // start 9 and length -4.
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
  // Without a window there is nothing to repaint, but the colour is stored all the same.
  if (HandleAllocated()) InvalidateParagraphs(par, par);
}

void TLexmira::setParForegnd(std::int32_t par, std::int32_t color) {
  lxsSetParForegnd(FParagraphs.getParPointers(par), color);
  if (HandleAllocated()) InvalidateParagraphs(par, par);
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
  // Only the paragraph's own level is collapsed: at level 2, level 1 stays as it is. Elsewhere
  // than on a block's first paragraph, the caret's navigator does the collapsing.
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

// Element i stands for level i + 1, so a paragraph at level 3 gives levels 1 to 3 in elements 0 to
// 2, and one outside blocks gives an empty vector.
std::vector<bool> TLexmira::GetBlocksStates(std::int32_t par) const {
  const ParInfo* info = FParagraphs.getParPointers(par);
  std::vector<bool> states(static_cast<std::size_t>(ParBlockLevel(info)));
  for (std::size_t i = 0; i < states.size(); ++i) {
    states[i] = lxsGetParCollapsed(info, static_cast<std::int32_t>(i) + 1);
  }
  return states;
}
