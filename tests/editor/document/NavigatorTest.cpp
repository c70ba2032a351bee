/*
 * Checks how a navigator turns a position in the whole text into paragraph, offset, line, column
 * and word, and back again. Positions count each paragraph break as two characters, whatever break
 * the loaded text used. Small hand-made texts cover the edge cases, while a text of a million
 * paragraphs is compared with a simple model of paragraph starts. Setting a position and asking
 * for its paragraph are separate steps: the getters work out the paragraph when it isn't known.
 */
#include "editor/document/Navigator.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/rtl/core/SysUtils.h"
#include "tests/editor/document/StoreText.h"

namespace {

TLexmCharSet SetOf(const std::string& chars) {
  TLexmCharSet set;
  // Going through unsigned char keeps bytes above 127 from becoming negative indexes.
  for (unsigned char c : chars) set.set(c);
  return set;
}

const TLexmCharSet kSeparators = SetOf(" \t.,\r\n");

TEST(Navigator, PositionsInsideABreakBelongToTheParagraphBeforeIt) {
  TParagraphsList store;
  LoadText(store, "ab\r\ncd");
  TLexmNavigator nav(store);
  struct Case {
    std::int32_t pos, par, offset;
    unsigned char text;
  };
  // The two characters of a break have offsets just past the text, here 2 and 3. The end of the
  // text, position 6, also reads as 13 although no break follows it.
  for (const Case c : {Case{0, 0, 0, 'a'}, Case{2, 0, 2, 13}, Case{3, 0, 3, 10}, Case{4, 1, 0, 'c'},
                       Case{6, 1, 2, 13}}) {
    nav.SetPos(c.pos);
    EXPECT_EQ(nav.GetParNb(), c.par) << c.pos;
    EXPECT_EQ(nav.GetOffset(), c.offset) << c.pos;
    EXPECT_EQ(nav.GetText(), c.text) << c.pos;
  }
}

TEST(Navigator, AnEmptyTextIsParagraphZeroOffsetZero) {
  TParagraphsList store;
  LoadText(store, "");
  TLexmNavigator nav(store);
  EXPECT_EQ(nav.GetParNb(), 0);
  EXPECT_EQ(nav.GetOffset(), 0);
}

// A million paragraphs of random lengths with every break style (an empty paragraph repeats
// the break before it, so that no two breaks read as one); a model of where each starts.
class MillionParagraphs : public testing::Test {
 protected:
  // The store is built once for the whole suite because loading it is slow work; the tests that
  // share it only read it.
  static void SetUpTestSuite() {
    // A fixed seed gives the same text on every run, so a failing position can be looked up again.
    std::mt19937 random(12345);
    std::string bytes;
    const char* breaks[] = {"\r\n", "\n\r", "\r", "\n"};
    std::int32_t start = 0;
    const char* previousBreak = breaks[0];
    for (int i = 0; i < 1000000; ++i) {
      const auto length = static_cast<std::int32_t>(random() % 24);
      starts_.push_back(start);
      lengths_.push_back(length);
      bytes.append(static_cast<std::size_t>(length), static_cast<char>('a' + i % 26));
      // The model adds two for the break even when only one byte is written to the text, as store
      // positions do.
      start += length + 2;
      // After an empty paragraph a different break could pair with the one before it.
      if (length > 0) previousBreak = breaks[random() % 4];
      // The last paragraph gets no break, which would otherwise add an empty paragraph and make
      // the count a million and one.
      if (i + 1 < 1000000) bytes += previousBreak;
    }
    store_ = new TParagraphsList;
    LoadText(*store_, bytes);
  }
  static void TearDownTestSuite() { delete store_; }

  // The paragraph and offset of a position, by binary search over the model.
  static std::pair<std::int32_t, std::int32_t> Model(std::int32_t pos) {
    // upper_bound finds the first start beyond the position, so the paragraph is the one before
    // it. The first start is 0, so a position of 0 or more has a paragraph. With starts 0 and 7,
    // position 6 gives paragraph 0, offset 6.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    const auto par = static_cast<std::int32_t>(it - starts_.begin()) - 1;
    return {par, pos - starts_[static_cast<std::size_t>(par)]};
  }

  static void ExpectAtModel(TLexmNavigator& nav, std::int32_t pos) {
    nav.SetPos(pos);
    const auto [par, offset] = Model(pos);
    EXPECT_EQ(nav.GetParNb(), par) << pos;
    EXPECT_EQ(nav.GetOffset(), offset) << pos;
  }

  static inline std::vector<std::int32_t> starts_;
  static inline std::vector<std::int32_t> lengths_;
  static inline TParagraphsList* store_ = nullptr;
};

TEST_F(MillionParagraphs, RandomPositionsAgreeWithTheModel) {
  ASSERT_EQ(store_->Count(), 1000000);
  std::mt19937 random(777);
  TLexmNavigator nav(*store_);
  for (int i = 0; i < 20000; ++i) {
    // The added one lets the very end of the text be drawn as well.
    const auto pos = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(store_->CharCount + 1));
    ExpectAtModel(nav, pos);
    // Stops at the first mismatch instead of reporting thousands of them.
    if (HasFailure()) return;
  }
}

TEST_F(MillionParagraphs, ForwardStepsAgreeWithTheModel) {
  TLexmNavigator nav(*store_);
  nav.SetPos(starts_[500000] - 3);
  // The result isn't needed; the call makes the navigator work out its paragraph, so that the loop
  // starts from a located one.
  nav.GetParNb();
  // Starting three before a paragraph start takes the steps over a break at once, and a hundred
  // paragraphs follow.
  for (std::int32_t pos = starts_[500000] - 3; pos < starts_[500100]; ++pos) {
    ExpectAtModel(nav, pos);
    if (HasFailure()) return;
  }
}

TEST_F(MillionParagraphs, TextReadAcrossBreaksUsesCrLf) {
  TLexmNavigator nav(*store_);
  nav.setParNb(1);
  // Reads paragraph 1, its break, paragraph 2 and one character of the next break, so the text
  // ends in a lone carriage return. The letters follow from the paragraph numbers: 1 is all b, 2
  // all c.
  const std::string text = nav.GetTextBuf(lengths_[1] + 2 + lengths_[2] + 1);
  EXPECT_EQ(text, std::string(static_cast<std::size_t>(lengths_[1]), 'b') + "\r\n" +
                      std::string(static_cast<std::size_t>(lengths_[2]), 'c') + "\r");
}

TEST(Navigator, TextBufStartsInsideABreakAndRefusesToReadPastTheEnd) {
  TParagraphsList store;
  LoadText(store, "ab\ncd");
  TLexmNavigator nav(store);
  nav.SetPos(3);
  // Position 3 is the second character of the break, so a line feed comes first. Three characters
  // remain from here, which is why asking for four throws.
  EXPECT_EQ(nav.GetTextBuf(3), "\ncd");
  EXPECT_EQ(nav.GetTextBuf(0), "");
  EXPECT_THROW(nav.GetTextBuf(4), ERangeError);
}

TEST(Navigator, OffsetsAreClampedToTheParagraph) {
  TParagraphsList store;
  LoadText(store, "abc\nde");
  TLexmNavigator nav(store);
  nav.setParNb(1);
  EXPECT_EQ(nav.GetPos(), 5);
  // "de" starts at 5 and has two characters, so offset 9 becomes 2, at position 7, and a negative
  // offset becomes 0.
  nav.setParOffset(9);
  EXPECT_EQ(nav.GetOffset(), 2);
  EXPECT_EQ(nav.GetPos(), 7);
  nav.setParOffset(-4);
  EXPECT_EQ(nav.GetPos(), 5);
}

TEST(Navigator, WordsAroundAndMovesBetweenThem) {
  TParagraphsList store;
  LoadText(store, "one two.three\r\nfour");
  TLexmNavLayout layout;
  layout.separators = kSeparators;
  TLexmNavigator nav(store, nullptr, &layout);
  nav.SetPos(5);
  EXPECT_EQ(nav.GetWord(), "two");
  // Position 7 is the full stop right after "two"; a separator that directly follows a word still
  // yields that word.
  nav.SetPos(7);
  EXPECT_EQ(nav.GetWord(), "two");
  nav.SetPos(16);
  EXPECT_EQ(nav.GetWord(), "four");
  struct Case {
    const char* name;
    void (TLexmNavigator::*move)(const TLexmCharSet&);
    std::int32_t from, to;
  };
  // The words start at 0, 4, 8 and 15, and the text ends at 19. The break occupies 13 and 14. A
  // blank after a word is treated differently by the last moves: from 3, ToStartOfWord goes back
  // to 0 but ToEndOfWord stays.
  const Case cases[] = {
      {"NextFromMidWord", &TLexmNavigator::ToNextWord, 1, 4},
      {"NextOverPunctuation", &TLexmNavigator::ToNextWord, 4, 8},
      {"NextFromLastWordGoesToNextParagraph", &TLexmNavigator::ToNextWord, 9, 15},
      {"NextAtTheBreakJumpsIt", &TLexmNavigator::ToNextWord, 13, 15},
      {"NextNeverPassesTheEnd", &TLexmNavigator::ToNextWord, 17, 19},
      {"PreviousFromWordStart", &TLexmNavigator::ToPreviousWord, 8, 4},
      {"PreviousFromMidWord", &TLexmNavigator::ToPreviousWord, 6, 4},
      {"PreviousAcrossTheBreak", &TLexmNavigator::ToPreviousWord, 15, 8},
      {"PreviousToTheStart", &TLexmNavigator::ToPreviousWord, 2, 0},
      {"EndOfWord", &TLexmNavigator::ToEndOfWord, 9, 13},
      {"EndOfWordOnASeparator", &TLexmNavigator::ToEndOfWord, 3, 3},
      {"StartOfWord", &TLexmNavigator::ToStartOfWord, 11, 8},
      {"StartOfWordFromTheBlankAfter", &TLexmNavigator::ToStartOfWord, 3, 0},
  };
  for (const Case& c : cases) {
    // This navigator has no layout; the moves take their separators as an argument instead.
    TLexmNavigator n(store);
    n.SetPos(c.from);
    (n.*c.move)(kSeparators);
    EXPECT_EQ(n.GetPos(), c.to) << c.name;
  }
}

TEST(Navigator, DisplayLinesOfWrappedParagraphs) {
  TParagraphsList store;
  LoadText(store, "aaaabbbbcc\nxy");
  // Paragraph 0 wraps into three lines: [0,4) [4,8) [8,10).
  TLinesList lines;
  lines.SetPar(store.getParPointers(0));
  for (std::int32_t start : {4, 8}) {
    LineInfo more;
    more.start = start;
    more.stop = start == 4 ? 8 : 10;
    lines.Add(more);
  }
  LineInfo line = lines.GetItem(0);
  line.stop = 4;
  lines.SetItem(0, line);
  store.getParPointers(1)->firstLine = 3;
  store.LineCount = store.VisibleLineCount = 4;
  TLexmNavLayout layout;
  layout.wordWrap = true;
  TLexmNavigator nav(store, nullptr, &layout);
  struct Case {
    std::int32_t pos, parLine, lineNb, col;
  };
  // A position at a wrap boundary belongs to the lower line.
  for (const Case c : {Case{0, 0, 0, 0}, Case{4, 1, 1, 0}, Case{7, 1, 1, 3}, Case{9, 2, 2, 1}, Case{12, 0, 3, 0}}) {
    nav.SetPos(c.pos);
    EXPECT_EQ(nav.GetParLine(), c.parLine) << c.pos;
    EXPECT_EQ(nav.GetLineNb(), c.lineNb) << c.pos;
    EXPECT_EQ(nav.GetColNb(), c.col) << c.pos;
  }
  nav.SetLineNb(2);
  EXPECT_EQ(nav.GetPos(), 8);
  EXPECT_EQ(nav.GetLine(), "cc");
  nav.SetColNb(9);
  EXPECT_EQ(nav.GetPos(), 10);
  nav.setVisibleLineNumber(1);
  EXPECT_EQ(nav.GetPos(), 4);
  // A line number past the end goes to the last line, whose start is 12.
  nav.setVisibleLineNumber(40);
  EXPECT_EQ(nav.GetPos(), 12);
  // Moving forward keeps the line index in step.
  nav.SetPos(1);
  EXPECT_EQ(nav.GetParLine(), 0);
  nav.SetPos(5);
  EXPECT_EQ(nav.GetParLine(), 1);
}

TEST(Navigator, TheListForgetsCachedIndexesAndUnregistersOnDestruction) {
  TParagraphsList store;
  LoadText(store, "abc\ndef");
  TLexmNavigatorList list;
  TLexmNavigator before(store, &list);
  TLexmNavigator* freed = nullptr;
  {
    TLexmNavigator after(store, &list);
    // The callback runs when the inner scope ends and the navigator is destroyed.
    after.OnFree = [&](TLexmNavigator* nav) { freed = nav; };
    before.SetPos(1);
    after.SetPos(5);
    // Asking for the record number makes each navigator work out its place and an index that the
    // list can then drop.
    EXPECT_EQ(before.GetDynNb(), 0);
    EXPECT_EQ(after.GetDynNb(), 0);
    ASSERT_EQ(list.Items().size(), 2u);
    // Only the cached index goes; the navigator stays located in its paragraph.
    list.InvalidateNavs(2, 1);
    EXPECT_TRUE(after.IsLocated());
    EXPECT_EQ(after.GetParNb(), 1);
  }
  // The pointer is only compared with null, because the navigator it points to no longer exists.
  EXPECT_NE(freed, nullptr);
  EXPECT_EQ(list.Items(), (std::vector<TLexmNavigator*>{&before}));
}

TEST(Navigator, AssignCopiesThePosition) {
  TParagraphsList store;
  LoadText(store, "abc\ndef");
  TLexmNavigator a(store);
  TLexmNavigator b(store);
  a.SetPos(6);
  a.GetParNb();
  b.Assign(a);
  EXPECT_EQ(b.GetPos(), 6);
  EXPECT_EQ(b.GetParNb(), 1);
  EXPECT_EQ(b.GetOffset(), 1);
  // Invalidating forgets the paragraph but not the position, so paragraph 1 is found again from
  // position 6.
  b.Invalidate();
  EXPECT_FALSE(b.IsLocated());
  EXPECT_EQ(b.GetParNb(), 1);
}

TEST(Navigator, StyleAtTheNavigatorFollowsTheCodes) {
  TParagraphsList store;
  store.StaticFormat = true;
  LoadText(store, "a\x02" "b\x01" "c");
  TLexmNavigator nav(store);
  struct Case {
    std::int32_t pos;
    TLexmFontStyles style;
  };
  // A code acts on what follows it: position 1, on the bold code itself, is still plain. Codes add
  // up, so "c" is both bold and italic.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, lxfsBold}, Case{4, lxfsBold | lxfsItalic}}) {
    nav.SetPos(c.pos);
    EXPECT_EQ(nav.GetStyle(), c.style) << c.pos;
  }
  // With StaticFormat off the same bytes no longer set a style, though the navigator hasn't moved
  // from 4.
  store.StaticFormat = false;
  EXPECT_EQ(nav.GetStyle(), 0);
}

}  // namespace
