// The selection model, virtual spaces, column blocks and persistent blocks.

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MemoFixture.h"
#include "editor/control/LexmiraStrings.h"
#include "tests/support/KeyDriver.h"

namespace {

class MemoSelection : public MemoFixture {
 protected:
  // Gives the memo the text, whose second line is "ab", and selects a column block with the
  // keys from column 6 of the first line down onto it: the caret stands four columns past
  // that line's end.
  void BlockPastAShortLinesEnd(const std::string& text) {
    memo->Options |= lxoBlockSelection;
    memo->setWordWrap(false);
    Load(text);
    memo->setSelStart(6);
    KeyDriver{*memo}.Click(Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier);
    ASSERT_TRUE(memo->ColumnBlock());
    ASSERT_EQ(memo->ExtraSpaces(), std::string(4, ' '));
  }
};

TEST_F(MemoSelection, SelectAllPutsTheCaretAtTheEnd) {
  Load("abc\r\ndef");
  memo->SelectAll();
  EXPECT_EQ(memo->getSelStart(), 8);
  EXPECT_EQ(memo->SelLength(), -8);
  EXPECT_EQ(memo->getSelText(), "abc\r\ndef");
}

TEST_F(MemoSelection, StartAndLengthAreClamped) {
  Load("0123456789abcdefghij");
  memo->setSelStart(-5);
  EXPECT_EQ(memo->getSelStart(), 0);
  memo->setSelStart(memo->GetTextLen() + 10);
  EXPECT_EQ(memo->getSelStart(), 20);
  memo->setSelStart(10);
  memo->setSelLength(100);
  EXPECT_EQ(memo->SelLength(), 10);
  memo->setSelLength(-100);
  EXPECT_EQ(memo->SelLength(), -10);
  EXPECT_EQ(memo->getSelStart(), 10) << "the caret stays at the anchor";
  EXPECT_EQ(memo->getSelText(), "0123456789");
}

TEST_F(MemoSelection, VirtualSpacesArePutBeforeTypedText) {
  memo->Options |= lxoKeepColumnPos;
  memo->setWordWrap(false);
  Load("abcde\r\nnext");
  memo->setSelStart(0);
  memo->setSelCol(20);
  EXPECT_EQ(memo->getSelStart(), 5);
  EXPECT_EQ(memo->ExtraSpaces(), std::string(15, ' '));
  EXPECT_EQ(memo->getSelCol(), 20);
  memo->setSelText("x");
  EXPECT_EQ(memo->getParString(0), "abcde" + std::string(15, ' ') + "x");
  EXPECT_TRUE(memo->ExtraSpaces().empty());
}

TEST_F(MemoSelection, ColumnBlocks) {
  Load("abcdef\r\nab\r\nabcdefgh");
  memo->SelectBlock(2, 0, 4, 2);
  EXPECT_FALSE(memo->ColumnBlock()) << "no column blocks with word wrap";
  memo->setWordWrap(false);
  memo->SelectBlock(2, 0, 4, 2);
  ASSERT_TRUE(memo->ColumnBlock());
  EXPECT_EQ(memo->SelectedBlockText(), "cd\r\n\r\ncd\r\n");
  const TRect rect = memo->GetColumnBlockXY();
  EXPECT_EQ(rect.Left, 2);
  EXPECT_EQ(rect.Right, 4);
  EXPECT_EQ(rect.Top, 0);
  EXPECT_EQ(rect.Bottom, 2);
  memo->ClearSelection();
  EXPECT_EQ(Text(), "abef\r\nab\r\nabefgh");
  memo->Undo();
  EXPECT_EQ(Text(), "abcdef\r\nab\r\nabcdefgh") << "the block's deletions are one undo group";
}

TEST_F(MemoSelection, WordWrapTurnsAColumnBlockIntoTheTextBetweenItsEnds) {
  Load("abcdef\r\nab\r\nabcdefgh");
  memo->setWordWrap(false);
  memo->SelectBlock(2, 0, 4, 2);
  memo->setWordWrap(true);
  EXPECT_FALSE(memo->ColumnBlock());
  EXPECT_EQ(memo->getSelText(), "cdef\r\nab\r\nabcd");
}

// A column block whose caret stands past a short line's end, then word wrap on: the block is
// plain text between its ends, and an edit of it types no blanks of the block's.
TEST_F(MemoSelection, WordWrapEndsTheBlanksOfAColumnBlock) {
  struct Case {
    const char* name;
    int key;
    const char* typed;
    const char* result;
  };
  for (const Case& c : {Case{"Delete", Qt::Key_Delete, "", "abcdef\r\nabcdefgh"},
                        Case{"Backspace", Qt::Key_Backspace, "", "abcdef\r\nabcdefgh"},
                        Case{"a typed letter", Qt::Key_X, "x", "abcdefx\r\nabcdefgh"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(BlockPastAShortLinesEnd("abcdefgh\r\nab\r\nabcdefgh"));
    KeyDriver keys{*memo};
    memo->setWordWrap(true);
    EXPECT_EQ(memo->getSelText(), "gh\r\nab");
    keys.Click(c.key, Qt::NoModifier, c.typed);
    EXPECT_EQ(Text(), c.result);
  }
}

// A column block whose caret stands past a short line's end, then a selection set by the
// program: the block ends as the keyboard ends it, with its blanks, and no edit that follows
// types them. The caret stands on the character the selection leaves it at.
TEST_F(MemoSelection, AProgramsSelectionEndsTheBlanksOfAColumnBlock) {
  struct Edit {
    const char* name;
    std::function<void(TLexmira&, KeyDriver&)> run;
  };
  const Edit edits[] = {
      {"Delete", [](TLexmira&, KeyDriver& keys) { keys.Click(Qt::Key_Delete); }},
      {"Backspace", [](TLexmira&, KeyDriver& keys) { keys.Click(Qt::Key_Backspace); }},
      {"a typed letter", [](TLexmira&, KeyDriver& keys) { keys.Click(Qt::Key_X, Qt::NoModifier, "x"); }},
      {"Enter", [](TLexmira&, KeyDriver& keys) { keys.Click(Qt::Key_Return, Qt::NoModifier, "\r"); }},
      {"a paste",
       [](TLexmira& m, KeyDriver&) {
         QGuiApplication::clipboard()->setText("pasted");
         m.PasteFromClipboard();
       }},
      {"setSelText", [](TLexmira& m, KeyDriver&) { m.setSelText("set"); }},
  };
  for (const std::int32_t length : {0, 3, -3}) {
    for (const Edit& edit : edits) {
      SCOPED_TRACE(std::string(edit.name) + " after setSelLength(" + std::to_string(length) + ")");
      memo->setWordWrap(false);
      Load("abcdefgh\r\nab\r\nabcdefgh");
      memo->SelectBlock(1, 0, 7, 1);
      ASSERT_TRUE(memo->ColumnBlock());
      ASSERT_EQ(memo->ExtraSpaces(), std::string(5, ' ')) << "the caret stands past the short line's end";
      memo->setSelLength(length);
      EXPECT_FALSE(memo->ColumnBlock());
      EXPECT_EQ(memo->ExtraSpaces(), "");
      const std::int32_t caretX = memo->CaretX();
      memo->setSelStart(memo->getSelStart());
      EXPECT_EQ(caretX, memo->CaretX());
      memo->SelectBlock(1, 0, 7, 1);
      memo->setSelLength(length);
      KeyDriver keys{*memo};
      edit.run(*memo, keys);
      EXPECT_EQ(Text().find(' '), std::string::npos) << ::testing::PrintToString(Text());
    }
  }
}

// A column block whose caret stands four columns past a short line's end, then a key that
// keeps the block: the edit happens at the caret, blanks included, whether the block stays
// selected afterwards or not.
TEST_F(MemoSelection, AnEditThatKeepsTheBlockHappensAtTheCaret) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"Backspace drops a blank", Qt::Key_Backspace, Qt::NoModifier, "", "abcdefgh\r\nab\r\nxyz"},
      {"a typed letter", Qt::Key_X, Qt::NoModifier, "x", "abcdefgh\r\nab    x\r\nxyz"},
      {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "\x16", "abcdefgh\r\nab    pasted\r\nxyz"},
      {"Delete joins the next line at the caret", Qt::Key_Delete, Qt::NoModifier, "", "abcdefgh\r\nab    xyz"},
  };
  for (const TlxOptions keep : {lxoNoOverwriteBlocks, lxoNoOverwriteBlocks | lxoPersistentBlocks}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ((keep & lxoPersistentBlocks) ? " with persistent blocks" : ""));
      memo->Options = (memo->Options & ~lxoPersistentBlocks) | keep;
      ASSERT_NO_FATAL_FAILURE(BlockPastAShortLinesEnd("abcdefgh\r\nab\r\nxyz"));
      QGuiApplication::clipboard()->setText("pasted");
      KeyDriver{*memo}.Click(c.key, c.mods, c.typed);
      EXPECT_EQ(Text(), c.result);
    }
  }
}

// A column block whose caret stands past a short line's end, then a call of the program that
// moves the caret elsewhere: the caret is reported at each place the call puts it (caret
// position, column), never on its way there at the short line's end without its blanks.
TEST_F(MemoSelection, AProgramsCaretMoveIsReportedWhereItGoes) {
  using Reports = std::vector<std::pair<std::int32_t, std::int32_t>>;
  struct Call {
    const char* name;
    std::function<void(TLexmira&)> run;
    Reports reports;
  };
  const Call calls[] = {
      {"setSelStart", [](TLexmira& m) { m.setSelStart(3); }, {{3, 3}}},
      {"setSelCol", [](TLexmira& m) { m.setSelCol(1); }, {{11, 1}}},
      {"setSelPar", [](TLexmira& m) { m.setSelPar(2); }, {{14, 0}}},
      {"setSelLine", [](TLexmira& m) { m.setSelLine(2); }, {{14, 0}}},
      {"SelectAll", [](TLexmira& m) { m.SelectAll(); }, {{22, 8}}},
      {"SelectBlock", [](TLexmira& m) { m.SelectBlock(0, 0, 3, 2); }, {{17, 3}}},
      {"a paragraph deleted", [](TLexmira& m) { m.ParaStrings().Delete(0); }, {{0, 0}}},
      {"a paragraph inserted", [](TLexmira& m) { m.ParaStrings().Insert(0, "new"); }, {{0, 0}, {5, 0}}},
      {"a line put", [](TLexmira& m) { m.Lines().Put(2, "new"); }, {{14, 0}, {17, 3}}},
      {"a line deleted", [](TLexmira& m) { m.Lines().Delete(0); }, {{0, 0}}},
      {"a line inserted", [](TLexmira& m) { m.Lines().Insert(0, "new"); }, {{0, 0}, {5, 0}}},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    memo->setWordWrap(false);
    Load("abcdefgh\r\nab\r\nabcdefgh");
    memo->SelectBlock(1, 0, 7, 1);
    ASSERT_EQ(memo->ExtraSpaces(), std::string(5, ' '));
    Reports reported;
    memo->OnSelMove = [&](TObject*) { reported.emplace_back(memo->getSelStart(), memo->getSelCol()); };
    call.run(*memo);
    memo->OnSelMove = nullptr;
    EXPECT_EQ(reported, call.reports);
  }
}

TEST_F(MemoSelection, ColumnPastePadsShortLines) {
  memo->setWordWrap(false);
  Load("abcdefgh\r\nabc");
  memo->setSelStart(6);
  memo->InsertBlock("XY\r\nZW");
  EXPECT_EQ(Text(), "abcdefXYgh\r\nabc   ZW");
}

TEST_F(MemoSelection, MoveCpShowsTheCaretElsewhere) {
  Load("hello world");
  Select(0, 5);
  memo->MoveCp(8);
  EXPECT_EQ(memo->getSelStart(), 8);
  EXPECT_EQ(memo->getSelText(), "hello");
}

TEST_F(MemoSelection, PersistentBlocksStayWhileTheCaretEdits) {
  memo->Options |= lxoNoOverwriteBlocks | lxoPersistentBlocks;
  Load("keep this block");
  Select(5, 9);
  memo->MoveCp(0);
  TLexmira::KeptBlock kept;
  memo->PrepareKeepBlock(kept);
  memo->setSelText(">> ");
  memo->EndKeepBlock(kept);
  EXPECT_EQ(Text(), ">> keep this block");
  EXPECT_EQ(memo->getSelText(), "this");
  EXPECT_EQ(memo->getSelStart(), 3) << "the caret shows where the edit happened";
  EXPECT_EQ(memo->UpdateCount(), 0);
}

TEST_F(MemoSelection, AKeptBlockLeftByAnExceptionClosesItsUpdate) {
  memo->Options |= lxoNoOverwriteBlocks | lxoPersistentBlocks;
  Load("text");
  Select(0, 2);
  {
    TLexmira::KeptBlock kept;
    memo->PrepareKeepBlock(kept);
    EXPECT_EQ(memo->UpdateCount(), 1);
  }
  EXPECT_EQ(memo->UpdateCount(), 0);
}

TEST_F(MemoSelection, SelectWordsExtendsToWholeWords) {
  Load("alpha beta, gamma");
  Select(7, 8);
  memo->SelectWords(true);
  EXPECT_EQ(memo->getSelText(), "beta");
}

}  // namespace
