/*
 * Checks which characters the keyword pass marks and what records it leaves. Tests fill a
 * HighlightDoc with keywords, run MarkKeywords over the whole text, and compare strings of one
 * context digit per character, or the records themselves. Ranges from start and stop keys must be
 * parsed before the pass, because their records tell it where keywords are not wanted.
 */
#include "editor/highlight/KeywordPass.h"

#include <gtest/gtest.h>

#include "HighlightFixture.h"

namespace {

void MarkKeywords(HighlightDoc& doc) {
  TLexmNavigator start(doc.store);
  TLexmNavigator stop(doc.store);
  stop.SetPos(doc.store.CharCount);
  ApplyKeywordsListP(doc.ctx, start, stop);
}

TEST(KeywordPass, TheKeywordEarlierInTheListTakesASharedPrefix) {
  HighlightDoc shortFirst("integer int");
  shortFirst.keywords.AddKeyWord("int", 0, lxfsBold, 1, 0, 0, 0);
  shortFirst.keywords.AddKeyWord("integer", 0, lxfsBold, 2, 0, 0, 0);
  MarkKeywords(shortFirst);
  // With no whole-word option, int also matches inside integer and leaves eger plain.
  EXPECT_EQ(shortFirst.Contexts(0), "11100000111");

  HighlightDoc longFirst("integer int");
  longFirst.keywords.AddKeyWord("integer", 0, lxfsBold, 2, 0, 0, 0);
  longFirst.keywords.AddKeyWord("int", 0, lxfsBold, 1, 0, 0, 0);
  MarkKeywords(longFirst);
  EXPECT_EQ(longFirst.Contexts(0), "22222220111");
}

TEST(KeywordPass, AKeywordOfContextZeroIsSkipped) {
  HighlightDoc doc("if x");
  doc.keywords.AddKeyWord("if", 0, lxfsBold, 0, 0, 0, 0);
  MarkKeywords(doc);
  EXPECT_EQ(GetDynCount(doc.store.getParPointers(0)), 0);
}

TEST(KeywordPass, WholeWordsAndCaseFolding) {
  HighlightDoc doc("For forma (FOR) fOr");
  doc.ctx.upperCaseType = lxuAscii;
  doc.keywords.AddKeyWord("for", woWholeWordsOnly, lxfsBold, 3, 0, 0, 0);
  MarkKeywords(doc);
  // forma is refused because a letter follows its first three; the parentheses are separators, so
  // FOR between them is marked.
  EXPECT_EQ(doc.Contexts(0), "3330000000033300333");
  HighlightDoc exact("For for");
  exact.keywords.AddKeyWord("for", woMatchCase, lxfsBold, 3, 0, 0, 0);
  MarkKeywords(exact);
  EXPECT_EQ(exact.Contexts(0), "0000333");
}

TEST(KeywordPass, KeywordsStayOutOfRangesWithAContextButNotOfRangesWithout) {
  HighlightDoc doc("int /* int */ 'int'");
  doc.pairs.AddStartStopKey("/*", "*/", 0, 0, 1, 0, 0, 0, false);
  doc.pairs.AddStartStopKey("'", "'", 0, 0, 0, 0, 0, 0, false);  // a range of context 0
  doc.keywords.AddKeyWord("int", 0, lxfsBold, 4, 0, 0, 0);
  doc.ParseAll();
  MarkKeywords(doc);
  EXPECT_EQ(doc.Contexts(0), "4440111111111004440");
}

TEST(KeywordPass, MarkingTwiceChangesNothing) {
  HighlightDoc doc("do do\r\ndo");
  doc.keywords.AddKeyWord("do", woWholeWordsOnly, lxfsBold, 2, 0, 0, 0);
  MarkKeywords(doc);
  MarkKeywords(doc);
  EXPECT_EQ(doc.AllContexts(), (Pictures{"22022", "22"}));
  // Each of the two words has one record where it starts and one after its end; the second pass
  // adds none.
  EXPECT_EQ(GetDynCount(doc.store.getParPointers(0)), 4);
}

TEST(KeywordPass, AKeywordRecordNamesItsEntryAndLevel) {
  HighlightDoc doc("x while");
  doc.keywords.AddKeyWord("if", 0, 0, 1, 0, 0, 0);
  doc.keywords.AddKeyWord("while", 0, lxfsBold, 5, 3, 0x112233, 0x445566);
  MarkKeywords(doc);
  const DynInfoRec& rec = (*GetDynArray(doc.store.getParPointers(0)))[0];
  EXPECT_EQ(rec.offset, 2);
  EXPECT_EQ(rec.level, 0);
  // Entries count from 0. The first keyword does not occur in the text and is there so that the
  // expected number is not 0.
  EXPECT_EQ(rec.keys[0], 1);
  EXPECT_EQ(rec.style, kDynOwnsAttributes | kDynNesting | lxfsBold);
  EXPECT_EQ(rec.startLength, 5);
  EXPECT_EQ(rec.cursor, 3);
  EXPECT_EQ(rec.foreground, 0x445566);
}

}  // namespace
