/*
 * Checks the bookkeeping a paragraph store does beside its text: offsets and line numbers, which
 * blocks are known to be parsed, the modified and unformatted ranges, and navigators after a
 * reload. The larger tests load enough short paragraphs to fill several blocks, because updates
 * and moves across a block boundary are what they probe. Expected values follow from the uniform
 * text built by Lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/document/Navigator.h"
#include "tests/editor/document/StoreInvariants.h"
#include "tests/editor/document/StoreText.h"

namespace {

// Gives count + 1 paragraphs. A break counts as two characters in offsets even when loaded from
// \n, so paragraph i starts at 4 * i.
std::string Lines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "ab\n";
  return bytes + "end";
}

TEST(ParagraphsList, OffsetAndLineUpdatesReachEveryParagraphAcrossBlocks) {
  TParagraphsList store;
  LoadText(store, Lines(5000));
  ASSERT_GT(store.BlockCount(), 3);
  store.UpdateOffsetsLines(1000, 7, -2);
  const std::int32_t perBlock = store.ItemsPerBlock();
  for (const std::int32_t i : {0, 999, 1000, perBlock - 1, perBlock, 4999, 5000}) {
    const bool moved = i >= 1000;
    EXPECT_EQ(AbsOffset(store, i), 4 * i + (moved ? 7 : 0)) << i;
    EXPECT_EQ(FirstLine(store, i), i - (moved ? 2 : 0)) << i;
  }
  // A start index equal to Count() must change nothing, so the last offset keeps only the earlier
  // 7. Its line gets -2 and then +1.
  store.UpdateOffsets(store.Count(), 100);
  store.UpdateLines(4999, 1);
  EXPECT_EQ(AbsOffset(store, 5000), 4 * 5000 + 7);
  EXPECT_EQ(FirstLine(store, 5000), 5000 - 1);
}

TEST(ParagraphsList, ABlockIsKnownParsedOnlyWhileEveryParagraphInItIs) {
  TParagraphsList store;
  LoadText(store, Lines(5000));
  const std::int32_t perBlock = store.ItemsPerBlock();
  const std::int32_t lastBlock = (store.Count() - 1) / perBlock;
  ASSERT_GE(lastBlock, 2);
  auto allKnown = [&] {
    // Any paragraph of a block can stand for it; the first is used here.
    for (std::int32_t b = 0; b <= lastBlock; ++b) store.NoteBlockParsed(b * perBlock);
  };
  EXPECT_EQ(store.SkipParsedBlocks(0, store.Count() - 1), 0) << "a loaded text is not parsed";
  allKnown();
  EXPECT_EQ(store.SkipParsedBlocks(0, store.Count() - 1), store.Count());
  // The answer is the start of the first block not skipped, so a range ending at paragraph 5 still
  // gives perBlock.
  EXPECT_EQ(store.SkipParsedBlocks(0, 5), perBlock) << "no further than asked";

  // A paragraph that loses its parse, moved into the next block by a break above it.
  store.NoteUnparsed(perBlock - 1);
  EXPECT_EQ(store.SkipParsedBlocks(0, store.Count() - 1), 0);
  EXPECT_EQ(store.SkipParsedBlocks(perBlock, store.Count() - 1), store.Count());
  // Offset 8 is the start of paragraph 2. The new break shifts later paragraphs up by one, so the
  // unparsed perBlock - 1 becomes perBlock and block 1 loses its mark. Block 2 only receives a
  // parsed paragraph and keeps its own.
  Replace(store, 8, 8, "\r\n");
  EXPECT_FALSE(store.InParsedBlock(perBlock));
  EXPECT_TRUE(store.InParsedBlock(2 * perBlock));

  // And moved back into the block before by a break removed above it.
  allKnown();
  store.NoteUnparsed(perBlock);
  // Characters 2 to 4 are the break after the first "ab". Removing it shifts later paragraphs down
  // by one and also undoes the two characters added before, so from paragraph 2 on the starts are
  // 4 * i again, which the next edit relies on.
  Replace(store, 2, 4, "");
  EXPECT_EQ(store.SkipParsedBlocks(0, store.Count() - 1), 0);

  // New paragraphs, from an edit or added at the end, are not parsed.
  allKnown();
  Replace(store, 4 * (2 * perBlock + 5), 4 * (2 * perBlock + 5), "x\ny");
  EXPECT_EQ(store.SkipParsedBlocks(0, store.Count() - 1), 2 * perBlock);
  allKnown();
  store.AddPar(ParInfo{});
  EXPECT_EQ(store.SkipParsedBlocks(0, store.Count() - 1), lastBlock * perBlock);
}

TEST(ParagraphsList, ModifiedRangeGrowsToCoverEveryChange) {
  TParagraphsList store;
  LoadText(store, Lines(9));
  // First above last makes the range empty, so the first ExtendMods sets both ends.
  store.ModFirstPar = store.Count();
  store.ModLastPar = -1;
  store.ParsedUpTo = 8;
  store.LinesPatched = true;
  store.ExtendMods(4, 0, 5);
  EXPECT_EQ(store.ModFirstPar, 4);
  EXPECT_EQ(store.ModFirstLine, 4);
  EXPECT_EQ(store.ModLastPar, 5);
  // Parsing now counts only up to the paragraph before the first changed one, 4 - 1.
  EXPECT_EQ(store.ParsedUpTo, 3);
  EXPECT_FALSE(store.LinesPatched);
  store.ExtendMods(6, 0, 7);
  EXPECT_EQ(store.ModFirstPar, 4);
  EXPECT_EQ(store.ModLastPar, 7);
  store.ExtendMods(2, 0, 3);
  EXPECT_EQ(store.ModFirstPar, 2);
  EXPECT_EQ(store.ModFirstLine, 2);
  EXPECT_EQ(store.ModLastPar, 7);
}

TEST(ParagraphsList, MarkUnformattedClearsEveryParagraph) {
  TParagraphsList store;
  LoadText(store, Lines(3));
  for (std::int32_t i = 0; i < store.Count(); ++i) store.getParPointers(i)->state |= lxpFormatted;
  store.FirstUnformatted = 2;
  store.LastUnformatted = 1;
  store.MarkUnformatted();
  for (std::int32_t i = 0; i < store.Count(); ++i) EXPECT_EQ(store.getParPointers(i)->state & lxpFormatted, 0) << i;
  EXPECT_EQ(store.FirstUnformatted, 0);
  EXPECT_EQ(store.LastUnformatted, 3);
}

TEST(ParagraphsList, AnInvalidatedNavigatorLocatesAgainInARebuiltStore) {
  TParagraphsList store;
  LoadText(store, "abc\ndef\nghi");
  TLexmNavigator nav(store);
  nav.SetPos(10);
  // Starts are 0, 5 and 10, so position 10 is the "g" of paragraph 2. After the reload the same
  // position falls on the "k" of paragraph 0.
  EXPECT_EQ(nav.GetParNb(), 2);
  LoadText(store, "abcdefghijk\nxyz");
  nav.Invalidate();
  EXPECT_EQ(nav.GetParNb(), 0);
  EXPECT_EQ(nav.GetOffset(), 10);
  EXPECT_EQ(nav.GetText(), 'k');
}

}  // namespace
