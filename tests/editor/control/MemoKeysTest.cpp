// The keyboard, driven by synthetic key events: moves, selection with Shift, column blocks,
// deletion, hot keys, Enter with auto-indent, smart tabs and the display-only keys.

#include "MemoFixture.h"
#include "tests/support/KeyDriver.h"

namespace {

// Presses synthetic keys on one memo and checks what they leave behind: the text, the caret and
// the selection. The tests choose options, load a text, place the caret and then send keys through
// the driver; the caret is placed after loading because it is an offset into that text. Offsets
// start at 0 and a line break takes two of them, so the second line of "ab\r\ncd" starts at 4. The
// selection length is signed: the fixed end minus the caret, so it is negative when the caret
// stands at the upper end.
class MemoKeys : public MemoFixture {
 protected:
  MemoKeys() { memo->ScrollTime = 0; }
  // Bound before the constructor body runs, so the base class constructor must already have set
  // memo; a memo made later, in SetUp, would come too late.
  KeyDriver keys{*memo};
};

TEST_F(MemoKeys, ShiftRightThreeTimesSelectsThreeCharactersWithTheCaretAtTheUpperEnd) {
  Load("abcdefgh");
  memo->setSelStart(3);
  keys.Click(Qt::Key_Right, Qt::ShiftModifier, {}, 3);
  // The fixed end stays at 3 and the caret goes to 6, so the length is 3 - 6 = -3.
  EXPECT_EQ(memo->SelLength(), -3);
  EXPECT_EQ(memo->getSelStart(), 6);
  EXPECT_EQ(memo->getSelText(), "def");
  keys.Click(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(memo->getSelText(), "de");
  // Without Shift the selection is dropped and the caret steps on from its own place, 5 to 4; it
  // does not jump to the lower end at 3.
  keys.Click(Qt::Key_Left);
  EXPECT_EQ(memo->SelLength(), 0);
  EXPECT_EQ(memo->getSelStart(), 4);
}

TEST_F(MemoKeys, AltShiftArrowsMakeAColumnBlock) {
  memo->Options |= lxoBlockSelection;
  // Needed besides the option: the next test shows that word wrap alone keeps a block from
  // forming.
  memo->setWordWrap(false);
  Load("abcdef\r\nabcdef\r\nabcdef");
  memo->setSelStart(2);
  keys.Click(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
  keys.Click(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier, {}, 2);
  // Stops the test here if there is no block, since the text and the coordinates below describe
  // one.
  ASSERT_TRUE(memo->ColumnBlock());
  EXPECT_EQ(memo->SelectedBlockText(), "cd\r\ncd\r\n");
  const TRect block = memo->GetColumnBlockXY();
  // Columns are half-open and rows inclusive: 2 to 4 takes the two characters "cd", and 0 to 1
  // takes two lines. The third line stays outside, and the block's text ends both rows with a
  // break.
  EXPECT_EQ(std::vector<int>({block.Left, block.Top, block.Right, block.Bottom}), std::vector<int>({2, 0, 4, 1}));
  // A character typed while Alt and Shift are held is ignored.
  keys.Click(Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier, "X");
  EXPECT_EQ(Text(), "abcdef\r\nabcdef\r\nabcdef");
}

TEST_F(MemoKeys, WithoutTheOptionOrWithWordWrapAltShiftArrowsMakeNoBlock) {
  Load("abcdef\r\nabcdef");
  memo->setSelStart(2);
  keys.Click(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_FALSE(memo->ColumnBlock());
  memo->Options |= lxoBlockSelection;
  keys.Click(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_FALSE(memo->ColumnBlock()) << "word wrap is on";
}

TEST_F(MemoKeys, KeyTable) {
  const struct {
    const char* name;
    const char* text;
    // Offset in text, set before the key is pressed.
    std::int32_t caret;
    int key;
    Qt::KeyboardModifiers mods;
    // The text the key event carries, apart from the key code. Ctrl+T carries none and still
    // inserts a tab, so that tab comes from the hot key; Escape carries \x1b and must insert
    // nothing.
    const char* typed;
    const char* after;
    // Counted in the text after the key. Ctrl+P inserts a break and a form feed, three characters,
    // so 1 becomes 4. Down from 3 in "abcd\r\nabcd" gives 6 + 3 = 9, but over the one-character
    // line "x" it stops at 6 + 1 = 7.
    std::int32_t caretAfter;
    // Shift+End from 1 to 3 gives 1 - 3 = -2; Shift+Ctrl+Home from 5 to 0 gives 5 - 0 = 5.
    std::int32_t selLength;
  } rows[] = {
      {"Backspace at 0", "ab\r\ncd", 0, Qt::Key_Backspace, Qt::NoModifier, "", "ab\r\ncd", 0, 0},
      {"Backspace at a paragraph start joins", "ab\r\ncd", 4, Qt::Key_Backspace, Qt::NoModifier, "", "abcd", 2, 0},
      {"Backspace", "ab\r\ncd", 2, Qt::Key_Backspace, Qt::NoModifier, "", "a\r\ncd", 1, 0},
      {"Ctrl+Backspace", "one two", 7, Qt::Key_Backspace, Qt::ControlModifier, "", "one ", 4, 0},
      {"Delete at a paragraph end joins", "ab\r\ncd", 2, Qt::Key_Delete, Qt::NoModifier, "", "abcd", 2, 0},
      {"Delete", "ab\r\ncd", 0, Qt::Key_Delete, Qt::NoModifier, "", "b\r\ncd", 0, 0},
      {"Shift+Delete selects the character before", "ab\r\ncd", 1, Qt::Key_Delete, Qt::ShiftModifier, "", "ab\r\ncd",
       1, -1},
      {"Ctrl+Delete to the line end", "abc def\r\nx", 2, Qt::Key_Delete, Qt::ControlModifier, "", "ab\r\nx", 2, 0},
      {"Right over a break", "ab\r\ncd", 2, Qt::Key_Right, Qt::NoModifier, "", "ab\r\ncd", 4, 0},
      {"Left over a break", "ab\r\ncd", 4, Qt::Key_Left, Qt::NoModifier, "", "ab\r\ncd", 2, 0},
      {"End", "abc\r\nd", 1, Qt::Key_End, Qt::NoModifier, "", "abc\r\nd", 3, 0},
      {"Home", "abc\r\nd", 2, Qt::Key_Home, Qt::NoModifier, "", "abc\r\nd", 0, 0},
      {"Ctrl+End", "ab\r\ncd", 0, Qt::Key_End, Qt::ControlModifier, "", "ab\r\ncd", 6, 0},
      {"Shift+End selects", "abc", 1, Qt::Key_End, Qt::ShiftModifier, "", "abc", 3, -2},
      {"Shift+Ctrl+Home selects back", "ab\r\ncd", 5, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier, "",
       "ab\r\ncd", 0, 5},
      {"Ctrl+Right", "one two", 0, Qt::Key_Right, Qt::ControlModifier, "", "one two", 4, 0},
      {"Ctrl+Left", "one two", 6, Qt::Key_Left, Qt::ControlModifier, "", "one two", 4, 0},
      {"Down", "abcd\r\nabcd", 3, Qt::Key_Down, Qt::NoModifier, "", "abcd\r\nabcd", 9, 0},
      {"Down to a shorter line", "abcd\r\nx", 3, Qt::Key_Down, Qt::NoModifier, "", "abcd\r\nx", 7, 0},
      {"Up", "abcd\r\nabcd", 8, Qt::Key_Up, Qt::NoModifier, "", "abcd\r\nabcd", 2, 0},
      {"Up on the first line", "abcd", 2, Qt::Key_Up, Qt::NoModifier, "", "abcd", 2, 0},
      {"PgDn", "a\r\nb\r\nc", 0, Qt::Key_PageDown, Qt::NoModifier, "", "a\r\nb\r\nc", 6, 0},
      {"Ctrl+P", "ab", 1, Qt::Key_P, Qt::ControlModifier, "", "a\r\n\fb", 4, 0},
      {"Ctrl+T", "ab", 1, Qt::Key_T, Qt::ControlModifier, "", "a\tb", 2, 0},
      {"Tab", "ab", 1, Qt::Key_Tab, Qt::NoModifier, "\t", "a\tb", 2, 0},
      {"Enter", "ab", 1, Qt::Key_Return, Qt::NoModifier, "\r", "a\r\nb", 3, 0},
      {"a character", "ab", 1, Qt::Key_X, Qt::NoModifier, "x", "axb", 2, 0},
      {"Ctrl+C types nothing", "ab", 1, Qt::Key_C, Qt::ControlModifier, "", "ab", 1, 0},
      {"Escape", "ab", 1, Qt::Key_Escape, Qt::NoModifier, "\x1b", "ab", 1, 0},
  };
  for (const auto& row : rows) {
    // The rows share one memo, so the text is loaded afresh for each; otherwise a row would start
    // from what the previous key left.
    Load(row.text);
    memo->setSelStart(row.caret);
    keys.Click(row.key, row.mods, QString::fromLatin1(row.typed));
    EXPECT_EQ(Text(), row.after) << row.name;
    EXPECT_EQ(memo->getSelStart(), row.caretAfter) << row.name;
    EXPECT_EQ(memo->SelLength(), row.selLength) << row.name;
  }
}

TEST_F(MemoKeys, ReadOnlyAndDisabledHotKeysLeaveTheTextAlone) {
  Load("ab");
  memo->setSelStart(2);
  // Makes the one edit that the undo keys below aim at. With hot keys off, Ctrl+Z must leave it in
  // place.
  keys.Type("c");
  memo->EnableHotKeys = false;
  keys.Click(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "abc");
  memo->EnableHotKeys = true;
  memo->ReadOnly = true;
  keys.Click(Qt::Key_Z, Qt::ControlModifier);
  keys.Click(Qt::Key_Backspace);
  keys.Click(Qt::Key_Delete, Qt::ShiftModifier);
  keys.Type("d");
  EXPECT_EQ(Text(), "abc");
  memo->ReadOnly = false;
  // One undo is enough to get from "abc" to "ab", which shows that the keys refused while
  // read-only added no undo step of their own.
  keys.Click(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "ab");
  keys.Click(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(), "abc");
}

TEST_F(MemoKeys, VirtualSpacesAtTheLineEnd) {
  memo->setWordWrap(false);
  // Sets one flag and clears the other, leaving the remaining options as they were. With the caret
  // not wrapping, Right at the line end has to grow virtual spaces.
  memo->Options = (memo->Options | lxoKeepColumnPos) & ~lxoWrapCaret;
  Load("ab\r\nabcdef");
  memo->setSelStart(2);
  keys.Click(Qt::Key_Right, Qt::NoModifier, {}, 2);
  EXPECT_EQ(memo->getSelStart(), 2) << "Right at the end adds a virtual space instead of moving on";
  EXPECT_EQ(memo->ExtraSpaces(), "  ");
  // Backspace takes a virtual space first and leaves the "b" before it alone.
  keys.Click(Qt::Key_Backspace);
  EXPECT_EQ(memo->ExtraSpaces(), " ");
  // Typing turns the one virtual space left into a real one, hence "ab x".
  keys.Type("x");
  EXPECT_EQ(Text(), "ab x\r\nabcdef");
  // Down from column 5 of the long line to the short one keeps the column in virtual spaces.
  memo->setSelStart(11);
  keys.Click(Qt::Key_Up);
  EXPECT_EQ(memo->getSelStart(), 4);
  // The short line is now "ab x", four characters, so column 5 is its end plus one virtual space.
  EXPECT_EQ(memo->getSelCol(), 5);
}

TEST_F(MemoKeys, UpAndDownRememberTheColumnAcrossShortLines) {
  Load("abcdef\r\nx\r\nabcdef");
  memo->setSelStart(5);
  keys.Click(Qt::Key_Down);
  // The middle line starts at 8 and has one character, so the caret is held at 9.
  EXPECT_EQ(memo->getSelStart(), 9);
  keys.Click(Qt::Key_Down);
  // The last line starts at 11, and 11 + 5 = 16. Had the shortened column 1 been kept instead, the
  // caret would be at 12.
  EXPECT_EQ(memo->getSelStart(), 16) << "back in column 5";
}

TEST_F(MemoKeys, PersistentBlocksStayWhileTheCaretMoves) {
  memo->Options |= lxoPersistentBlocks;
  Load("abcdefgh");
  Select(2, 5);
  keys.Click(Qt::Key_Right, Qt::NoModifier, {}, 2);
  EXPECT_EQ(memo->getSelText(), "cde");
  // The caret went from 2 to 4 and now lies inside the block 2 to 5, so it is read from the caret
  // navigator and not from the selection.
  EXPECT_EQ(memo->CaretNav().GetPos(), 4);
}

TEST_F(MemoKeys, OverwriteReplacesTheNextCharacterAndInsertToggles) {
  Load("abcd\r\nef");
  memo->setSelStart(1);
  keys.Click(Qt::Key_Insert);
  ASSERT_TRUE(memo->Overwrite);
  keys.Type("XY");
  EXPECT_EQ(Text(), "aXYd\r\nef");
  keys.Click(Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(Text(), "aXYd\r\nef") << "Enter in overwrite mode only moves to the next line";
  // The first line has four characters and a break, so the next one starts at 6.
  EXPECT_EQ(memo->getSelStart(), 6);
  keys.Click(Qt::Key_Insert);
  EXPECT_FALSE(memo->Overwrite);
}

TEST_F(MemoKeys, EnterWithAutoIndent) {
  memo->Options |= lxoAutoIndent;
  memo->setWordWrap(false);
  Load("\t\tabc\r\n  x");
  memo->setSelStart(5);
  keys.Click(Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(Text(), "\t\tabc\r\n\t\t\r\n  x");
  // Two for the break and two for the copied tabs: 5 + 4 = 9.
  EXPECT_EQ(memo->getSelStart(), 9);
  // At most the caret's column is copied.
  memo->setSelStart(memo->getParsOffset(2) + 1);
  keys.Click(Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(memo->getParString(2), " ");
  EXPECT_EQ(memo->getParString(3), "  x") << "one blank copied, one moved";
  // With trailing spaces discarded the indentation stays virtual: a tab as TabStops spaces.
  memo->Options |= lxoDiscardTrailingSpaces;
  memo->setSelStart(5);
  keys.Click(Qt::Key_Return, Qt::NoModifier, "\r");
  // The caret is again at the end of "\t\tabc". The new paragraph pushes the one holding two tabs
  // down and has no characters itself.
  EXPECT_EQ(memo->getParString(1), "");
  // Two tabs of 8 columns each make 16 virtual spaces.
  EXPECT_EQ(memo->ExtraSpaces(), std::string(16, ' '));
}

TEST_F(MemoKeys, BackIndentRemovesOneIndentationLevel) {
  memo->Options |= lxoBackIndent;
  memo->setWordWrap(false);
  Load("a\r\n  b\r\n    c");
  memo->setSelStart(memo->getParsOffset(2) + 4);
  keys.Click(Qt::Key_Backspace);
  // One press removes two blanks: the indentation falls from 4 to the 2 of "  b", and the next
  // press takes it to the 0 of "a".
  EXPECT_EQ(memo->getParString(2), "  c");
  keys.Click(Qt::Key_Backspace);
  EXPECT_EQ(memo->getParString(2), "c");
}

TEST_F(MemoKeys, BackspaceAfterAStyleCodeDeletesTheCharacterBeforeIt) {
  memo->setStaticFormat(true);
  // The literal is split because "c" and "d" are hex digits and would be read as part of the \x02
  // escape.
  Load("ab\x02" "cd\x02");
  memo->setSelStart(3);
  keys.Click(Qt::Key_Backspace);
  // The code goes with the character, and the edit puts it back: "cd" stays bold.
  EXPECT_EQ(Text(), "a\x02" "cd\x02");
  EXPECT_EQ(memo->getSelStart(), 2);
}

TEST_F(MemoKeys, SmartTabsReachTheNextWordOfTheLineAbove) {
  memo->Options |= lxoSmartTabs;
  memo->setWordWrap(false);
  Load("abc   def\r\nx");
  memo->setSelStart(memo->getParsOffset(1) + 1);
  // The caret is in column 1 and "def" starts in column 6 above it, so 6 - 1 = 5 spaces are
  // needed. The Tab key then inserts these in place of a tab character.
  EXPECT_EQ(memo->SmartTabText(), "     ");
  keys.Click(Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(memo->getParString(1), "x     ");
  memo->setSelStart(0);
  EXPECT_EQ(memo->SmartTabText(), "") << "nothing above the first paragraph";
}

TEST_F(MemoKeys, DisplayOnlyKeysOnlyScroll) {
  memo->DisplayOnly = true;
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line\r\n";
  Load(text);
  // Asked of the memo, because the expected top lines depend on how many lines fit.
  const std::int32_t visible = memo->VisibleLineCount();
  keys.Click(Qt::Key_PageDown);
  // A page is one line less than what is visible, so the last line of the old page becomes the
  // first of the new one.
  EXPECT_EQ(memo->getTopLine(), visible - 1);
  keys.Click(Qt::Key_Down);
  EXPECT_EQ(memo->getTopLine(), visible);
  keys.Click(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(memo->getTopLine(), 101 - visible + 1);
  keys.Click(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(memo->getTopLine(), 0);
  keys.Type("x");
  EXPECT_EQ(memo->getSelStart(), 0);
  EXPECT_EQ(Text(), text);
}

TEST_F(MemoKeys, DialogCodeAsksForArrowsCharactersAndTabs) {
  const struct {
    bool wantTabs, displayOnly;
    // The codes differ by 2, the part that asks for tabs. The third row shows that display-only
    // drops it even when tabs are wanted.
    LRESULT code;
  } rows[] = {{true, false, 135}, {false, false, 133}, {true, true, 133}};
  for (const auto& row : rows) {
    memo->WantTabs = row.wantTabs;
    memo->DisplayOnly = row.displayOnly;
    TMessage message{WM_GETDLGCODE, 0, 0, 0};
    memo->WndProc(message);
    EXPECT_EQ(message.Result, row.code);
  }
  // The last row left the memo display-only, which would keep the tab out by itself and hide the
  // effect of WantTabs.
  memo->DisplayOnly = false;
  memo->WantTabs = false;
  Load("ab");
  keys.Click(Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(Text(), "ab") << "an unwanted tab is left to the form";
}

}  // namespace
