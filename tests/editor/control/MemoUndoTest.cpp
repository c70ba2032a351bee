// Undo and redo through the memo: merged typing, groups, caps, exact replay.

#include "MemoFixture.h"

namespace {

using MemoUndo = MemoFixture;

// Characters typed one after another extend the same record, so a single Undo takes back all of
// "abc" and a single Redo brings it back.
TEST_F(MemoUndo, TypingThreeCharactersIsOneRecord) {
  Load("x");
  memo->setSelStart(1);
  Type("abc");
  EXPECT_EQ(memo->getUndoCount(), 1);
  memo->Undo();
  EXPECT_EQ(Text(), "x");
  EXPECT_FALSE(memo->CanUndo());
  memo->Redo();
  EXPECT_EQ(Text(), "xabc");
  EXPECT_FALSE(memo->CanRedo());
}

// The caret goes to 0 and back to 2, right behind "ab", so "c" could still join the first record
// by its position. The caret move alone splits them, which gives two records, and typing over the
// selected "a" adds a third.
TEST_F(MemoUndo, MovingTheCaretOrReplacingASelectionStartsANewRecord) {
  Type("ab");
  memo->setSelStart(0);
  memo->setSelStart(2);
  Type("c");
  EXPECT_EQ(memo->getUndoCount(), 2);
  Select(0, 1);
  Type("Z");
  EXPECT_EQ(memo->getUndoCount(), 3);
  memo->Undo();
  EXPECT_EQ(Text(), "abc");
  memo->Undo();
  EXPECT_EQ(Text(), "ab");
}

TEST_F(MemoUndo, EditsOfOneBracketUndoTogetherAndTwoBracketsStayApart) {
  Load("one two three four");
  // The offsets are those of the text as the earlier edits left it: once "one" is "1", "two" lies
  // at 2 to 5, then "three" at 4 to 9 and "four" at 6 to 10.
  auto replaceIn = [&](std::int32_t from, std::int32_t to, const char* text) {
    Select(from, to);
    memo->SetSelTextBuf(text);
  };
  memo->BeginUpdate();
  replaceIn(0, 3, "1");
  replaceIn(2, 5, "2");
  memo->EndUpdate();
  memo->BeginUpdate();
  replaceIn(4, 9, "3");
  memo->EndUpdate();
  replaceIn(6, 10, "4");
  ASSERT_EQ(Text(), "1 2 3 4");
  ASSERT_EQ(memo->getUndoCount(), 4);
  // Item 0 is the oldest record. An edit outside a bracket has group 0, while the two edits of the
  // first bracket share a nonzero group that differs from the second bracket's.
  EXPECT_EQ(memo->getUndoList(3).Group, 0);
  EXPECT_NE(memo->getUndoList(0).Group, 0);
  EXPECT_EQ(memo->getUndoList(0).Group, memo->getUndoList(1).Group);
  EXPECT_NE(memo->getUndoList(1).Group, memo->getUndoList(2).Group);
  // The three undos take back one record, then the second bracket's one record, then both records
  // of the first bracket.
  memo->Undo();
  EXPECT_EQ(Text(), "1 2 3 four");
  memo->Undo();
  EXPECT_EQ(Text(), "1 2 three four");
  memo->Undo();
  EXPECT_EQ(Text(), "one two three four");
  memo->Redo();
  EXPECT_EQ(Text(), "1 2 three four");
}

TEST_F(MemoUndo, CountAndSpaceCaps) {
  memo->setUndoMaxLevel(2);
  for (int i = 0; i < 5; ++i) {
    memo->setSelStart(memo->GetTextLen());
    memo->setSelText("x");
  }
  EXPECT_EQ(memo->getUndoCount(), 2);
  // With a level of 0 the edit still changes the text, but it leaves no record.
  memo->setUndoMaxLevel(0);
  memo->setSelText("y");
  EXPECT_EQ(memo->getUndoCount(), 0);
  EXPECT_FALSE(memo->CanUndo());
  // A refused level leaves the one in force, here 0, as it was.
  EXPECT_THROW(memo->setUndoMaxLevel(134217728), EListError);
  EXPECT_EQ(memo->UndoMaxLevel(), 0);

  memo->setUndoMaxLevel(100);
  // The last two replacements keep "aaaa" and "bbbbbbbb", which with a 12-byte header and a NUL
  // each take 17 + 21 = 38 bytes. A third record cannot fit within 40.
  memo->setUndoMaxSpace(40);
  for (const char* text : {"aaaa", "bbbbbbbb", "cccccccccccc"}) {
    memo->SelectAll();
    memo->setSelText(text);
  }
  EXPECT_LE(memo->getUndoCount(), 2);
  std::int64_t space = 0;
  for (std::int32_t i = 0; i < memo->getUndoCount(); ++i) space += memo->getUndoList(i).Size();
  EXPECT_LE(space, 40);
}

TEST_F(MemoUndo, AnEditLargerThanTheSpaceCapCanStillBeUndone) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  Load(text);
  memo->setUndoMaxSpace(64);
  Type("ab");
  // The deleted text alone is far over 64 bytes, so its record pushes out the one for "ab" but
  // stays itself, being the newest.
  memo->SelectAll();
  memo->setSelText("");
  EXPECT_EQ(memo->getUndoCount(), 1);
  memo->Undo();
  EXPECT_EQ(Text(), "ab" + text);

  // A later edit pushes the large record out, as the oldest.
  memo->Redo();
  Type("z");
  EXPECT_EQ(memo->getUndoCount(), 1);
  memo->Undo();
  EXPECT_EQ(Text(), "");
}

// The inserted break also removes the three blanks before it, so its undo has to restore more than
// the selection that was replaced.
TEST_F(MemoUndo, DiscardedBlanksBeforeABreakComeBackOnUndo) {
  Load("ab   ");
  memo->Options |= lxoDiscardTrailingSpaces;
  memo->setSelStart(5);
  memo->setSelText("\r\n");
  ASSERT_EQ(Text(), "ab\r\n");
  memo->Undo();
  EXPECT_EQ(Text(), "ab   ");
  memo->Redo();
  EXPECT_EQ(Text(), "ab\r\n");
}

// Deleting "x" leaves two codes with nothing between them, and they go too. Undo must put back
// codes and letter as recorded, and the second Undo shows that Redo kept the history exact.
TEST_F(MemoUndo, ReplayInsertsExactlyTheRecordedTextInStaticFormat) {
  memo->setStaticFormat(true);
  Load("\2x\2y");
  Select(1, 2);
  memo->ClearSelection();
  ASSERT_EQ(Text(), "y") << "the emptied pair of bold codes goes";
  memo->Undo();
  EXPECT_EQ(Text(), "\2x\2y");
  memo->Redo();
  EXPECT_EQ(Text(), "y");
  memo->Undo();
  EXPECT_EQ(Text(), "\2x\2y");
}

TEST_F(MemoUndo, TheStreamCarriesTheHistoryToAnotherMemo) {
  Load("base");
  memo->setSelStart(4);
  Type("123");
  Select(0, 2);
  memo->setSelText("XY");
  memo->Undo();
  // The undone "XY" edit is still in the history, so the stream has to carry a record to redo as
  // well as those to undo. The other memo gets the text as it stands after that Undo, which the
  // records' offsets refer to.
  TMemoryStream stream;
  memo->SaveUndo(stream);

  TLexmira* other = new TLexmira(nullptr);
  Setup(*other);
  TMemoryStream text = StreamOfText(Text());
  other->LoadFromStream(text);
  stream.SetPosition(0);
  other->LoadUndo(stream);
  EXPECT_EQ(other->CanUndo(), memo->CanUndo());
  EXPECT_EQ(other->CanRedo(), memo->CanRedo());
  other->Redo();
  memo->Redo();
  EXPECT_EQ(other->GetTextContent(), Text());
  other->Undo();
  other->Undo();
  EXPECT_EQ(other->GetTextContent(), "base");
  other->Free();
}

}  // namespace
