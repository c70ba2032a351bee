// Collapsing and expanding every block at once, attributes cleared over a range,
// paragraphs kept out of word wrapping, the collapse handler, and a hidden caret brought
// back into view.

#include <gtest/gtest.h>

#include "MemoFixture.h"

namespace {

class MemoCollapse : public MemoFixture {
 protected:
  MemoCollapse() {
    memo->setWordWrap(false);
    memo->ScrollTime = 0;
  }
  std::int32_t Visible() { return memo->Paragraphs().VisibleLineCount; }
  // Paragraph blocks 0..5 around 1..2 (nested) and 3..4 (nested), and 7..8 apart.
  void LoadBlocks() {
    Load("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj");
    memo->MakeCollapsibleBlock(0, 5);
    memo->MakeCollapsibleBlock(1, 2);
    memo->MakeCollapsibleBlock(3, 4);
    memo->MakeCollapsibleBlock(7, 8);
  }
};

TEST_F(MemoCollapse, CollapseAllAndExpandAllOverParagraphBlocks) {
  struct Case {
    const char* name;
    bool allLevels;
    std::vector<bool> inner;  // the states of paragraph 2, inside both levels
  };
  const Case cases[] = {
      {"outermost level only", false, {true, false}},
      {"every level", true, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBlocks();
    memo->CollapseAll(c.allLevels, true, false);
    // A collapsed block keeps its first paragraph in view; the others carry its state.
    EXPECT_EQ(memo->GetBlocksStates(2), c.inner);
    EXPECT_EQ(memo->GetBlocksStates(8), std::vector<bool>{true});
    EXPECT_EQ(Visible(), 10 - 5 - 1);
    // Opening the outer level alone shows the inner blocks as they were left.
    memo->ExpandAll(false, true, false);
    EXPECT_EQ(memo->GetBlocksStates(2), (std::vector<bool>{false, c.allLevels}));
    EXPECT_EQ(Visible(), c.allLevels ? 10 - 2 : 10);
    memo->ExpandAll(true, true, false);
    EXPECT_EQ(Visible(), 10);
    EXPECT_EQ(memo->GetBlocksStates(4), (std::vector<bool>{false, false}));
  }
  // Attribute blocks are left alone when only paragraph blocks are asked for, and the reverse.
  LoadBlocks();
  memo->CollapseAll(true, false, true);
  EXPECT_EQ(Visible(), 10);
}

TEST_F(MemoCollapse, CollapseAllAndExpandAllOverCollapsibleAttributes) {
  Load("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix");
  // "one..three" holds "two..three" nested; "five..six" apart.
  memo->SetDynStyle(0, 17, 0, false, 1, 0, 0, 0, true);
  memo->SetDynStyle(5, 17, 0, false, 2, 0, 0, 0, true);
  memo->SetDynStyle(24, 33, 0, false, 3, 0, 0, 0, true);
  const std::int32_t all = Visible();
  ASSERT_EQ(all, 6);
  memo->CollapseAll(false, false, true);
  const std::int32_t outer = Visible();
  EXPECT_LT(outer, all);
  memo->ExpandAll(true, false, true);
  EXPECT_EQ(Visible(), all);
  memo->CollapseAll(true, false, true);
  EXPECT_EQ(Visible(), outer);
  memo->ExpandAll(true, false, true);
  EXPECT_EQ(Visible(), all);
  memo->CollapseAll(true, true, false);  // no paragraph blocks: nothing
  EXPECT_EQ(Visible(), all);
}

TEST_F(MemoCollapse, ClearStyleRangeRemovesTheAttributesInsideOnly) {
  struct Case {
    const char* name;
    std::int32_t start, stop;
    std::vector<std::int32_t> contexts;  // at 1, 3, 8, 14
  };
  const Case cases[] = {
      {"the middle one", 6, 10, {1, 1, 0, 3}},
      {"reversed ends, all three", 20, 0, {0, 0, 0, 0}},
      {"part of the first", 0, 2, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("aaaa  bbbb  cccc");
    memo->SetDynStyle(0, 4, lxfsBold, false, 1, 0, 0, 0, false);
    memo->SetDynStyle(6, 10, lxfsBold, false, 2, 0, 0, 0, false);
    memo->SetDynStyle(12, 16, lxfsBold, false, 3, 0, 0, 0, false);
    memo->ClearStyleRange(c.start, c.stop);
    std::vector<std::int32_t> contexts;
    for (std::int32_t pos : {1, 3, 8, 14}) {
      memo->setSelStart(pos);
      contexts.push_back(memo->GetSelContext());
    }
    EXPECT_EQ(contexts, c.contexts);
    EXPECT_EQ(Text(), "aaaa  bbbb  cccc");
  }
}

TEST_F(MemoCollapse, ClearingACollapsedAttributeShowsItsTextAgain) {
  Load("one\r\ntwo\r\nthree\r\nfour");
  memo->SetDynStyle(0, 12, 0, false, 5, 0, 0, 0, true);
  memo->CollapseAll(true, false, true);
  ASSERT_LT(Visible(), 4);
  memo->ClearStyleRange(0, memo->GetTextLen());
  EXPECT_EQ(Visible(), 4);
  memo->setSelStart(6);
  EXPECT_EQ(memo->GetSelContext(), 0);
}

TEST_F(MemoCollapse, SelectionBlocksFollowTheSelectionEnds) {
  Load("a\r\nb\r\nc\r\nd");
  Select(1, 7);  // paragraphs 0 .. 2
  memo->MakeSelCollapsible();
  EXPECT_EQ(memo->GetBlocksStates(2).size(), 1u);
  EXPECT_TRUE(memo->GetBlocksStates(3).empty());
  memo->setSelStart(0);
  memo->RemoveSelCollapsible();
  EXPECT_TRUE(memo->GetBlocksStates(1).empty());
}

TEST_F(MemoCollapse, AParagraphKeptOutOfWrappingStaysOnOneLine) {
  memo->setWordWrap(true);
  memo->SetBounds(0, 0, 100, 200);  // ten characters a line
  Load("one two three four five six\r\nshort");
  const std::int32_t wrapped = memo->getTotalLineCount();
  ASSERT_GT(wrapped, 2);
  EXPECT_TRUE(memo->getParWrapable(0));
  memo->setParWrapable(0, false);
  EXPECT_FALSE(memo->getParWrapable(0));
  EXPECT_EQ(memo->getTotalLineCount(), 2);
  memo->setParWrapable(0, true);
  EXPECT_EQ(memo->getTotalLineCount(), wrapped);
  memo->setParWrapable(7, false);  // no such paragraph: nothing
  EXPECT_EQ(memo->getTotalLineCount(), wrapped);
}

class RecordingHandler : public TComponent, public IlxCollapseHandler {
 public:
  RecordingHandler() : TComponent(nullptr) {}
  void AttachMemo(TLexmira* memo, bool attached) override { calls.emplace_back(memo, attached); }
  void PaintLine(TLexmira*, HDC, const LineInfo&, const ParInfo*, std::int32_t, std::int32_t) override { ++lines; }
  std::vector<std::pair<TLexmira*, bool>> calls;
  int lines = 0;
};

TEST_F(MemoCollapse, TheCollapseHandlerIsToldOfItsAttachmentAndDrawsOnEveryLine) {
  Load("one\r\ntwo\r\nthree");
  auto first = std::make_unique<RecordingHandler>();
  auto second = std::make_unique<RecordingHandler>();
  memo->setCollpsHandler(first.get());
  EXPECT_EQ(first->calls, (std::vector<std::pair<TLexmira*, bool>>{{memo, true}}));
  memo->Invalidate();
  memo->Update();
  EXPECT_EQ(first->lines, 3);

  memo->setCollpsHandler(second.get());
  EXPECT_EQ(first->calls.back(), std::make_pair(memo, false));
  EXPECT_EQ(second->calls, (std::vector<std::pair<TLexmira*, bool>>{{memo, true}}));

  // A plain component is held but draws nothing; a destroyed handler is only forgotten.
  TComponent plain(nullptr);
  memo->setCollpsHandler(&plain);
  EXPECT_EQ(second->calls.back(), std::make_pair(memo, false));
  memo->setCollpsHandler(second.get());
  second.reset();
  EXPECT_EQ(memo->CollapseHandler(), nullptr);
  memo->Invalidate();
  memo->Update();  // does not reach the freed handler
}

TEST_F(MemoCollapse, ScrollInViewOpensTheBlocksThatHideTheCaret) {
  Load("a\r\nb\r\nc\r\nd\r\ne");
  memo->MakeCollapsibleBlock(0, 3);
  memo->MakeCollapsibleBlock(1, 2);
  memo->CollapseAll(true, true, false);
  ASSERT_EQ(Visible(), 2);
  memo->setSelStart(6);  // in "c", hidden two levels deep
  memo->ScrollInView();
  EXPECT_EQ(Visible(), 5);
  EXPECT_TRUE(memo->CaretNav().getIsVisible());
}

}  // namespace
