// The keyboard: navigation, deletion and hot keys on key down, typed characters, Enter and
// Tab on key press, the keys that only scroll a display-only memo, and the keys a dialog
// must leave to the memo.

#include <algorithm>
#include <climits>
#include <utility>

#include "editor/control/Lexmira.h"
#include "editor/document/Columns.h"
#include "editor/document/ParAccessors.h"
#include "editor/document/StyleCodes.h"

namespace {

constexpr TShiftState kModifiers = ssShift | ssAlt | ssCtrl;
constexpr WORD kFirstCharacterKey = 48;  // keys from '0' on type characters
// Ctrl with a letter types the letter's place in the alphabet as a control character, so C arrives
// in KeyPress as 3 and X as 24.
constexpr char kCtrlC = 3, kCtrlE = 5, kCtrlV = 22, kCtrlX = 24;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The four arrow codes are consecutive (left 37, up 38, right 39, down 40), so a range test covers
// them.
bool IsArrow(WORD key) { return key >= VK_LEFT && key <= VK_DOWN; }

}  // namespace

// One scratch navigator, created at first use, serves the key methods. EditingKey sets it to the
// caret, a key's method moves it, and MoveToKeyNav then takes caret and selection there. Its place
// is left over from earlier use until it is assigned or positioned anew.
TLexmNavigator& TLexmira::KeyNav() {
  if (!keyNav_) keyNav_ = NewNavigator();
  return *keyNav_;
}

// Key down, key press and the dialog code all ask here, so that they agree on whose key the tab
// is.
bool TLexmira::WantsTab() const { return WantTabs && !DisplayOnly; }

bool TLexmira::DoKeyDown(WORD& key, TShiftState shift) {
  // The flag belongs to one press. Left over from a hot key that typed no character, it would
  // swallow the next character typed.
  hotKeyPressed_ = false;
  // A tab the memo does not want travels on to the form, which moves the focus.
  if (key == VK_TAB && !WantsTab()) return false;
  TCustomControl::DoKeyDown(key, shift);
  if (key != 0) KeyDown(key, shift);
  return key == 0;
}

bool TLexmira::DoKeyPress(char& key) {
  if (key == '\t' && !WantsTab()) return false;
  TCustomControl::DoKeyPress(key);
  // The character a hot key's press types (Ctrl+I a tab) is the hot key's, not text.
  if (std::exchange(hotKeyPressed_, false)) key = 0;
  if (key != 0) KeyPress(key);
  return key == 0;
}

// keyUpSeen_ tells KeyPress whether a key was released since the last step. While a key repeats,
// no release comes in between, and KeyPress paints at once instead of waiting for the paint
// message.
bool TLexmira::DoKeyUp(WORD& key, TShiftState shift) {
  keyUpSeen_ = true;
  TCustomControl::DoKeyUp(key, shift);
  if (key != 0) KeyUp(key, shift);
  return key == 0;
}

void TLexmira::KeyUp(WORD& key, TShiftState /*shift*/) {
  if (dragging_ && key == VK_CONTROL && !dragOutside_) ShowCursor(crDrag);
}

void TLexmira::InstallKeyAndScrollHandlers() {
  SetMemoHandler(WM_VSCROLL, [this](TMessage& m) { ScrollMessage(true, m); });
  SetMemoHandler(WM_HSCROLL, [this](TMessage& m) { ScrollMessage(false, m); });
  // WantsTab is asked at each message, so a change of WantTabs or DisplayOnly takes effect without
  // installing the handlers again.
  SetMemoHandler(WM_GETDLGCODE, [this](TMessage& m) {
    m.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    if (WantsTab()) m.Result |= DLGC_WANTTAB;
  });
}

// The order of the tests matters: an open update bracket and a drag come before everything else,
// then display-only mode, hot keys and the menu key, and the editing keys last. Setting key to 0
// reports it as handled to DoKeyDown; a key left as it is travels on.
void TLexmira::KeyDown(WORD& key, TShiftState shift) {
  shift &= kModifiers;
  // A character typed with Alt and Shift held switches the keyboard layout, and types nothing.
  if (shift == (ssShift | ssAlt)) {
    // With Alt held but not Shift alone beside it, neither branch runs and the flag keeps its
    // value until KeyPress uses it up or a key goes down without Alt.
    altShift_ = true;
  } else if (!(shift & ssAlt)) {
    altShift_ = false;
  }
  if (FUpdateCount >= 1) return;
  if (dragging_) {
    DragKeyDown(key);
    return;
  }
  Restore<bool> handling(keyHandling_);
  keyHandling_ = true;
  if (DisplayOnly) {
    DisplayOnlyKey(key, shift);
    return;
  }
  // Ctrl together with Alt is excluded because AltGr reports itself as both, and AltGr types
  // characters on many keyboard layouts.
  if ((shift & (ssCtrl | ssAlt)) == ssCtrl && HotKey(key, shift)) {
    hotKeyPressed_ = true;
    key = 0;
    return;
  }
  // VK_APPS is 93, above kFirstCharacterKey, so it has to be tested before the return for
  // character keys.
  if (key == VK_APPS) {
    ShowPopupMenu(TPoint{caretX_, caretY_});
    key = 0;
    return;
  }
  if (key >= kFirstCharacterKey) return;
  if (EditingKey(key, shift)) key = 0;
}

void TLexmira::DisplayOnlyKey(WORD key, TShiftState shift) {
  const std::int32_t visible = VisibleLineCount();
  const std::int32_t lastTop = std::max(getTotalLineCount() - visible + 1, 0);
  const std::int32_t rightmost = std::max(WidestLine() + RightMargin() - ClientWidth(), 0);
  const std::int32_t step = ClientWidth() / 5 + 1;
  switch (key) {
    case VK_PRIOR: setTopLine((shift & ssCtrl) ? 0 : std::max(getTopLine() - visible + 1, 0)); break;
    case VK_NEXT: setTopLine((shift & ssCtrl) ? lastTop : std::min(getTopLine() + visible - 1, lastTop)); break;
    case VK_HOME: setDisplayLeft(0); break;
    case VK_END: setDisplayLeft(rightmost); break;
    case VK_LEFT: setDisplayLeft(std::max(DisplayLeft() - step, 0)); break;
    case VK_RIGHT: setDisplayLeft(std::min(DisplayLeft() + step, rightmost)); break;
    case VK_UP: setTopLine(std::max(getTopLine() - 1, 0)); break;
    case VK_DOWN: setTopLine(std::min(getTopLine() + 1, lastTop)); break;
    default: break;
  }
}

// False hands the key back to KeyDown. Ctrl+C, Ctrl+V and Ctrl+X are not handled here: they reach
// KeyPress as control characters and so work with EnableHotKeys off as well. Shift makes a
// difference for Z alone.
bool TLexmira::HotKey(WORD key, TShiftState shift) {
  if (ReadOnly || !EnableHotKeys) return false;
  // The command's own caret move is not reported as one of the user's.
  lastReportedPos_ = FCaretNav->GetPos();
  lastReportedSpaces_ = FExtraSpaces;
  switch (key) {
    case 'B': SetBold(); break;
    case 'I': SetItalic(); break;
    case 'U': SetUnderline(); break;
    case 'H': SetHighlight(); break;
    case 'F': SetAltFont(); break;
    case 'P': setSelText("\r\n\f"); break;
    case 'T': setSelText("\t"); break;
    case 'Z':
      if (shift & ssShift) {
        Redo();
      } else {
        Undo();
      }
      break;
    default: return false;
  }
  ScrollInView();
  return true;
}

// Returns true when the key is used up. Most cases move KeyNav and then the caret, and leave the
// switch for the common KeyEndStep; a return of false inside the switch lets the key travel on.
bool TLexmira::EditingKey(WORD key, TShiftState shift) {
  const bool alt = shift & ssAlt;
  const std::int32_t caretPar = FCaretNav->GetParNb();
  // Formatting may still be pending in the caret's paragraph, and the line numbers read below hold
  // only once it is done.
  FormatNow(caretPar, caretPar, false, false);
  KeyNav().Assign(*FCaretNav);
  if (shift == (ssShift | ssAlt) && (Options & lxoBlockSelection) && !formatSetup_.wordWrap && !FColumnBlock &&
      IsArrow(key)) {
    FColumnBlock = true;
    // The block starts with no width, at the caret's place including the blanks that stand only in
    // FExtraSpaces: offset 4 with 3 such blanks gives 7 for both columns.
    FBlockCol1 = FBlockCol2 = FCaretNav->GetOffset() + static_cast<std::int32_t>(FExtraSpaces.size());
  }
  // Alt with an arrow is left to others unless a column block is being extended.
  const bool arrowAllowed = !alt || FColumnBlock;
  switch (key) {
    case VK_BACK: BackspaceKey(shift); break;
    case VK_TAB:
      // The tab itself is typed by the key press that follows.
      if (!alt) KeyEndStep(shift);
      return false;
    case VK_PRIOR:
    case VK_NEXT: {
      if (alt) return false;
      const std::int32_t visible = VisibleLineCount();
      const std::int32_t caretLine = FCaretNav->getVisibleLineNumber();
      const bool caretShown = caretY_ >= 0 && caretY_ < ClientHeight();
      const bool up = key == VK_PRIOR;
      auto target = [&] {
        const std::int32_t line = FCaretNav->getVisibleLineNumber();
        return up ? std::max(line - visible + 1, 0) : std::min(line + visible - 1, FParagraphs.VisibleLineCount - 1);
      };
      if (up) {
        // One line farther than target() goes, so that the paragraphs up to there are formatted
        // before the final line is chosen.
        KeyNav().setVisibleLineNumber(std::max(caretLine - visible, 0));
        FormatNow(KeyNav().GetParNb(), FCaretNav->GetParNb(), false, false);
      } else {
        KeyNav().setVisibleLineNumber(target());
        FormatNow(FCaretNav->GetParNb(), KeyNav().GetParNb(), false, false);
      }
      // With Ctrl held, or with the caret out of view, the view is not paged here; ScrollInView in
      // KeyEndStep brings the caret into sight.
      if (!(shift & ssCtrl) && caretShown) {
        const std::int32_t page = (visible - 1) * lineHeight_;
        if (up) {
          setTopOrigin(std::max(0, topOrigin_ - page));
        } else {
          // Computed in 64 bits, since a line count times the line height can pass the 32-bit
          // range in a long text. The limit keeps Page Down from scrolling far past the last line.
          const std::int64_t last = std::int64_t{FParagraphs.VisibleLineCount} * lineHeight_ - ClientHeight() + 3;
          setTopOrigin(static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{topOrigin_} + page,
                                                                        std::max<std::int64_t>(0, last))));
        }
      }
      // Asked again, as the formatting above may have wrapped lines differently and moved the
      // caret's line number.
      KeyNav().setVisibleLineNumber(target());
      VerticalMove(shift);
      break;
    }
    case VK_END:
    case VK_HOME:
      if (alt) return false;
      FExtraSpaces.clear();
      if (!(Options & lxoPersistentBlocks)) {
        FColumnBlock = false;
        if (!(shift & ssShift)) ResizeSelection(0);
      }
      FDesiredX = kNoDesiredX;
      if (shift & ssCtrl) {
        KeyNav().SetPos(key == VK_END ? GetTextLen() : 0);
      } else {
        // INT32_MAX stands for a column past any line's end, which puts the navigator at the end
        // of the line.
        KeyNav().SetColNb(key == VK_END ? INT32_MAX : 0);
      }
      MoveToKeyNav(shift);
      break;
    case VK_LEFT:
      if (!arrowAllowed || !LeftKey(shift)) return false;
      break;
    case VK_RIGHT:
      if (!arrowAllowed) return false;
      RightKey(shift);
      break;
    case VK_UP:
    case VK_DOWN: {
      if (!arrowAllowed) return false;
      const std::int32_t caretLine = FCaretNav->getVisibleLineNumber();
      const ParInfo* par = FCaretNav->GetPar();
      if (key == VK_UP && caretLine > 0) {
        // On the first line of its paragraph the caret moves into the paragraph above, which must
        // have its lines first. That can change the numbering, so the caret's line is read again
        // for the move.
        if (FCaretNav->GetParLine() == 0) FormatNow(caretPar - 1, caretPar - 1, false, false);
        KeyNav().setVisibleLineNumber(FCaretNav->getVisibleLineNumber() - 1);
        VerticalMove(shift);
      } else if (key == VK_DOWN && caretLine < FParagraphs.VisibleLineCount - 1) {
        if (FCaretNav->GetParLine() == GetLineCount(par) - 1) FormatNow(caretPar + 1, caretPar + 1, false, false);
        KeyNav().setVisibleLineNumber(FCaretNav->getVisibleLineNumber() + 1);
        VerticalMove(shift);
      }
      break;
    }
    case VK_INSERT:
      InsertKey(shift);
      return true;
    case VK_DELETE: DeleteKey(shift); break;
    default: return false;
  }
  // Reached after the keys that left the switch by break; Tab takes this step in its own case and
  // Insert does without it.
  KeyEndStep(shift);
  return true;
}

void TLexmira::InsertKey(TShiftState shift) {
  if (shift & ssAlt) return;
  if ((shift & ssShift) && !(shift & ssCtrl) && !ReadOnly) {
    PasteFromClipboard();
  } else if (shift & ssCtrl) {
    CopyToClipboard();
  } else if (Options & lxoInsertKeyActive) {
    setOverwrite(!Overwrite);
    // The caret's shape follows the mode: listeners of the style redraw what shows it.
    if (OnStyleChange) OnStyleChange(this);
  }
  ScrollInView();
}

// Selects what is to go, backwards with a negative length, and lets ClearSelection remove it. A
// selection that exists already is removed as it is.
void TLexmira::BackspaceKey(TShiftState shift) {
  FDesiredX = kNoDesiredX;
  if (ReadOnly) return;
  KeptBlock kept;
  if (Options & lxoNoOverwriteBlocks) PrepareKeepBlock(kept);
  const bool codesOff = FParagraphs.StaticFormat;
  if (FSelLength == 0) {
    const std::int32_t caret = FCaretNav->GetPos();
    if (shift & ssCtrl) {
      KeyNav().ToPreviousWord(Delimiters);
      ResizeSelection(KeyNav().GetPos() - caret);
    } else if (FCaretNav->GetOffset() > 0 || !FExtraSpaces.empty()) {
      const std::int32_t column = getSelCol();
      // Within the indentation, Backspace goes back to the nearest smaller indentation above. At
      // column 8, with indentations of 8 and then 4 in the paragraphs above, the target is 4 and
      // four characters are selected. An empty paragraph counts as 0 and ends the search.
      if ((Options & lxoBackIndent) && column > 0 && FExtraSpaces.empty() &&
          column == IndentationOf(FCaretNav->GetParNb())) {
        std::int32_t target = 0;
        for (std::int32_t p = FCaretNav->GetParNb() - 1; p >= 0; --p) {
          const std::int32_t indent = IndentationOf(p);
          if (indent < column) {
            target = indent;
            break;
          }
        }
        ResizeSelection(target - column);
      }
      if (FSelLength == 0) {
        if (!FExtraSpaces.empty()) {
          // These blanks are not in the text yet, so dropping one selects nothing and the removal
          // below is skipped.
          FExtraSpaces.pop_back();
        } else {
          ResizeSelection(-1);
          // In static-format mode a character goes together with the style codes before it.
          while (codesOff && getSelStart() + FSelLength > 0 &&
                 IsStyleCode(static_cast<unsigned char>(getChar(getSelStart() + FSelLength)))) {
            const std::int32_t lower = getSelStart() + FSelLength;
            // A paragraph break is two characters, CR and LF, and must be taken whole; a lone half
            // would leave a broken line end.
            const bool acrossBreak = getChar(lower - 1) == '\n';
            ResizeSelection(FSelLength - (acrossBreak ? 2 : 1));
          }
        }
      }
    } else if (caret > 0) {
      // At a paragraph's start the two characters before the caret are the break, and removing
      // them joins the paragraphs.
      ResizeSelection(-2);
    }
  }
  if (FSelLength != 0) {
    // Read before the removal, which moves the navigators. If the caret then stands at column 7 of
    // the same line instead of 10, three extra spaces keep it in place.
    const std::int32_t column = FSelStartNav->GetColNb();
    const std::int32_t par = FSelStartNav->GetParNb();
    const std::int32_t line = FSelStartNav->GetParLine();
    ClearSelection();
    if ((Options & lxoKeepColumnPos) && FCaretNav->GetParNb() == par && FCaretNav->GetParLine() == line &&
        FCaretNav->GetColNb() < column) {
      FExtraSpaces.assign(static_cast<std::size_t>(column - FCaretNav->GetColNb()), ' ');
    }
  }
  if (Options & lxoNoOverwriteBlocks) EndKeepBlock(kept);
  ScrollInView();
}

// Counts characters, a tab as one. A paragraph of blanks only yields its whole length.
std::int32_t TLexmira::IndentationOf(std::int32_t par) {
  const std::string text = getParString(par);
  const auto end = std::find_if_not(text.begin(), text.end(), IsBlank);
  return static_cast<std::int32_t>(end - text.begin());
}

void TLexmira::DeleteKey(TShiftState shift) {
  if (ReadOnly) return;
  if (shift & ssShift) {
    if (FSelLength == 0) {
      ResizeSelection(FCaretNav->GetOffset() == 0 ? -2 : -1);
    } else {
      CutToClipboard();
    }
    return;
  }
  // With the selection within one line, Ctrl+Delete removes everything from the selection's start
  // to the end of that line, not just the selected part.
  if ((shift & ssCtrl) && FSelStartNav->GetLineNb() == FSelStopNav->GetLineNb()) {
    const std::int32_t lower = FSelStartNav->GetPos();
    KeyNav().Assign(*FSelStartNav);
    KeyNav().SetColNb(INT32_MAX);
    const std::int32_t lineEnd = KeyNav().GetPos();
    setSelStart(lower);
    ResizeSelection(lineEnd - lower);
    ClearSelection();
    return;
  }
  const bool keepX = FSelLength == 0 && (Options & lxoKeepColumnPos);
  // Taken in text coordinates, with the scrolled distance added, so that it can still be compared
  // if the view scrolls during the removal.
  const std::int32_t rememberedX = caretX_ + DisplayLeft();
  KeptBlock kept;
  if (Options & lxoNoOverwriteBlocks) PrepareKeepBlock(kept);
  if (FSelLength == 0) {
    const std::int32_t caret = FCaretNav->GetPos();
    if (FCaretNav->GetOffset() >= GetParLength(FCaretNav->GetPar())) {
      ResizeSelection(2);
    } else {
      std::int32_t upper = caret;
      if (FParagraphs.StaticFormat) {
        while (upper < GetTextLen() && IsStyleCode(static_cast<unsigned char>(getChar(upper)))) ++upper;
      }
      // A break counts as two characters. In static-format mode the codes passed above go too:
      // caret at 5, codes at 5 and 6 and a letter at 7 give an upper end of 8, so three characters
      // are selected.
      upper += getChar(upper) == '\r' ? 2 : 1;
      ResizeSelection(upper - caret);
    }
  }
  ClearSelection();
  if (keepX && !formatSetup_.wordWrap) {
    // caretX_ is stale until the caret is placed again. A shortfall of 24 pixels at an average
    // width of 8 then becomes three extra spaces.
    UpdateCaret(false);
    const std::int32_t x = caretX_ + DisplayLeft();
    if (x < rememberedX) {
      FExtraSpaces.assign(static_cast<std::size_t>((rememberedX - x) / std::max(layout_.avgCharWidth, 1)), ' ');
    }
  }
  if (Options & lxoNoOverwriteBlocks) EndKeepBlock(kept);
  ScrollInView();
}

// False means the caret is at the very start of the text, and the key is passed on. Extra spaces
// are stepped back through before the text itself.
bool TLexmira::LeftKey(TShiftState shift) {
  FDesiredX = kNoDesiredX;
  if (!(shift & ssShift) && !(Options & lxoPersistentBlocks)) {
    ResizeSelection(0);
    FColumnBlock = false;
  }
  TLexmNavigator& nav = KeyNav();
  if (nav.GetPos() == 0 && FExtraSpaces.empty()) return false;
  const bool codesOff = FParagraphs.StaticFormat;
  if (shift & ssCtrl) {
    FExtraSpaces.clear();
    nav.ToPreviousWord(Delimiters);
  } else if (!FExtraSpaces.empty()) {
    FExtraSpaces.pop_back();
  } else {
    bool reached = false;
    const ParInfo* par = nav.GetPar();
    std::int32_t offset = nav.GetOffset();
    if (offset > 0) {
      --offset;
      reached = true;
      if (PassOverCodes && codesOff) {
        while (offset > 0 && IsStyleCode(static_cast<unsigned char>(par->text[offset]))) --offset;
        // If only codes stood before the caret, there is no character to stop at in this
        // paragraph, and the step goes on to the end of the one above.
        reached = !IsStyleCode(static_cast<unsigned char>(par->text[offset]));
      }
      nav.setParOffset(offset);
    }
    // A column block keeps the caret in its paragraph when moving sideways, as its lines are
    // chosen by the vertical moves.
    if (!reached && !FColumnBlock && nav.GetParNb() > 0) {
      nav.setParNb(nav.GetParNb() - 1);
      const ParInfo* previous = nav.GetPar();
      std::int32_t end = GetParLength(previous);
      if (Options & lxoDiscardTrailingSpaces) {
        while (end > 0 && IsBlank(previous->text[end - 1])) --end;
      }
      nav.setParOffset(end);
    }
  }
  // Hidden paragraphs are passed over backwards, landing at the end of the first one shown.
  while (!nav.getIsVisible() && nav.GetParNb() > 0) {
    nav.setParNb(nav.GetParNb() - 1);
    nav.setParOffset(GetParLength(nav.GetPar()));
  }
  MoveToKeyNav(shift);
  return true;
}

void TLexmira::RightKey(TShiftState shift) {
  FDesiredX = kNoDesiredX;
  if (!(shift & ssShift) && !(Options & lxoPersistentBlocks)) {
    ResizeSelection(0);
    FColumnBlock = false;
  }
  TLexmNavigator& nav = KeyNav();
  const ParInfo* par = nav.GetPar();
  const std::int32_t length = GetParLength(par);
  const bool atParEnd = nav.GetOffset() >= length;
  if (shift & ssCtrl) {
    FExtraSpaces.clear();
    // Past the paragraph's end the caret moves on through blanks that exist only in FExtraSpaces;
    // without the options or a column block it goes to the next paragraph instead.
    nav.ToNextWord(Delimiters);
  } else if (atParEnd && (((Options & lxoKeepColumnPos) && !(Options & lxoWrapCaret)) || FColumnBlock)) {
    FExtraSpaces += ' ';
  } else if (nav.GetPos() < GetTextLen()) {
    FExtraSpaces.clear();
    std::int32_t offset = nav.GetOffset();
    if (PassOverCodes && FParagraphs.StaticFormat) {
      while (offset < length && IsStyleCode(static_cast<unsigned char>(par->text[offset]))) ++offset;
    }
    if ((Options & lxoDiscardTrailingSpaces) && !FColumnBlock) {
      std::int32_t past = offset;
      while (past < length && IsBlank(par->text[past])) ++past;
      // Trailing blanks are passed over at once; blanks before a word are stepped one by one.
      if (past == length) offset = past;
    }
    nav.setParOffset(offset);
    // At the paragraph's end the step is 2, over CR and LF. With length 5 and blanks at offsets 3
    // and 4 to be discarded, a caret at 3 goes straight to the next paragraph.
    nav.SetPos(std::min(nav.GetPos() + (offset >= length ? 2 : 1), GetTextLen()));
  }
  while (!nav.getIsVisible() && nav.GetParNb() < GetParCount() - 1) nav.setParNb(nav.GetParNb() + 1);
  MoveToKeyNav(shift);
}

// FDesiredX holds the horizontal place over a run of vertical moves: starting at 300, the caret
// may pass a short line and still return to 300. Horizontal moves and edits reset it. It is kept
// in text coordinates, so DisplayLeft is taken off for the navigator.
void TLexmira::VerticalMove(TShiftState shift) {
  TLexmNavigator& nav = KeyNav();
  FExtraSpaces.clear();
  if (!(Options & lxoPersistentBlocks) && !(shift & ssShift)) {
    ResizeSelection(0);
    FColumnBlock = false;
  }
  if (FDesiredX == kNoDesiredX ||
      (!formatSetup_.wordWrap && !(Options & lxoKeepColumnPos) && (Options & lxoPutExtraSpaces))) {
    FDesiredX = caretX_ + DisplayLeft();
  }
  nav.SetDisplayX(FDesiredX - DisplayLeft());
  const bool atEndOrTab = nav.GetOffset() >= GetParLength(nav.GetPar()) || nav.GetText() == '\t';
  // The target lies right of the text or inside a wide tab. A gap of 60 pixels at an average width
  // of 8 is filled with 7 extra spaces, rounded down.
  if ((FColumnBlock || (Options & lxoKeepColumnPos)) && atEndOrTab &&
      (!(shift & ssShift) || FColumnBlock || (Options & lxoPersistentBlocks))) {
    const std::int32_t x = DisplayLeft() + nav.GetDisplayX();
    if (x < FDesiredX) {
      FExtraSpaces.assign(static_cast<std::size_t>((FDesiredX - x) / std::max(layout_.avgCharWidth, 1)), ' ');
    }
  }
  MoveToKeyNav(shift);
}

// Takes the caret to KeyNav. With Shift the selection is extended; without it a persistent block
// stays and only the caret moves, on FMoveCpNav; otherwise the selection collapses at the new
// place.
void TLexmira::MoveToKeyNav(TShiftState shift) {
  TLexmNavigator& nav = KeyNav();
  if (shift & ssShift) {
    const std::int32_t oldLine = FCaretNav->getVisibleLineNumber();
    // With persistent blocks the caret may have left the selection. At one of its ends, the sign
    // of FSelLength is set to match that end; elsewhere, a new selection starts at the caret.
    if (Options & lxoPersistentBlocks) {
      const std::int32_t lower = FSelStartNav->GetPos();
      const std::int32_t upper = FSelStopNav->GetPos();
      if (FCaretNav == FSelStartNav.get()) {
        FSelLength = upper - lower;
      } else if (FCaretNav == FSelStopNav.get()) {
        FSelLength = lower - upper;
      } else {
        const std::int32_t caret = FCaretNav->GetPos();
        ResizeSelection(0);
        FSelStartNav->SetPos(caret);
        FSelStopNav->SetPos(caret);
        FCaretNav = FSelStartNav.get();
      }
    }
    if (FColumnBlock) InvalidateSelection();
    // Caret plus FSelLength is the fixed end, and it must not move. From 10 to 14 without a
    // selection the length becomes -4, the fixed end stays 10 and the caret is the stop navigator;
    // going on to 13 gives -3 and again 10.
    FSelLength += FCaretNav->GetPos() - nav.GetPos();
    if (FSelLength < 0) {
      FSelStartNav->SetPos(nav.GetPos() + FSelLength);
      // Assigned rather than set by position, since a position alone cannot tell the end of a
      // wrapped line from the start of the next.
      FSelStopNav->Assign(nav);
      FCaretNav = FSelStopNav.get();
    } else {
      FSelStartNav->Assign(nav);
      FSelStopNav->SetPos(nav.GetPos() + FSelLength);
      FCaretNav = FSelStartNav.get();
    }
    if (FColumnBlock) {
      // The block's other column changes on every line it covers, so it is repainted whole, before
      // and after the move.
      InvalidateSelection();
    } else {
      InvalidateLines(oldLine, FCaretNav->getVisibleLineNumber(), false);
    }
    return;
  }
  if (FSelLength != 0 && (Options & lxoPersistentBlocks)) {
    FMoveCpNav->Assign(nav);
    FCaretNav = FMoveCpNav.get();
    return;
  }
  ResizeSelection(0);
  FSelStartNav->Assign(nav);
  FSelStopNav->Assign(nav);
  FCaretNav = FSelStartNav.get();
}

// Closes the undo record, so that typing after a caret move is undone separately. UpdateCaret must
// come before the block column is computed, which reads caretX_: 120 with a left margin of 20 and
// an average width of 10 gives column 10.
void TLexmira::KeyEndStep(TShiftState shift) {
  StartNewUndoRecord();
  UpdateCaret(false);
  if (FColumnBlock && (shift & ssShift)) {
    FBlockCol2 = (caretX_ + DisplayLeft() - LeftMargin()) / std::max(layout_.avgCharWidth, 1);
  }
  ScrollInView();
  keyUpSeen_ = false;
  Update();
}

void TLexmira::KeyPress(char& key) {
  if (altShift_) {
    altShift_ = false;
    key = 0;
    return;
  }
  if (FUpdateCount > 0 || dragging_ || DisplayOnly || (ReadOnly && key != kCtrlC)) return;
  Restore<bool> handling(keyHandling_);
  keyHandling_ = true;
  const auto c = static_cast<unsigned char>(key);
  KeptBlock kept;
  // Ctrl+C returns before EndKeepBlock, so it must not prepare a block. After Ctrl+V and Ctrl+X,
  // EndKeepBlock does run, with a KeptBlock that was never prepared.
  if ((Options & lxoNoOverwriteBlocks) && key != kCtrlC && key != kCtrlV && key != kCtrlX) PrepareKeepBlock(kept);
  switch (c) {
    case kCtrlC:
      CopyToClipboard();
      key = 0;
      return;
    case kCtrlV: PasteFromClipboard(); break;
    case kCtrlX: CutToClipboard(); break;
    case kCtrlE:
      Invalidate();
      // Throws at the first inconsistency found, and the steps after the switch are then skipped.
      CheckIntegrity();
      break;
    case '\t':
      if (Options & lxoSmartTabs) {
        // The selected text is put back in front of the blanks, so a smart tab does not replace
        // it.
        setSelText(getSelText() + SmartTabText());
      } else if (FSelLength == 0 && (Options & lxoDiscardTrailingSpaces) &&
                 FCaretNav->GetOffset() >= GetParLength(FCaretNav->GetPar())) {
        FExtraSpaces += '\t';
        UpdateCaret(false);
      } else {
        setSelText("\t");
      }
      break;
    case '\r': EnterKey(); break;
    default:
      // Compared as an unsigned value, so characters from 128 up are typed as well. Backspace's 8
      // was dealt with at key down, and 127 is what Ctrl+Backspace types.
      if (c > 30 && c != 127) TypeCharacter(key);
      break;
  }
  if (Options & lxoNoOverwriteBlocks) EndKeepBlock(kept);
  key = 0;
  ScrollInView();
  if (keyUpSeen_) {
    keyUpSeen_ = false;
  } else {
    Update();
  }
}

void TLexmira::TypeCharacter(char c) {
  const bool atParEnd = FCaretNav->GetOffset() >= GetParLength(FCaretNav->GetPar());
  // At the paragraph's end there is nothing to overwrite; selecting one more would cut into the
  // break.
  if (Overwrite && FSelLength == 0 && !atParEnd) ResizeSelection(1);
  // A trailing blank would be discarded from the text, so it waits in FExtraSpaces until something
  // is typed after it.
  if (c == ' ' && FSelLength == 0 && (Options & lxoDiscardTrailingSpaces) && atParEnd) {
    FExtraSpaces += ' ';
    UpdateCaret(false);
    return;
  }
  setSelText(std::string(1, c));
}

void TLexmira::EnterKey() {
  // In overwrite mode Enter only moves to the start of the next line; a break is added on the last
  // line alone.
  if (Overwrite && FSelLength == 0) {
    const std::int32_t line = FCaretNav->GetLineNb();
    if (line < getTotalLineCount() - 1) {
      KeyNav().SetLineNb(line + 1);
      setSelStart(KeyNav().GetPos());
    } else {
      setSelStart(GetTextLen());
      setSelText("\r\n");
    }
    return;
  }
  if (FSelLength != 0 || !(Options & lxoAutoIndent)) {
    setSelText("\r\n");
    return;
  }
  std::string source;
  // Goes up to the nearest line that is not empty; one with only blanks counts. The indentation is
  // cut to the caret's column, so with four blanks and the caret at column 2 the new line gets
  // two.
  for (std::int32_t line = FCaretNav->GetLineNb(); line >= 0 && source.empty(); --line) source = getLineString(line);
  const auto blanks = std::find_if_not(source.begin(), source.end(), IsBlank) - source.begin();
  const std::string indent = source.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(blanks, getSelCol())));
  if ((Options & lxoDiscardTrailingSpaces) && FCaretNav->GetOffset() >= GetParLength(FCaretNav->GetPar())) {
    setSelText("\r\n");
    std::string spaces;
    for (char c : indent) {
      spaces.append(c == '\t' && TabStops() > 0 ? static_cast<std::size_t>(TabStops()) : 1, ' ');
    }
    FExtraSpaces = spaces;
    UpdateCaret(false);
  } else {
    setSelText("\r\n" + indent);
  }
}

// Gives the blanks that reach the next word in the nearest paragraph above that extends past the
// caret's column. Under "one two" at column 2, the rest of "one" and the blank after it are
// passed, and two blanks lead to column 4. With no further word, they reach that paragraph's end.
std::string TLexmira::SmartTabText() {
  if (formatSetup_.wordWrap) return "\t";
  const std::int32_t caretPar = FCaretNav->GetParNb();
  if (caretPar == 0) return {};
  const bool codesOff = FParagraphs.StaticFormat;
  const std::int32_t tabs = formatSetup_.tabStops;
  const std::int32_t column = OffsetToCol(FCaretNav->GetPar(), FCaretNav->GetOffset(), tabs, codesOff);
  for (std::int32_t p = caretPar - 1; p >= 0; --p) {
    const ParInfo* par = FParagraphs.getParPointers(p);
    const std::int32_t length = GetParLength(par);
    if (OffsetToCol(par, length, tabs, codesOff) <= column) continue;
    std::int32_t offset = ColToOffset(par, column, tabs, codesOff);
    while (offset < length && !IsBlank(par->text[offset])) ++offset;
    while (offset < length && IsBlank(par->text[offset])) ++offset;
    return std::string(static_cast<std::size_t>(OffsetToCol(par, offset, tabs, codesOff) - column), ' ');
  }
  return {};
}
