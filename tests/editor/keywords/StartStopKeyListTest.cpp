/*
 * Checks how a list of start and stop key pairs folds its keys, tracks the longest ones and links
 * pairs that begin alike, and how it passes through ini lines. Adding a pair updates all of this
 * at once, while range options beyond the paragraph stop are set on the item afterwards. An ini
 * line holds the two keys with a bar between them, then an equals sign and the numbers.
 */
#include "editor/keywords/StartStopKeyList.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/text/CodePage.h"

namespace {

TEST(StartStopKeyList, AddingFoldsKeysAndGrowsTheLongestKeys) {
  TStartStopKeyList list;
  list.AddStartStopKey("/*", "*/", 0, 0, 1, 0, 0, 0, false);
  EXPECT_EQ(list.LongestStart(), 2);
  EXPECT_EQ(list.LongestStop(), 2);
  list.AddStartStopKey("rem", "", woWholeWordsOnly, 0, 2, 0, 0, 0, true);
  EXPECT_EQ(list.Item(1).startFolded, "REM");
  EXPECT_EQ(list.Item(1).rangeOptions, ssoParStop);
  EXPECT_FALSE(list.Prepared());
  list.AddStartStopKey("Q", "q", woMatchCase, 0, 3, 0, 0, 0, false);
  EXPECT_EQ(list.Item(2).startFolded, "Q");
  EXPECT_EQ(list.Item(2).stopFolded, "q");
}

// A paragraph stop counts as two characters even when the stop key is empty, as here.
TEST(StartStopKeyList, AParagraphStopRaisesTheLongestStopKeyToTwo) {
  TStartStopKeyList list;
  list.AddStartStopKey("'", "", 0, 0, 1, 0, 0, 0, true);
  EXPECT_EQ(list.LongestStop(), 2);
}

TEST(StartStopKeyList, APairWithTheSameStartNamesTheEarlierOne) {
  TStartStopKeyList list;
  list.AddStartStopKey("<", ">", 0, 0, 1, 0, 0, 0, false);
  list.AddStartStopKey("{", "}", 0, 0, 2, 0, 0, 0, false);
  list.AddStartStopKey("{", "]", 0, 0, 3, 0, 0, 0, false);
  list.AddStartStopKey("{", ")", woMatchCase, 0, 4, 0, 0, 0, false);
  EXPECT_EQ(list.Item(1).earlierPair, -1);
  // Start key and options both match item 1, so that index is named; the differing stop key and
  // context play no part. -1 means there is no such pair.
  EXPECT_EQ(list.Item(2).earlierPair, 1);
  EXPECT_EQ(list.Item(3).earlierPair, -1);  // other options
}

TEST(StartStopKeyList, IniLinesRoundTripWithRangeOptions) {
  TStartStopKeyList list;
  list.AddStartStopKey("/*", "*/", woWholeWordsOnly, lxfsItalic, 9, 3, 0xFF, 0x1FFFFFFF, false);
  list.AddStartStopKey("//", "", 0, 0, 10, 0, 0, 0, true);
  list.Item(1).rangeOptions = ssoParStop | ssoCollapsible;
  list.Item(1).reserved[1] = 42;
  TStringList saved;
  list.SaveToIniStrings(saved);
  EXPECT_EQ(saved.Strings(0), "/*|*/=2,2,9,3,255,536870911,0,0,0,");
  // The seventh number, 5, is ssoParStop | ssoCollapsible; reserved[0] and reserved[1] follow it.
  EXPECT_EQ(saved.Strings(1), "//|=0,0,10,0,0,0,5,0,42,");

  TStartStopKeyList again;
  again.LoadFromIniStrings(&saved);
  ASSERT_EQ(again.Count(), 2);
  TStringList resaved;
  again.SaveToIniStrings(resaved);
  EXPECT_EQ(resaved.Strings(0), saved.Strings(0));
  EXPECT_EQ(resaved.Strings(1), saved.Strings(1));
  EXPECT_EQ(again.LongestStop(), 2);
}

TEST(StartStopKeyList, ALineWithoutBarHasAnEmptyStopKey) {
  TStringList lines;
  lines.Add("--=0,0,1,0,0,0,1,");
  lines.Add("no equals sign");
  TStartStopKeyList list;
  list.LoadFromIniStrings(&lines);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0).startKey, "--");
  EXPECT_EQ(list.Item(0).stopKey, "");
  // A null list of lines changes nothing: the pair loaded before is not even cleared.
  list.LoadFromIniStrings(nullptr);
  EXPECT_EQ(list.Count(), 1);
}

TEST(StartStopKeyList, ChangingTheFoldingRefoldsTheKeys) {
  TStartStopKeyList list;
  list.AddStartStopKey(std::string("начало"_ansi), std::string("конец"_ansi), 0, 0, 1, 0, 0, 0, false);
  list.setUpperCaseType(lxuAnsi);
  EXPECT_EQ(list.Item(0).startFolded, std::string("НАЧАЛО"_ansi));
  EXPECT_EQ(list.Item(0).stopFolded, std::string("КОНЕЦ"_ansi));
}

// The limit of 32767 characters holds for either key, both in direct calls and in ini lines.
TEST(StartStopKeyList, KeysLongerThanASixteenBitLengthAreRefused) {
  TStartStopKeyList list;
  const std::string tooLong(32768, 'x');
  EXPECT_THROW(list.AddStartStopKey(tooLong, "", 0, 0, 1, 0, 0, 0, false), EConvertError);
  EXPECT_THROW(list.AddStartStopKey("a", tooLong, 0, 0, 1, 0, 0, 0, false), EConvertError);
  TStringList lines;
  lines.Add("a|" + tooLong + "=0,0,1,0,0,0,0,");
  EXPECT_THROW(list.LoadFromIniStrings(&lines), EConvertError);
  EXPECT_EQ(list.Count(), 0);
  // A refused pair leaves no trace in the longest lengths either, even when its start key alone
  // would have been accepted.
  EXPECT_EQ(list.LongestStop(), 0);
}

}  // namespace
