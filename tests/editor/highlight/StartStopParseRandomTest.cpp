// Re-parsing only the edited paragraphs, and after them only as far as the end state changed,
// must colour the text as parsing it from scratch does.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "HighlightFixture.h"

namespace {

TEST(StartStopParseRandom, ReparsingAfterEditsEqualsParsingFromScratch) {
  std::mt19937 rng(105);
  int reachedEnd = 0;
  int stoppedBefore = 0;
  for (int round = 0; round < 300; ++round) {
    HighlightDoc doc(RandomKeyText(rng, 20 + static_cast<int>(rng() % 60)));
    AddKeyPairs(doc);
    doc.ParseAll();
    for (int edit = 0; edit < 4; ++edit) {
      const std::int32_t from = static_cast<std::int32_t>(rng() % (doc.store.CharCount + 1));
      const std::int32_t to = std::min(doc.store.CharCount, from + static_cast<std::int32_t>(rng() % 4));
      TLexmNavigator fromNav(doc.store);
      fromNav.SetPos(from);
      TLexmNavigator toNav(doc.store);
      toNav.SetPos(to);
      // A break is never split: edits start and end outside one.
      if (fromNav.GetOffset() > GetParLength(fromNav.GetPar()) || toNav.GetOffset() > GetParLength(toNav.GetPar())) {
        continue;
      }
      doc.MarkAllFormatted();
      doc.EditWholeParagraphs(from, to, RandomKeyText(rng, static_cast<int>(rng() % 4)));
      // Parsing that reached the last paragraph took its format flag.
      ++(doc.Formatted(doc.store.Count() - 1) ? stoppedBefore : reachedEnd);

      std::string text;
      for (std::int32_t p = 0; p < doc.store.Count(); ++p) text += (p ? "\r\n" : "") + ParText(doc.store, p);
      HighlightDoc fresh(text);
      AddKeyPairs(fresh);
      fresh.ParseAll();
      ASSERT_EQ(doc.AllContexts(), fresh.AllContexts()) << "round " << round << " edit " << edit;
    }
  }
  EXPECT_GT(reachedEnd, 50);
  EXPECT_GT(stoppedBefore, 50);
}

}  // namespace
