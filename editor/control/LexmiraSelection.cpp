// The selection, the caret, virtual spaces, column blocks and persistent blocks.

#include <algorithm>

#include "editor/control/Lexmira.h"
#include "editor/document/Columns.h"
#include "editor/document/ParAccessors.h"

// Moves, resizes, paints and reports the selection, which is a start and a stop navigator, a
// signed length and FCaretNav, a pointer to the navigator where the caret stands. A column block
// adds two columns, and FExtraSpaces holds the blanks between a line's end and a caret standing
// past it. Setting a start collapses the selection first, and a length then grows it from there.
// RepaintSelectionChange compares the result with what was last shown, and UpdateCaret turns the
// caret's place into pixels and reports a move. Both put off their work while an update is open.
void TLexmira::setSelStart(std::int32_t pos) {
  ResizeSelection(0);
  FExtraSpaces.clear();
  FDesiredX = kNoDesiredX;
  FSelStartNav->SetPos(std::clamp(pos, 0, GetTextLen()));
  FSelStopNav->Assign(*FSelStartNav);
  FCaretNav = FSelStartNav.get();
  startNewRecord_ = true;
  UpdateCaret(false);
}

void TLexmira::setSelLength(std::int32_t length) {
  // A selection the program sets stands on characters: a column block ends with the blanks its
  // caret stood past a line's end, and a selection of text has none, or the next edit would
  // type them.
  const bool dropSpaces = !FExtraSpaces.empty() && (FColumnBlock || length != 0);
  // Cleared before the resize, so FExtraSpaces no longer counts towards the caret when UpdateCaret
  // measures it again below.
  if (dropSpaces) FExtraSpaces.clear();
  ResizeSelection(length);
  if (dropSpaces) UpdateCaret(false);
}

// The sign tells where the fixed end lies: with a positive length it is the start navigator, with
// a negative one the stop navigator. The caret stays on that fixed end, and the other end moves.
void TLexmira::ResizeSelection(std::int32_t length) {
  FColumnBlock = false;
  if (length == FSelLength) {
    // An equal length can still change the picture, because a column block has just become a plain
    // selection.
    RepaintSelectionChange();
    return;
  }
  startNewRecord_ = true;
  const bool wasEmpty = FSelLength == 0;
  const std::int32_t anchor = FSelLength < 0 ? FSelStopNav->GetPos() : FSelStartNav->GetPos();
  // The far end is clamped to the text, in 64 bits so that the sum cannot overflow. With 10
  // characters, anchor 8 and length 5, the end 13 becomes 10 and the length 2.
  length = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{anchor} + length, 0, GetTextLen()) - anchor);
  FSelLength = length;
  if (length <= 0) {
    FSelStopNav->SetPos(anchor);
    FSelStartNav->SetPos(anchor + length);
    FCaretNav = FSelStopNav.get();
  } else {
    FSelStartNav->SetPos(anchor);
    FSelStopNav->SetPos(anchor + length);
    FCaretNav = FSelStartNav.get();
  }
  RepaintSelectionChange();
  if (wasEmpty != (length == 0)) ReshapeOverwriteCaret();
}

void TLexmira::setSelPar(std::int32_t index) {
  setSelStart(getParsOffset(std::clamp(index, 0, GetParCount() - 1)));
}

// Without word wrap a line number is taken as a paragraph number.
void TLexmira::setSelLine(std::int32_t line) {
  if (!formatSetup_.wordWrap) {
    setSelPar(line);
    return;
  }
  getLineString(line);  // formats up to the line
  scratch2_->SetLineNb(std::clamp(line, 0, std::max(FParagraphs.LineCount - 1, 0)));
  setSelStart(scratch2_->GetPos());
}

void TLexmira::setSelCol(std::int32_t col) {
  ResizeSelection(0);
  FExtraSpaces.clear();
  FSelStartNav->SetColNb(col);
  FSelStopNav->Assign(*FSelStartNav);
  FCaretNav = FSelStartNav.get();
  const std::int32_t reached = FSelStartNav->GetColNb();
  // A line too short for the column is made up with virtual blanks: column 10 on a line that ends
  // at column 6 gives four. They are not in the text until setSelText puts them there.
  if ((Options & lxoKeepColumnPos) && !formatSetup_.wordWrap && reached < col) {
    FExtraSpaces.assign(static_cast<std::size_t>(col - reached), ' ');
  }
  UpdateCaret(false);
}

std::string TLexmira::getSelText() {
  if (FSelLength == 0) return {};
  if (FColumnBlock) return SelectedBlockText();
  return GetTextPart(FSelStartNav->GetPos(), FSelStopNav->GetPos());
}

void TLexmira::setSelText(const std::string& text) {
  // The virtual blanks become real text here, except when a column block that holds text is being
  // replaced.
  if (!FExtraSpaces.empty() && (Options & lxoPutExtraSpaces) && (!FColumnBlock || FSelLength == 0)) {
    SetSelTextBuf((FExtraSpaces + text).c_str());
  } else {
    SetSelTextBuf(text.c_str());
  }
}

// The negative length from the end of the text keeps the caret at the end.
void TLexmira::SelectAll() {
  setSelStart(GetTextLen());
  setSelLength(-GetTextLen());
}

// Moves only the caret, onto a navigator of its own, so the selection keeps both its ends.
void TLexmira::MoveCp(std::int32_t pos) {
  FMoveCpNav->SetPos(std::clamp(pos, 0, GetTextLen()));
  FCaretNav = FMoveCpNav.get();
  UpdateCaret(false);
}

void TLexmira::SelectWords(bool extendEnd) {
  scratch2_->Assign(*FSelStartNav);
  scratch2_->ToStartOfWord(Delimiters);
  if (scratch2_->GetPos() != FSelStartNav->GetPos()) FSelStartNav->Assign(*scratch2_);
  if (extendEnd) {
    scratch2_->Assign(*FSelStopNav);
    scratch2_->ToEndOfWord(Delimiters);
    // Takes in the delimiters that follow the word too, but stops at the paragraph's end.
    if (Options & lxoLargeWordSelect) {
      const ParInfo* par = scratch2_->GetPar();
      std::int32_t off = scratch2_->GetOffset();
      while (off < GetParLength(par) && Delimiters[static_cast<unsigned char>(par->text[off])]) ++off;
      scratch2_->setParOffset(off);
    }
    if (scratch2_->GetPos() != FSelStopNav->GetPos()) FSelStopNav->Assign(*scratch2_);
  }
  const std::int32_t span = FSelStopNav->GetPos() - FSelStartNav->GetPos();
  // The ends were moved directly, so the length is worked out again, with the sign that matches
  // the end the caret is on.
  FSelLength = FCaretNav == FSelStartNav.get() ? span : -span;
}

// The second corner is the one that gets the caret: the selection starts there and extends back or
// forward to the first.
void TLexmira::SelectBlock(std::int32_t col1, std::int32_t par1, std::int32_t col2, std::int32_t par2) {
  if (formatSetup_.wordWrap) return;
  par1 = std::clamp(par1, 0, GetParCount() - 1);
  par2 = std::clamp(par2, 0, GetParCount() - 1);
  scratch2_->setParNb(par2);
  scratch2_->SetColNb(col2);
  setSelStart(scratch2_->GetPos());
  // Read before scratch2_ moves to the other corner; the shortfall against col2 becomes the
  // virtual blanks.
  const std::int32_t reachedAtCaret = FCaretNav->GetColNb();
  scratch2_->setParNb(par1);
  scratch2_->SetColNb(col1);
  setSelLength(scratch2_->GetPos() - getSelStart());
  // Blanks and block flag are set only after setSelLength, which would clear both.
  FExtraSpaces.assign(static_cast<std::size_t>(std::max(col2 - reachedAtCaret, 0)), ' ');
  FColumnBlock = true;
  UpdateCaret(false);
  FBlockCol1 = col1;
  FBlockCol2 = col2;
}

TRect TLexmira::GetColumnBlockXY() {
  if (!FColumnBlock) return TRect{0, 0, 0, 0};
  return TRect{std::min(FBlockCol1, FBlockCol2), FSelStartNav->GetLineNb(), std::max(FBlockCol1, FBlockCol2),
               FSelStopNav->GetLineNb()};
}

std::string TLexmira::SelectedBlockText() {
  if (!FColumnBlock || FSelLength == 0) return {};
  const std::int32_t left = std::min(FBlockCol1, FBlockCol2);
  const std::int32_t right = std::max(FBlockCol1, FBlockCol2);
  const bool codesOff = FParagraphs.StaticFormat;
  std::string out;
  for (std::int32_t p = FSelStartNav->GetParNb(); p <= FSelStopNav->GetParNb(); ++p) {
    const ParInfo* par = FParagraphs.getParPointers(p);
    const std::int32_t from = ColToOffset(par, left, formatSetup_.tabStops, codesOff);
    const std::int32_t to = ColToOffset(par, right, formatSetup_.tabStops, codesOff);
    // A line that ends left of the block adds no characters but still gets its line break, so the
    // rows stay in step.
    if (from < to) out.append(par->text + from, static_cast<std::size_t>(to - from));
    out += "\r\n";
  }
  return out;
}

void TLexmira::InsertBlock(const std::string& text) {
  KeptBlock kept;
  if (Options & lxoNoOverwriteBlocks) PrepareKeepBlock(kept);
  std::vector<std::string> lines;
  std::size_t at = 0;
  // CR, LF and CR LF each end one line. A break at the very end adds no empty line: "ab\r\n" gives
  // one line, "ab\r\n\r\ncd" gives three.
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    at = end + 1;
  }
  {
    UpdateBracket bracket(*this);
    const std::int32_t charWidth = std::max(layout_.avgCharWidth, 1);
    // The column comes from the caret's pixel place, so virtual blanks count: caretX_ 90, scroll
    // 40, margin 10 and width 8 give 120 / 8 = 15.
    const std::int32_t col = (caretX_ + layout_.horzScroll - formatSetup_.leftMargin) / charWidth;
    const std::int32_t firstPar = FSelStartNav->GetParNb();
    const bool codesOff = FParagraphs.StaticFormat;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::int32_t p = firstPar + static_cast<std::int32_t>(i);
      // The block reaches below the last paragraph: a new one is appended to take the line.
      if (p >= GetParCount()) {
        setSelStart(GetTextLen());
        setSelText("\r\n");
      }
      setSelPar(p);
      const ParInfo* par = FParagraphs.getParPointers(p);
      setSelStart(par->absOffset + ColToOffset(par, col, formatSetup_.tabStops, codesOff));
      // Blanks that bring a short line up to the column.
      const std::int32_t pad = ColToExtra(par, col, formatSetup_.tabStops, codesOff);
      setSelText(std::string(static_cast<std::size_t>(std::max(pad, 0)), ' ') + lines[i]);
    }
  }
  if (Options & lxoNoOverwriteBlocks) EndKeepBlock(kept);
}

// Closes the update when the scope is left before EndKeepBlock ran.
TLexmira::KeptBlock::~KeptBlock() {
  if (open && memo) memo->EndUpdateQuietly();
}

void TLexmira::PrepareKeepBlock(KeptBlock& kept) {
  if (!(Options & lxoPersistentBlocks)) {
    ResizeSelection(0);
    return;
  }
  if (FColumnBlock) {
    // Stored as distances from the ends' own columns, since a block edge may lie past a line's
    // end: edge 12 with the navigator at 9 gives 3. offsetY holds the same for the second column,
    // not a row.
    kept.offsetX = FBlockCol1 - FSelStartNav->GetColNb();
    kept.offsetY = FBlockCol2 - FSelStopNav->GetColNb();
  } else {
    // Marks a plain selection for EndKeepBlock.
    kept.offsetX = INT32_MIN;
  }
  FColumnBlock = false;
  kept.start = NewNavigator();
  kept.start->Assign(*FSelStartNav);
  kept.stop = NewNavigator();
  kept.stop->Assign(*FSelStopNav);
  FSelStartNav->Assign(*FCaretNav);
  FSelStopNav->Assign(*FCaretNav);
  FCaretNav = FSelStartNav.get();
  FSelLength = 0;
  BeginUpdate();
  kept.memo = this;
  kept.open = true;
}

void TLexmira::EndKeepBlock(KeptBlock& kept) {
  if (!kept.open) return;
  // Cleared first, so the destructor does not end the update a second time.
  kept.open = false;
  UpdateBracket bracket(*this);
  EndUpdateQuietly();  // closes the bracket PrepareKeepBlock opened; the guard ends the update
  FMoveCpNav->Assign(*FSelStartNav);
  FSelStartNav->Assign(*kept.start);
  FSelStopNav->Assign(*kept.stop);
  kept.start.reset();
  kept.stop.reset();
  if (kept.offsetX == INT32_MIN) {
    FSelLength = FSelStopNav->GetPos() - FSelStartNav->GetPos();
  } else {
    SelectBlock(FSelStartNav->GetColNb() + kept.offsetX, FSelStartNav->GetParNb(),
                FSelStopNav->GetColNb() + kept.offsetY, FSelStopNav->GetParNb());
  }
  FExtraSpaces.clear();
  // Set last, because SelectBlock points the caret at an end of the block.
  FCaretNav = FMoveCpNav.get();
}

TLexmira::ShownSelection TLexmira::CurrentSelection() {
  ShownSelection now;
  now.shown = SelectionShown();
  if (!now.shown) return now;
  now.block = FColumnBlock;
  now.lower = FSelStartNav->GetPos();
  now.upper = FSelStopNav->GetPos();
  if (FColumnBlock) {
    now.col1 = std::min(FBlockCol1, FBlockCol2);
    now.col2 = std::max(FBlockCol1, FBlockCol2);
  }
  return now;
}

void TLexmira::RepaintSelectionChange() {
  // shownSelection_ stays as it was, so a later call still sees the whole difference.
  if (FUpdateCount > 0) return;
  const ShownSelection now = CurrentSelection();
  if (now == shownSelection_) return;
  const ShownSelection was = shownSelection_;
  shownSelection_ = now;
  if (!HandleAllocated()) return;
  // The ends followed every edit since they were shown; their lines are found in the text as
  // it is now, and an edit in between repaints the lines it moved itself.
  const auto lineOf = [this](std::int32_t pos) {
    // Old ends may lie beyond a text that has since become shorter, hence the clamp.
    selLinesNav_->SetPos(std::clamp(pos, 0, GetTextLen()));
    return selLinesNav_->getVisibleLineNumber();
  };
  const auto repaint = [&](std::int32_t from, std::int32_t to) {
    InvalidateLines(lineOf(std::min(from, to)), lineOf(std::max(from, to)), false);
  };
  if (was.shown && now.shown && !was.block && !now.block) {
    // One end moved, as with Shift and a key or a drag: only the lines between its two places.
    if (was.lower != now.lower) repaint(was.lower, now.lower);
    if (was.upper != now.upper) repaint(was.upper, now.upper);
    return;
  }
  const auto parOf = [this](std::int32_t pos) {
    selLinesNav_->SetPos(std::clamp(pos, 0, GetTextLen()));
    return selLinesNav_->GetParNb();
  };
  for (const ShownSelection& shown : {was, now}) {
    if (!shown.shown) continue;
    if (shown.block) {
      InvalidateParagraphs(parOf(shown.lower), parOf(shown.upper));
    } else {
      repaint(shown.lower, shown.upper);
    }
  }
}

void TLexmira::MoveShownSelection(std::int32_t lower, std::int32_t oldUpper, std::int32_t charDelta) {
  // An end inside the replaced text goes to its start: the edit repaints the text it put there.
  const auto moved = [&](std::int32_t pos) { return pos > oldUpper ? pos + charDelta : std::min(pos, lower); };
  shownSelection_.lower = moved(shownSelection_.lower);
  shownSelection_.upper = moved(shownSelection_.upper);
}

void TLexmira::UpdateCaret(bool recreate) {
  RepaintSelectionChange();
  if (FUpdateCount > 0) return;
  const ParInfo* par = FCaretNav->GetPar();
  if (!(par->state & lxpFormatted)) {
    const std::int32_t p = FCaretNav->GetParNb();
    FormatNow(p, p, false, false);
    // Without a formatted paragraph there is no place to compute, so the old one is kept.
    if (!(FParagraphs.getParPointers(p)->state & lxpFormatted)) return;
  }
  std::int32_t x = FCaretNav->GetDisplayX();
  const std::int32_t charWidth = std::max(layout_.avgCharWidth, 1);
  const std::int32_t textLeft = formatSetup_.leftMargin - layout_.horzScroll;
  for (char c : FExtraSpaces) {
    // Tab stops are measured from the text's left edge, not the window's, so textLeft is taken off
    // for the search and added back.
    x = c != '\t' ? x + charWidth
                  : NextTabStopPixels(x - textLeft, formatSetup_.tabStops, layout_.avgCharWidth) + textLeft;
  }
  caretX_ = x;
  caretY_ = FCaretNav->getVisibleLineNumber() * lineHeight_ - topOrigin_;
  if (Focused()) {
    if (!DisplayOnly && (recreate || (Overwrite && (Options & lxoWideOverwriteCaret)))) {
      DestroyFocusCaret();
      CreateFocusCaret();
    }
    PlaceCaret();
  }
  TlxEvents events = 0;
  const std::int32_t pos = FCaretNav->GetPos();
  // Virtual blanks are compared as well, since the caret can move past a line's end while its text
  // position stays the same.
  if (pos != lastReportedPos_ || FExtraSpaces != lastReportedSpaces_) {
    if (OnSelMove) OnSelMove(this);
    events |= lxEvent(lxeSelMove);
  }
  NotifyStyleChange(events);
  lastReportedPos_ = pos;
  lastReportedSpaces_ = FExtraSpaces;
  if (events) DoNotify(&NotifyList, events);
}
