/*
 * Checks that start and stop keys turn into nested context ranges, and that an edit is re-parsed
 * no further than needed. Tests add key pairs to a HighlightDoc, parse, and compare one context
 * digit per character. Several edit tests set the format flag of every paragraph after the first
 * parse; parsing a paragraph clears it, so the flags left standing show where re-parsing stopped.
 * The last tests plug in a TLexmHighlighter, which is asked for ranges where the pairs find none,
 * and re-parse a collapsed range.
 */
#include "editor/highlight/StartStopParse.h"

#include <gtest/gtest.h>

#include "HighlightFixture.h"
#include "editor/document/DynStyle.h"
#include "editor/highlight/ParAttributes.h"
#include "editor/highlight/RangeKeys.h"
#include "StoreInvariants.h"

namespace {

// Context 1 is the digit seen in the pictures, and the final false lets the range run on past
// paragraph breaks.
void AddComment(HighlightDoc& doc) { doc.pairs.AddStartStopKey("/*", "*/", 0, lxfsItalic, 1, 0, 0, 0, false); }

TEST(StartStopParse, RangesOpenAtTheirStartAndCloseAfterTheirStop) {
  HighlightDoc doc("x /* a\r\nb\r\nc */ d /**/e\r\nf");
  AddComment(doc);
  doc.ParseAll();
  EXPECT_EQ(doc.AllContexts(), (Pictures{"001111", "1", "111100011110", "0"}));
  EXPECT_EQ(doc.store.ParsedUpTo, 3);
}

// A step with nothing to parse with marks nothing parsed: keys set afterwards still apply
// to the whole text.
TEST(StartStopParse, AStepWithNothingToParseWithLeavesTheTextForKeysSetLater) {
  struct Case {
    const char* name;
    bool pairs;
    bool applyPairs;
  };
  for (const Case& c : {Case{"no pairs", false, true}, Case{"pairs not applied", true, false}}) {
    HighlightDoc doc("x /* a\r\nb */ c");
    if (c.pairs) AddComment(doc);
    doc.ctx.applyStartStopKeys = c.applyPairs;
    doc.ParseAll();
    // -1 says that not even paragraph 0 has been parsed, so the second ParseAll starts from the
    // top.
    EXPECT_EQ(doc.store.ParsedUpTo, -1) << c.name;
    EXPECT_FALSE(doc.store.getParPointers(0)->state & lxpSSDone) << c.name;
    if (!c.pairs) AddComment(doc);
    doc.ctx.applyStartStopKeys = true;
    doc.ParseAll();
    EXPECT_EQ(doc.AllContexts(), (Pictures{"001111", "111100"})) << c.name;
  }
}

TEST(StartStopParse, OpeningACommentParsesToTheEndOfTheText) {
  HighlightDoc doc("one\r\ntwo\r\nthree\r\nfour");
  AddComment(doc);
  doc.ParseAll();
  doc.MarkAllFormatted();
  doc.Edit(0, 0, "/*");
  // The text has no stop key, so the end state of every paragraph turns from plain to commented
  // and parsing cannot stop early.
  EXPECT_EQ(doc.AllContexts(), (Pictures{"11111", "111", "11111", "1111"}));
  for (std::int32_t p = 1; p < 4; ++p) EXPECT_FALSE(doc.Formatted(p)) << p;
}

TEST(StartStopParse, OpeningStopsWhereAnOldStopKeyRestoresTheOldState) {
  HighlightDoc doc("one\r\ntwo\r\nthree */ x\r\nfour\r\nfive");
  AddComment(doc);
  doc.ParseAll();
  doc.MarkAllFormatted();
  doc.Edit(0, 0, "/*");
  EXPECT_EQ(doc.AllContexts(), (Pictures{"11111", "111", "1111111100", "0000", "0000"}));
  EXPECT_FALSE(doc.Formatted(2));
  // The state after the stop key is what followed before: nothing further was parsed.
  EXPECT_TRUE(doc.Formatted(3));
  EXPECT_TRUE(doc.Formatted(4));
}

TEST(StartStopParse, ClosingACommentStopsWhereTheOldEndStateIsReachedAgain) {
  HighlightDoc doc("/* a\r\nb\r\nc */\r\nd\r\ne");
  AddComment(doc);
  doc.ParseAll();
  EXPECT_EQ(doc.AllContexts(), (Pictures{"1111", "1", "1111", "0", "0"}));
  doc.MarkAllFormatted();
  doc.Edit(7, 7, " */");  // after "b"
  EXPECT_EQ(doc.AllContexts(), (Pictures{"1111", "1111", "0000", "0", "0"}));
  EXPECT_TRUE(doc.Formatted(3));
  EXPECT_TRUE(doc.Formatted(4));
}

TEST(StartStopParse, DeletingTheStartKeyReturnsTheTextToPlain) {
  HighlightDoc doc("a /* b\r\nc\r\nd");
  AddComment(doc);
  doc.ParseAll();
  doc.Edit(2, 4, "");
  EXPECT_EQ(doc.AllContexts(), (Pictures{"0000", "0", "0"}));
}

TEST(StartStopParse, AParagraphStopWithoutStopKeyEndsAtTheBreak) {
  HighlightDoc doc("a // b\r\nc");
  doc.pairs.AddStartStopKey("//", "", 0, 0, 2, 0, 0, 0, true);
  doc.ParseAll();
  EXPECT_EQ(doc.AllContexts(), (Pictures{"002222", "0"}));
}

TEST(StartStopParse, WholeWordStartKeysNeedSeparatorsAroundThem) {
  HighlightDoc doc("xrem a\r\nrem b\r\nremark");
  doc.pairs.AddStartStopKey("rem", "", woWholeWordsOnly, 0, 3, 0, 0, 0, true);
  doc.ParseAll();
  // xrem fails on the left and remark on the right; the start of a paragraph serves as a separator
  // for "rem b".
  EXPECT_EQ(doc.AllContexts(), (Pictures{"000000", "33333", "000000"}));
}

TEST(StartStopParse, StartKeysMatchFoldedUnlessTheyMatchCase) {
  HighlightDoc doc("<A> <a>");
  doc.pairs.AddStartStopKey("<a", ">", 0, 0, 4, 0, 0, 0, false);
  doc.ParseAll();
  EXPECT_EQ(doc.Contexts(0), "4440444");
  HighlightDoc exact("<A> <a>");
  exact.pairs.AddStartStopKey("<a", ">", woMatchCase, 0, 4, 0, 0, 0, false);
  exact.ParseAll();
  EXPECT_EQ(exact.Contexts(0), "0000444");
}

TEST(StartStopParse, ThePairEarlierInTheListWinsAtTheSamePosition) {
  HighlightDoc doc("'a' \"b\"");
  doc.pairs.AddStartStopKey("'", "'", 0, 0, 5, 0, 0, 0, false);
  doc.pairs.AddStartStopKey("\"", "\"", 0, 0, 6, 0, 0, 0, false);
  doc.ParseAll();
  EXPECT_EQ(doc.Contexts(0), "5550666");
}

TEST(StartStopParse, AUserAttributeSurvivesReparsingAroundIt) {
  HighlightDoc doc("a b /* c */ d");
  AddComment(doc);
  doc.ParseAll();
  TLexmNavigator from(doc.store);
  TLexmNavigator to(doc.store);
  from.SetPos(2);
  to.SetPos(3);
  DynInfoRec user;
  user.style = kDynOwnsAttributes | lxfsBold;
  user.level = -1;
  user.context = 7;
  SetDynStyleP(doc.store, from, to, user, true, false);
  EXPECT_EQ(doc.Contexts(0), "0070111111100");
  doc.Edit(0, 1, "z");
  EXPECT_EQ(doc.Contexts(0), "0070111111100");
  // The flag, the store's note and ParsedUpTo are all set back, so that ParseAll goes over the
  // paragraph again instead of taking it as parsed.
  doc.store.getParPointers(0)->state &= static_cast<std::uint8_t>(~lxpSSDone);
  doc.store.NoteUnparsed(0);
  doc.store.ParsedUpTo = -1;
  doc.ParseAll();
  EXPECT_EQ(doc.Contexts(0), "0070111111100");
}

TEST(StartStopParse, NoRangeOpensAtTheDeepestLevel) {
  HighlightDoc doc("x /* y");
  AddComment(doc);
  DynInfoRec deep;
  deep.style = kDynOwnsAttributes | kDynNesting;
  deep.level = 15;
  deep.keys[15] = 3;  // a keyword's entry: starts may open inside it
  deep.context = 9;
  SetStartDynAttrib(doc.store.getParPointers(0), &deep, true);
  doc.ParseAll();
  EXPECT_EQ(doc.Contexts(0), "999999");
  // From level 14 the comment can open at 15, which changes the context from offset 2 on.
  deep.level = 14;
  SetStartDynAttrib(doc.store.getParPointers(0), &deep, true);
  doc.store.getParPointers(0)->state &= static_cast<std::uint8_t>(~lxpSSDone);
  doc.store.NoteUnparsed(0);
  doc.store.ParsedUpTo = -1;
  doc.ParseAll();
  EXPECT_EQ(doc.Contexts(0), "991111");
}

}  // namespace

namespace {

// An application's highlighter that makes parentheses a range of its own (entry 1).
class ParenHighlighter : public TLexmHighlighter {
 public:
  // Searches from nav up to stopNav. On a hit the record is added at the parenthesis and stopNav
  // is left just after it; on a miss stopNav does not move.
  bool FindStart(TLexmNavigator& nav, TLexmNavigator& stopNav, std::int32_t) override {
    for (std::int32_t pos = nav.GetPos(); pos < stopNav.GetPos(); ++pos) {
      nav.SetPos(pos);
      if (nav.GetText() != '(') continue;
      // Starting from the attributes in force keeps the keys of the outer levels. Plain text gives
      // level -1, so a first range gets level 0.
      DynInfoRec rec = nav.GetDynInfo();
      rec.level = static_cast<std::int8_t>(DynToLevel(rec) + 1);
      rec.style = kDynOwnsAttributes | kDynNesting;
      rec.keys[rec.level] = 1;
      rec.context = 8;
      nav.AddDyn(rec);
      stopNav.SetPos(pos + 1);
      return true;
    }
    return false;
  }
  bool FindStop(TLexmNavigator& nav, TLexmNavigator& stopNav, std::int32_t) override {
    for (std::int32_t pos = nav.GetPos(); pos < stopNav.GetPos(); ++pos) {
      nav.SetPos(pos);
      if (nav.GetText() != ')') continue;
      nav.SetPos(pos + 1);
      // The default record returns the text to plain. It goes after the parenthesis, so that ")"
      // itself still shows context 8.
      nav.AddDyn(DynInfoRec{});
      stopNav.SetPos(pos + 1);
      return true;
    }
    return false;
  }
};

TEST(StartStopParse, TheHighlighterIsAskedWhereThePairsFindNothing) {
  HighlightDoc doc("a (b) c\r\n(\r\n/* d */)");
  AddComment(doc);
  ParenHighlighter parens;
  doc.ctx.highlighter = &parens;
  doc.ParseAll();
  // Its own range closes through it; a pair may open inside it and nests one level deeper.
  EXPECT_EQ(doc.AllContexts(), (Pictures{"0088800", "8", "11111118"}));
  const DynInfoRec comment = (*GetDynArray(doc.store.getParPointers(2)))[0];
  EXPECT_EQ(comment.level, 1);
  EXPECT_EQ(comment.keys[0], 1);
  // Level 0 keeps the highlighter's own entry 1, while the first pair of the list is recorded as
  // -32768.
  EXPECT_EQ(comment.keys[1], -32768);
}

// A highlighter may make its ranges collapsible; re-parsing that drops the start record of a
// collapsed one opens it first.
TEST(StartStopParse, RemovingTheStartOfACollapsedRangeShowsItsParagraphsAgain) {
  HighlightDoc doc("a\r\n{ b\r\nc\r\nd }\r\ne");
  doc.pairs.AddStartStopKey("{", "}", 0, 0, 1, 0, 0, 0, false);
  doc.ParseAll();
  DynInfoRec& start = RecordAt(doc.store.getParPointers(1), 0);
  start.collapseState = lxdCollapsible;
  start.collapseLevel = 1;
  // Parsing has already given these paragraphs their start attributes, so the level must be set on
  // each of them as well as on the start record.
  for (std::int32_t p : {2, 3}) GetStartDynAttrib(doc.store.getParPointers(p))->collapseLevel = 1;
  TLexmNavigator inside(doc.store);
  inside.SetPos(5);
  ASSERT_TRUE(inside.Collapse());
  const auto hidden = [&] {
    std::string out;
    for (std::int32_t p = 0; p < doc.store.Count(); ++p) {
      out += (doc.store.getParPointers(p)->state & lxpHidden) ? 'h' : '.';
    }
    return out;
  };
  ASSERT_EQ(hidden(), "..hh.");

  TLexmNavigator from(doc.store);
  TLexmNavigator to(doc.store);
  PlaceAt(from, 1, 0);
  PlaceAt(to, 1, 3);
  DynInfoRec endAttr;
  // Re-parsing this paragraph drops the start record that holds the collapsed state. If the range
  // were not opened first, paragraphs 2 and 3 would stay hidden with no record left to open them
  // by.
  ApplyStartStopKeyListP(doc.ctx, from, to, endAttr);
  EXPECT_EQ(hidden(), ".....");
  EXPECT_EQ(BrokenInvariant(doc.store), "");
  EXPECT_EQ(doc.AllContexts(), (Pictures{"0", "111", "1", "111", "0"}));
}

}  // namespace
