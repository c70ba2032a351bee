// Formatting control: at once, on need, and in background steps bounded by the clock; the
// self-check.

#include "MemoFixture.h"
#include "editor/document/LinesList.h"
#include "editor/document/ParAccessors.h"

namespace {

using MemoFormat = MemoFixture;

std::string Paragraphs(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += "\r\n";
    text += "word " + std::to_string(i) + " and some more words that wrap onto a second line";
  }
  return text;
}

TEST_F(MemoFormat, ImmediateModeFormatsTheWholeLoadedText) {
  Load(Paragraphs(50));
  EXPECT_EQ(memo->getFormatCompleted(), 100);
  EXPECT_GT(memo->getTotalLineCount(), 50) << "400 pixels wrap each paragraph";
  EXPECT_NO_THROW(memo->CheckIntegrity());
}

TEST_F(MemoFormat, OnNeedModeFormatsOnlyWhatIsReached) {
  memo->setUpdateMode(umOnNeed);
  Load(Paragraphs(50));
  auto formatted = [&](std::int32_t p) { return (memo->Paragraphs().getParPointers(p)->state & lxpFormatted) != 0; };
  EXPECT_LT(memo->getFormatCompleted(), 100);
  EXPECT_FALSE(formatted(10));
  EXPECT_EQ(memo->getLineString(10).substr(0, 7), "word 5 ") << "two lines a paragraph";
  EXPECT_TRUE(formatted(5));
  EXPECT_FALSE(formatted(40));
  EXPECT_LT(memo->getFormatCompleted(), 100);
  EXPECT_NO_THROW(memo->CheckIntegrity());
}

// Nothing formatted depends on the drawing surface that the first paint makes: a text
// formatted before the memo is first shown stays formatted through that paint.
TEST_F(MemoFormat, TheFirstPaintKeepsWhatWasFormatted) {
  Load(Paragraphs(50));
  memo->setUpdateMode(umOnNeed);
  ASSERT_FALSE(memo->HandleAllocated());
  memo->Widget()->grab();
  ASSERT_TRUE(memo->HandleAllocated());
  EXPECT_EQ(memo->getFormatCompleted(), 100);
  for (std::int32_t p = 0; p < 50; ++p) {
    EXPECT_TRUE(memo->Paragraphs().getParPointers(p)->state & lxpFormatted) << p;
  }
  EXPECT_NO_THROW(memo->CheckIntegrity());
}

TEST_F(MemoFormat, BackgroundStepsFormatSlicesWithProgressUpToAHundred) {
  memo->setUpdateMode(umOnNeed);
  memo->SetTextMeasure(std::make_unique<SlowMeasure>(*clock));
  Load(Paragraphs(10000));
  std::vector<std::int32_t> progress;
  memo->OnProgress = [&](TObject*) { progress.push_back(memo->getFormatCompleted()); };
  int steps = 0;
  TMessage step{LX_UPDATEBKG, 0, 0, 0};
  while (memo->getFormatCompleted() < 100 && steps < 100000) {
    const std::int32_t before = memo->Paragraphs().FirstUnformatted;
    memo->WndProc(step);
    ASSERT_GT(memo->Paragraphs().FirstUnformatted, before);
    ++steps;
  }
  EXPECT_GT(steps, 10) << "each step stops after 25 ms";
  ASSERT_GE(progress.size(), 2u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress[progress.size() - 2], 99);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_NO_THROW(memo->CheckIntegrity());
}

TEST_F(MemoFormat, TheSelfCheckNamesTheFirstInconsistency) {
  Load("one\r\ntwo\r\nthree");
  EXPECT_NO_THROW(memo->CheckIntegrity());
  TParagraphsList& store = memo->Paragraphs();
  store.getParPointers(1)->absOffset += 1;
  try {
    memo->CheckIntegrity();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error 2 in 1");
  }
  store.getParPointers(1)->absOffset -= 1;
  store.LineCount += 1;
  EXPECT_THROW(memo->CheckIntegrity(), Exception);
}

TEST_F(MemoFormat, EditsKeepTheBookkeepingConsistent) {
  Load(Paragraphs(30));
  for (int i = 0; i < 20; ++i) {
    Select(i * 37 % memo->GetTextLen(), i * 37 % memo->GetTextLen() + (i % 3) * 5);
    memo->setSelText(i % 2 ? "new words\r\nand a break" : "");
    ASSERT_NO_THROW(memo->CheckIntegrity()) << "after edit " << i;
  }
}

// The display lines of paragraph 0 as start, stop and widths, one a line.
std::string LinesOfFirstParagraph(TLexmira& m) {
  TLinesList list;
  list.SetPar(m.Paragraphs().getParPointers(0));
  std::string lines;
  for (std::int32_t k = 0; k < list.GetCount(); ++k) {
    const LineInfo line = list.GetItem(k);
    lines += std::to_string(line.start) + ".." + std::to_string(line.stop) + " width " + std::to_string(line.width) +
             " full " + std::to_string(line.fullWidth) + "\n";
  }
  return lines;
}

// An edit from the last word of a line through the first word of the next, whose first
// kept word still does not fit above: the new first line ends where the kept text starts,
// and the lines the edit cut into are formatted anew (here the second, left empty, goes), as
// a fresh format of the same text has them.
TEST_F(MemoFormat, LinesThatAnEditCutIntoAreFormattedAnew) {
  const std::string text = "aaa bbb ccc ddd eee fff ggg hhh iii zzz " + std::string(36, 'x') + " end";
  Load(text);
  ASSERT_GE(memo->getTotalLineCount(), 3);
  const std::int32_t secondLine = static_cast<std::int32_t>(memo->getLineString(0).size());
  const std::int32_t lastWordOfFirst = static_cast<std::int32_t>(memo->getLineString(0).rfind(' ', secondLine - 2)) + 1;
  const std::int32_t afterFirstWordOfSecond = secondLine + static_cast<std::int32_t>(memo->getLineString(1).find(' ')) + 1;
  Select(lastWordOfFirst, afterFirstWordOfSecond);
  memo->setSelText("q ");
  const std::string edited = Text();

  TLexmira* fresh = new TLexmira(nullptr);
  Setup(*fresh);
  TMemoryStream stream = StreamOfText(edited);
  fresh->LoadFromStream(stream);
  EXPECT_EQ(LinesOfFirstParagraph(*memo), LinesOfFirstParagraph(*fresh)) << edited;
  fresh->Free();
}

}  // namespace
