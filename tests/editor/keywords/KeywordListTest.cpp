/*
 * Checks that a keyword list keeps its derived data, the folded keywords and the longest length,
 * in step with its entries, whether these come from single calls, ini lines or another list.
 * Folding depends on the list's folding type and on each entry's match-case option, and it is put
 * off while an update is open. Loading ini lines replaces the entries, and a line that cannot be
 * read raises but keeps those before it. Each test builds its own lists, so the order of the tests
 * does not matter.
 */
#include "editor/keywords/KeywordList.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/text/CodePage.h"

namespace {

TStringList Lines(std::initializer_list<const char*> lines) {
  TStringList list;
  for (const char* line : lines) list.Add(line);
  return list;
}

TEST(KeywordList, InsertGivesDefaultsAndEveryChangeRefolds) {
  TKeywordList list;
  list.setUpperCaseType(lxuAscii);
  list.Insert(0, "while");
  EXPECT_EQ(list.GetCount(), 1);
  const TKeywordInfo info = list.getKeyInfo(0);
  EXPECT_EQ(info.options, 0);
  EXPECT_EQ(info.background, 0x1FFFFFFF);
  EXPECT_EQ(info.foreground, 0x1FFFFFFF);
  EXPECT_EQ(list.getKeyList()[0].folded, "WHILE");
  EXPECT_FALSE(list.AllMatchCase());
  list.AddKeyWord("Return", woMatchCase, lxfsBold, 7, 1, 2, 3);
  EXPECT_EQ(list.getKeyList()[1].folded, "Return");
  EXPECT_EQ(list.LongestKeyword(), 6);
  list.Delete(0);
  // Deleting "while" leaves only "Return", which has woMatchCase, so the answer changes.
  EXPECT_TRUE(list.AllMatchCase());
  EXPECT_THROW(list.Delete(5), EListError);
}

// Between BeginUpdate and EndUpdate the derived values are stale: the list already holds "abc",
// yet the longest length is still 0.
TEST(KeywordList, FoldingWaitsForTheEndOfAnUpdate) {
  TKeywordList list;
  list.BeginUpdate();
  list.Add("abc");
  EXPECT_EQ(list.LongestKeyword(), 0);
  list.EndUpdate();
  EXPECT_EQ(list.LongestKeyword(), 3);
  EXPECT_EQ(list.getKeyList()[0].folded, "ABC");
}

TEST(KeywordList, ChangingTheFoldingToAnsiRefoldsCodePageLetters) {
  TKeywordList list;
  list.Add(std::string("печать"_ansi));
  EXPECT_EQ(list.getKeyList()[0].folded, std::string("печать"_ansi));
  list.setUpperCaseType(lxuAnsi);
  EXPECT_EQ(list.getKeyList()[0].folded, std::string("ПЕЧАТЬ"_ansi));
}

TEST(KeywordList, IniLinesRoundTripWithAttributesAndReservedValues) {
  TKeywordList list;
  list.AddKeyWord("int", woWholeWordsOnly, lxfsBold, 5, -2, 0x00FF00, 0x1FFFFFFF);
  // Loading clears the list first, so "int" is missing from the saved lines.
  list.LoadFromIniStrings(Lines({"for=3,1,9,4,255,-1,11,12,"}));
  list.AddKeyWord(std::string("ключ"_ansi), 0, 0, 0, 0, 0, 0);
  TStringList saved;
  list.SaveToIniStrings(saved);
  ASSERT_EQ(saved.Count(), 2);
  EXPECT_EQ(saved.Strings(0), "for=3,1,9,4,255,-1,11,12,");
  // Eight numbers are written even when all are 0: the six attributes, then reserved[0] and
  // reserved[1], each with a comma after it.
  EXPECT_EQ(saved.Strings(1), std::string("ключ"_ansi) + "=0,0,0,0,0,0,0,0,");

  TKeywordList again;
  again.LoadFromIniStrings(saved);
  ASSERT_EQ(again.GetCount(), 2);
  EXPECT_EQ(again.Get(0), "for");
  EXPECT_EQ(again.getKeyList()[0].reserved[0], 11);
  EXPECT_EQ(again.getKeyList()[0].reserved[1], 12);
  EXPECT_EQ(again.getKeyInfo(0).cursor, 4);
  EXPECT_EQ(again.getKeyInfo(0).foreground, -1);
  EXPECT_EQ(again.Get(1), std::string("ключ"_ansi));
}

TEST(KeywordList, LinesWithoutEqualsAreSkippedAndReservedValuesAreOptional) {
  TKeywordList list;
  list.LoadFromIniStrings(Lines({"; a comment", "do=1,0,0,0,0,0"}));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.getKeyInfo(0).options, woMatchCase);
  EXPECT_EQ(list.getKeyList()[0].reserved[0], 0);
}

TEST(KeywordList, AMalformedNumberEndsTheLoadKeepingWhatWasRead) {
  TKeywordList list;
  EXPECT_THROW(list.LoadFromIniStrings(Lines({"if=0,0,0,0,0,0,", "else=0,x,0,0,0,0,", "end=0,0,0,0,0,0,"})),
               EConvertError);
  ASSERT_EQ(list.GetCount(), 1);
  // The folded form is there although the load raised, so the update was ended on the way out.
  // "end" was never reached.
  EXPECT_EQ(list.getKeyList()[0].folded, "IF");
  EXPECT_THROW(list.LoadFromIniStrings(Lines({"short=1,2"})), EConvertError);
}

TEST(KeywordList, AKeywordLongerThanASixteenBitLengthIsRefusedAsABadNumber) {
  TKeywordList list;
  const std::string longest(32767, 'k');
  EXPECT_NO_THROW(list.Add(longest));
  EXPECT_THROW(list.Add(longest + "k"), EConvertError);
  EXPECT_THROW(list.AddKeyWord(longest + "k", 0, 0, 1, 0, 0, 0), EConvertError);
  // The temporary string behind c_str() lives until the whole expression ends, so the pointer
  // stays valid throughout the load.
  EXPECT_THROW(list.LoadFromIniStrings(Lines({(longest + "k=0,0,0,0,0,0,").c_str()})), EConvertError);
  // The 32767-character keyword accepted above is gone too, because the load cleared the list
  // before refusing its line.
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(KeywordList, AssignCopiesEveryField) {
  TKeywordList source;
  source.LoadFromIniStrings(Lines({"x=2,1,3,4,5,6,7,8,"}));
  source.setUpperCaseType(lxuAnsi);
  TKeywordList copy;
  copy.Assign(source);
  TStringList a;
  TStringList b;
  source.SaveToIniStrings(a);
  copy.SaveToIniStrings(b);
  EXPECT_EQ(a.Strings(0), b.Strings(0));
  EXPECT_EQ(copy.getKeyList()[0].folded, "X");
}

}  // namespace
