/*
 * Checks collapsible blocks that are kept as a level on each paragraph, along with the levels at
 * its start and end. Blocks are made, collapsed, expanded, removed and edited through the store,
 * and the result is drawn as one string to compare with the expected picture. The number of
 * visible lines and BrokenInvariant are checked beside it, because hiding paragraphs and changing
 * levels must keep the line numbering in step.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/editor/document/StoreInvariants.h"
#include "tests/editor/document/StoreText.h"

namespace {

// Each paragraph as its level, "[" when blocks start at it, "]" when blocks end with it,
// and "h" when hidden: "0 1[ 1 1] 0".
std::string Blocks(const TParagraphsList& store) {
  std::string out;
  for (std::int32_t p = 0; p < store.Count(); ++p) {
    const ParInfo* par = store.getParPointers(p);
    if (p > 0) out += ' ';
    out += std::to_string(ParBlockLevel(par));
    // A bracket shows that the level changes, not by how much: two blocks starting at the same
    // paragraph give "2[".
    if (lxsGetParBlockStartLevel(par) < ParBlockLevel(par)) out += '[';
    if (lxsGetParBlockEndLevel(par) < ParBlockLevel(par)) out += ']';
    if (par->state & lxpHidden) out += 'h';
  }
  return out;
}

class Blocks7 : public testing::Test {
 protected:
  void SetUp() override { LoadText(store, "p0\np1\np2\np3\np4\np5\np6"); }
  TParagraphsList store;
};

TEST_F(Blocks7, MakingBlocks) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> blocks;
    const char* picture;
  };
  // The last paragraph is included, so 2 to 5 covers four paragraphs. A block needs a last
  // paragraph after its first: 3 to 3 and 4 to 2 leave the text without blocks.
  const Case cases[] = {
      {"one block", {{2, 5}}, "0 0 1[ 1 1 1] 0"},
      {"nested", {{2, 5}, {3, 4}}, "0 0 1[ 2[ 2] 1] 0"},
      {"nested at the start", {{2, 5}, {2, 3}}, "0 0 2[ 2] 1 1] 0"},
      {"nested at the end", {{2, 5}, {4, 5}}, "0 0 1[ 1 2[ 2] 0"},
      {"side by side", {{1, 2}, {3, 4}}, "0 1[ 1] 1[ 1] 0 0"},
      {"empty range", {{3, 3}}, "0 0 0 0 0 0 0"},
      {"reversed range", {{4, 2}}, "0 0 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so the text is loaded again to drop the blocks of the case
    // before.
    SetUp();
    for (const auto& [first, last] : c.blocks) store.MakeCollapsibleBlock(first, last);
    EXPECT_EQ(Blocks(store), c.picture) << c.name;
    EXPECT_EQ(BrokenInvariant(store), "") << c.name;
  }
}

TEST_F(Blocks7, CollapsingAndExpanding) {
  struct Step {
    std::int32_t start, level;
    bool collapse;
    bool changed;
    const char* picture;
    std::int32_t visibleLines;
  };
  // Each step starts from what the one before left. Collapsing hides three of the seven paragraphs
  // and leaves four lines; repeating it changes nothing and returns false.
  const Step steps[] = {
      {2, 1, true, true, "0 0 1[ 1h 1h 1]h 0", 4},
      {2, 1, true, false, "0 0 1[ 1h 1h 1]h 0", 4},
      {3, 1, true, false, "0 0 1[ 1h 1h 1]h 0", 4},  // not a block start
      {2, 1, false, true, "0 0 1[ 1 1 1] 0", 7},
  };
  store.MakeCollapsibleBlock(2, 5);
  for (const Step& s : steps) {
    EXPECT_EQ(store.CollapseExpandBlock(s.start, s.level, s.collapse), s.changed) << s.picture;
    EXPECT_EQ(Blocks(store), s.picture);
    EXPECT_EQ(store.VisibleLineCount, s.visibleLines) << s.picture;
    EXPECT_EQ(BrokenInvariant(store), "") << s.picture;
  }
}

TEST_F(Blocks7, AnInnerBlockStaysHiddenInACollapsedOuterBlock) {
  store.MakeCollapsibleBlock(1, 5);
  store.MakeCollapsibleBlock(2, 4);
  store.CollapseExpandBlock(2, 2, true);
  store.CollapseExpandBlock(1, 1, true);
  EXPECT_EQ(Blocks(store), "0 1[ 2[h 2h 2]h 1]h 0");
  // False means that nothing was shown or hidden, not that the call had no effect. Had the inner
  // block stayed collapsed, opening the outer one would give "2[ 2h 2]h" and not the full picture
  // below.
  EXPECT_FALSE(store.CollapseExpandBlock(2, 2, false));
  EXPECT_EQ(Blocks(store), "0 1[ 2[h 2h 2]h 1]h 0");
  EXPECT_TRUE(store.CollapseExpandBlock(1, 1, false));  // the inner block was opened above
  EXPECT_EQ(Blocks(store), "0 1[ 2[ 2 2] 1] 0");
  EXPECT_EQ(store.VisibleLineCount, 7);
  EXPECT_EQ(BrokenInvariant(store), "");
}

TEST_F(Blocks7, OpeningEveryBlockAroundAParagraph) {
  store.MakeCollapsibleBlock(1, 5);
  store.MakeCollapsibleBlock(2, 4);
  store.CollapseExpandBlock(2, 2, true);
  store.CollapseExpandBlock(1, 1, true);
  // The range from 0 to INT_MAX takes in both levels around paragraph 3, so one call opens the
  // outer and the inner block.
  EXPECT_TRUE(store.CollapseExpandPar(3, 0, INT_MAX, false));
  EXPECT_EQ(Blocks(store), "0 1[ 2[ 2 2] 1] 0");
  EXPECT_EQ(store.VisibleLineCount, 7);
  EXPECT_FALSE(store.CollapseExpandPar(0, 0, INT_MAX, true));  // outside any block
  EXPECT_EQ(BrokenInvariant(store), "");
}

TEST_F(Blocks7, RemovingABlockTakesTheBlocksInsideWithIt) {
  struct Case {
    const char* name;
    std::int32_t at;
    const char* picture;
  };
  const Case cases[] = {
      {"inner block", 3, "0 1[ 1 1 1 1] 0"},
      {"outer block", 1, "0 0 0 0 0 0 0"},
      {"outside any block", 6, "0 1[ 2[ 2h 2]h 1] 0"},
  };
  for (const Case& c : cases) {
    SetUp();
    store.MakeCollapsibleBlock(1, 5);
    store.MakeCollapsibleBlock(2, 4);
    store.CollapseExpandBlock(2, 2, true);
    // The innermost block around the paragraph is the one removed, and what it had hidden is shown
    // again. Paragraph 6 is in no block, so there the collapsed inner block stays as it was.
    store.RemoveCollapsibleBlock(c.at);
    EXPECT_EQ(Blocks(store), c.picture) << c.name;
    EXPECT_EQ(BrokenInvariant(store), "") << c.name;
  }
}

TEST(Blocks, NoBlockDeeperThan31Levels) {
  TParagraphsList store;
  LoadText(store, "a\nb\nc");
  // Each call adds one level to the same two paragraphs until 31 is reached; the last four calls
  // change nothing.
  for (int i = 0; i < 35; ++i) store.MakeCollapsibleBlock(0, 1);
  EXPECT_EQ(Blocks(store), "31[ 31] 0");
  EXPECT_EQ(BrokenInvariant(store), "");
}

TEST(Blocks, ReplacingTextOverABlockEdgeKeepsTheLevelsAgreeing) {
  struct Case {
    const char* name;
    std::int32_t start, stop;
    const char* buffer;
    const char* picture;
  };
  // "p0".."p4" at 0, 4, 8, 12, 16; the block is p1..p3.
  const Case cases[] = {
      {"break inside the block", 5, 5, "\r\n", "0 1[ 1 1 1] 0"},
      {"joining the block's start to the paragraph before", 2, 4, "", "0 1[ 1] 0"},
      {"deleting from before the block into it", 1, 9, "", "0 1[] 0"},
      {"deleting from inside it to after it", 9, 17, "", "0 1[ 1]"},
      {"replacing the block's end and what follows", 13, 18, "x\r\ny", "0 1[ 1 1 1]"},
  };
  for (const Case& c : cases) {
    TParagraphsList store;
    LoadText(store, "p0\np1\np2\np3\np4");
    store.MakeCollapsibleBlock(1, 3);
    // A joined paragraph takes the level of the one where the replacement starts. Deleting 1 to 9
    // joins p0 and p2 at level 0 and leaves p3 as a block of one, while deleting 9 to 17 joins p2
    // and p4 at level 1.
    Replace(store, c.start, c.stop, c.buffer);
    EXPECT_EQ(Blocks(store), c.picture) << c.name;
    EXPECT_EQ(BrokenInvariant(store), "") << c.name;
  }
}

TEST(Blocks, JoiningACollapsedBlocksFirstParagraphToTheOneBeforeShowsTheNextAsItsFirst) {
  TParagraphsList store;
  LoadText(store, "p0\np1\np2\np3\np4");
  store.MakeCollapsibleBlock(1, 3);
  store.CollapseExpandBlock(1, 1, true);
  Replace(store, 2, 4, "");  // joins p0 with p1, the block's first paragraph
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{"p0p1", "p2", "p3", "p4"}));
  // The block is still collapsed but now starts at p2, which has to be visible as its first
  // paragraph. Only p3 stays hidden, leaving three lines of four.
  EXPECT_EQ(Blocks(store), "0 1[ 1]h 0");
  EXPECT_EQ(store.VisibleLineCount, 3);
  EXPECT_EQ(BrokenInvariant(store), "");
}

}  // namespace
