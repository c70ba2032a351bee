// A store of several record blocks takes shifts of offsets and first lines, and parse
// knowledge, block by block as each block is reached. After random edits, collapses and
// partial parses, read at random paragraphs in random order, every paragraph must show what
// a plain walk over the text finds: its offset, its first line, and the parse a fresh
// document gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HighlightFixture.h"
#include "StoreInvariants.h"

namespace {

struct Seen {
  std::int32_t par, offset, line;
};

TEST(LargeStoreRandom, OffsetsLinesAndParsesAtRandomParagraphsEqualAPlainWalk) {
  std::mt19937 rng(55);
  std::string text;
  while (text.size() < 60000) text += RandomKeyText(rng, 40) + "\r\n";
  HighlightDoc doc(text);
  AddKeyPairs(doc);
  ASSERT_GT(doc.store.BlockCount(), 3);
  doc.ParseAll();
  for (int round = 0; round < 40; ++round) {
    for (int step = 0; step < 25; ++step) {
      const std::int32_t count = doc.store.Count();
      if (rng() % 8 == 0) {
        // Blocks collapsed and expanded move the first lines of everything after them.
        const auto first = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(count - 5));
        doc.store.MakeCollapsibleBlock(first, first + 1 + static_cast<std::int32_t>(rng() % 4));
        doc.store.CollapseExpandBlock(first, ParBlockLevel(doc.store.getParPointers(first)), rng() % 3 != 0);
        continue;
      }
      TLexmNavigator fromNav(doc.store);
      fromNav.SetPos(static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(doc.store.CharCount + 1)));
      TLexmNavigator toNav(doc.store);
      toNav.SetPos(std::min(doc.store.CharCount, fromNav.GetPos() + static_cast<std::int32_t>(rng() % 6)));
      // A break is never split: edits start and end outside one.
      if (fromNav.GetOffset() > GetParLength(fromNav.GetPar()) || toNav.GetOffset() > GetParLength(toNav.GetPar())) {
        continue;
      }
      // The edit is made where the view is, which was parsed down to it when painted.
      ParseStartStopNow(doc.ctx, toNav.GetParNb(), doc.endAttr);
      doc.ReparseWholeParagraphs(fromNav.GetPos(), toNav.GetPos(), RandomKeyText(rng, static_cast<int>(rng() % 4)));
    }
    std::vector<Seen> seen;
    for (int k = 0; k < 12; ++k) {
      const auto p = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(doc.store.Count()));
      seen.push_back({p, AbsOffset(doc.store, p), FirstLine(doc.store, p)});
    }
    // Then a view far down asks for the parse down to its top: all above it is parsed.
    const auto top = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(doc.store.Count()));
    ParseStartStopNow(doc.ctx, top, doc.endAttr);
    HighlightDoc fresh(WholeText(doc.store));
    AddKeyPairs(fresh);
    fresh.ParseAll();
    for (std::int32_t p = 0; p <= top; ++p) {
      ASSERT_EQ(doc.Contexts(p), fresh.Contexts(p)) << "round " << round << " paragraph " << p;
    }
    std::vector<std::int32_t> offsets, lines;
    std::int32_t offset = 0, line = 0;
    for (std::int32_t p = 0; p < doc.store.Count(); ++p) {
      offsets.push_back(offset);
      lines.push_back(line);
      offset += GetParLength(doc.store.getParPointers(p)) + 2;
      line += doc.store.ShownLineCount(p);
    }
    for (const Seen& s : seen) {
      EXPECT_EQ(s.offset, offsets[static_cast<std::size_t>(s.par)]) << "round " << round << " paragraph " << s.par;
      EXPECT_EQ(s.line, lines[static_cast<std::size_t>(s.par)]) << "round " << round << " paragraph " << s.par;
    }
    ASSERT_EQ(doc.store.CharCount, offset - 2);
    ASSERT_EQ(doc.store.VisibleLineCount, line);
  }
}

}  // namespace
