// The stored properties of the keyword and start/stop key lists, through the platform's
// property reader and writer.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/keywords/KeywordList.h"
#include "editor/keywords/StartStopKeyList.h"
#include "platform/rtl/objects/Filer.h"
#include "platform/rtl/text/CodePage.h"

namespace {

// Both directions go through the list's DefineProperties, so this and Load exercise the same
// property names and callbacks. The stream comes back rewound, ready to be read from its first
// byte.
template <class List>
TMemoryStream Stored(List& list) {
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteProperties([&](TFiler& filer) { list.DefineProperties(filer); });
  stream.SetPosition(0);
  return stream;
}

// A stream holding one property whose value the caller writes.
TMemoryStream Property(const std::string& name, const TWriterProc& value) {
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteStr(name);
  value(writer);
  // This end mark closes the set of properties, not the value. A value that is itself a list needs
  // its own WriteListEnd before it.
  writer.WriteListEnd();
  stream.SetPosition(0);
  return stream;
}

// Reading starts at the stream's current position, so the stream must be rewound first, as the
// helpers here do. An EReadError raised while reading passes through to the test.
template <class List>
void Load(List& list, TMemoryStream& stream) {
  TReader reader(stream);
  reader.ReadProperties([&](TFiler& filer) { list.DefineProperties(filer); });
}

// The integers go out one after another with no count in front, so a reader has to work out from
// the options and from the next value's type how many belong to an entry.
void WriteInts(TWriter& w, std::initializer_list<std::int32_t> values) {
  for (const std::int32_t v : values) w.WriteInteger(v);
}

// Covers just the attributes both kinds of list share. Keys, folded forms and reserved values lie
// outside TKeywordInfo, so each test compares those itself.
void ExpectSameInfo(const TKeywordInfo& a, const TKeywordInfo& b) {
  EXPECT_EQ(b.options, a.options);
  EXPECT_EQ(b.style, a.style);
  EXPECT_EQ(b.context, a.context);
  EXPECT_EQ(b.cursor, a.cursor);
  EXPECT_EQ(b.background, a.background);
  EXPECT_EQ(b.foreground, a.foreground);
}

// The first cut bytes of a stored form.
TMemoryStream Prefix(TMemoryStream& whole, std::int32_t cut) {
  TMemoryStream part;
  // The same whole stream serves many cuts, and each copy moves its position, so it is rewound
  // every time. A cut of 0 skips the copy and gives an empty stream.
  whole.SetPosition(0);
  if (cut > 0) part.CopyFrom(whole, cut);
  part.SetPosition(0);
  return part;
}

TEST(KeywordListStoredForm, RoundTripsEveryFieldAndRefolds) {
  TKeywordList list;
  // AddKeyWord has no parameters for reserved values, so this entry comes from an ini line, whose
  // last two numbers, 11 and -12, become reserved[0] and reserved[1].
  list.LoadFromIniStrings([] {
    TStringList lines;
    lines.Add("for=3,1,9,4,255,-1,11,-12,");
    return lines;
  }());
  // 70000 does not fit in 16 bits and -3 is negative, so the stored integers have to keep both
  // width and sign.
  list.AddKeyWord("while", woWholeWordsOnly | woStartPar, lxfsBold, 70000, -3, 0x00FF00, 0x1FFFFFFF);
  list.AddKeyWord(std::string("ключ"_ansi), woMatchCase, 0, 1, 0, -1, 0);
  TMemoryStream stream = Stored(list);
  TKeywordList loaded;
  // The source keeps its default folding, which also changes ASCII letters alone, so the folded
  // forms of the two lists can be compared directly.
  loaded.setUpperCaseType(lxuAscii);
  // The equal counts below hold only if loading replaces this entry instead of adding to it.
  loaded.Add("old");
  Load(loaded, stream);
  ASSERT_EQ(loaded.GetCount(), list.GetCount());
  for (std::int32_t i = 0; i < list.GetCount(); ++i) {
    const TKeyInfoLen& a = list.getKeyList()[static_cast<std::size_t>(i)];
    const TKeyInfoLen& b = loaded.getKeyList()[static_cast<std::size_t>(i)];
    EXPECT_EQ(b.keyword, a.keyword);
    EXPECT_EQ(b.folded, a.folded);
    ExpectSameInfo(a.info, b.info);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(b.reserved[r], a.reserved[r]) << i;
  }
  // Checked against the literal as well, since the loop would also pass if both lists had lost the
  // value.
  EXPECT_EQ(loaded.getKeyList()[0].reserved[1], -12);
  EXPECT_EQ(loaded.LongestKeyword(), 5);
}

// Clearing belongs to reading the property, and an empty list writes no property. Loading the
// stored form of an empty list therefore leaves the target's old entries in place.
TEST(KeywordListStoredForm, AnEmptyListStoresNothingAndLoadingWithoutTheProperty) {
  TKeywordList empty;
  TMemoryStream stream = Stored(empty);
  EXPECT_EQ(stream.Size(), 1);  // the end of the properties alone
  TKeywordList list;
  list.Add("kept");
  Load(list, stream);
  EXPECT_EQ(list.GetCount(), 1);
}

// Bit 7 of the options (0x80) announces three reserved values. Without it, the value after the six
// attributes decides: an integer starts two reserved values, while a string or the list's end
// means there are none. The third reserved value is then 0.
TEST(KeywordListStoredForm, OlderFormsCarryTwoReservedValuesOrNone) {
  TMemoryStream stream = Property("Strings", [](TWriter& w) {
    w.WriteListBegin();
    w.WriteString("two");  // options without bit 7, two reserved values
    WriteInts(w, {woMatchCase, lxfsItalic, 5, 1, 2, 3, 41, 42});
    // A keyword may also be stored as a wide string; after loading it is held in the code page,
    // and folded like the others.
    w.WriteWideString(u"Жук");  // none, another keyword follows
    WriteInts(w, {0, 0, 6, 0, 0, 0});
    w.WriteString("last");  // none, the list ends
    WriteInts(w, {woWholeWordsOnly, 0, 7, 0, 0, 0});
    w.WriteListEnd();
  });
  TKeywordList list;
  list.setUpperCaseType(lxuAnsi);
  Load(list, stream);
  ASSERT_EQ(list.GetCount(), 3);
  const auto& entries = list.getKeyList();
  EXPECT_EQ(entries[0].info.options, woMatchCase);
  EXPECT_EQ(entries[0].reserved[0], 41);
  EXPECT_EQ(entries[0].reserved[1], 42);
  EXPECT_EQ(entries[0].reserved[2], 0);
  EXPECT_EQ(entries[1].keyword, std::string("Жук"_ansi));
  EXPECT_EQ(entries[1].folded, std::string("ЖУК"_ansi));
  EXPECT_EQ(entries[1].info.context, 6);
  EXPECT_EQ(entries[2].info.options, woWholeWordsOnly);
  EXPECT_EQ(entries[2].reserved[0], 0);
}

TEST(KeywordListStoredForm, AWrongValueOrACutStreamRaisesAfterClearing) {
  TMemoryStream wrong = Property("Strings", [](TWriter& w) {
    w.WriteListBegin();
    w.WriteString("good");
    // With 0x80 set, exactly three reserved values are due, so 21, 22 and 23 belong to "good" and
    // the 5 after them can only stand where the next keyword should.
    WriteInts(w, {0x80, 0, 1, 0, 0, 0, 21, 22, 23});
    w.WriteInteger(5);  // where a keyword belongs
    w.WriteListEnd();
  });
  TKeywordList list;
  list.Add("before");
  EXPECT_THROW(Load(list, wrong), EReadError);
  ASSERT_EQ(list.GetCount(), 1);  // cleared, then what was read before the fault
  EXPECT_EQ(list.Get(0), "good");
  EXPECT_EQ(list.getKeyList()[0].folded, "GOOD");  // the update still ended
  EXPECT_EQ(list.getKeyList()[0].reserved[2], 23);

  TKeywordList source;
  source.AddKeyWord("alpha", 0, 0, 1, 0, 0, 0);
  source.AddKeyWord("beta", 0, 0, 2, 0, 0, 0);
  TMemoryStream whole = Stored(source);
  // Tries each proper prefix, from no bytes to one byte short. A fresh target is used each time;
  // how many entries it holds depends on the cut, so only the upper bound of two is checked.
  for (std::int32_t cut = 0; cut < whole.Size(); ++cut) {
    TMemoryStream part = Prefix(whole, cut);
    TKeywordList target;
    EXPECT_THROW(Load(target, part), EReadError) << cut;
    EXPECT_LE(target.GetCount(), 2);
  }
}

TEST(StartStopKeyListStoredForm, RoundTripsRangeOptionsAndReservedValues) {
  TStartStopKeyList list;
  list.AddStartStopKey("/*", "*/", woWholeWordsOnly, lxfsItalic, 3, 2, 0x808080, 0x1FFFFFFF, false);
  list.AddStartStopKey(std::string("рем"_ansi), "", 0, 0, 4, 0, 0, 0, true);
  // Shares start key and options with the first pair, so its earlierPair is 0, and that link must
  // be the same after loading.
  list.AddStartStopKey("/*", "**/", woWholeWordsOnly, 0, 5, 0, 0, 0, false);
  // AddStartStopKey takes only the paragraph-stop boolean, so the other range options and the
  // reserved values are set on the item afterwards.
  list.Item(1).rangeOptions = ssoParStop | ssoCollapsible;
  list.Item(1).reserved[0] = 100000;
  list.Item(1).reserved[1] = -1;
  // reserved[2] shares one stored integer with the range options, which take its low four bits.
  // Here that is -5 * 16 + 5 = -75, and reading must bring back both the sign and the flags.
  list.Item(1).reserved[2] = -5;
  list.Item(2).rangeOptions = ssoDelStop;
  list.Item(2).reserved[2] = 0x0123456;
  TMemoryStream stream = Stored(list);
  TStartStopKeyList loaded;
  loaded.AddStartStopKey("gone", "", 0, 0, 1, 0, 0, 0, false);
  Load(loaded, stream);
  ASSERT_EQ(loaded.Count(), 3);
  for (std::int32_t i = 0; i < 3; ++i) {
    const StartStopInfo& a = list.Item(i);
    const StartStopInfo& b = loaded.Item(i);
    EXPECT_EQ(b.startKey, a.startKey);
    EXPECT_EQ(b.stopKey, a.stopKey);
    EXPECT_EQ(b.startFolded, a.startFolded);
    ExpectSameInfo(a.info, b.info);
    EXPECT_EQ(b.rangeOptions, a.rangeOptions) << i;
    EXPECT_EQ(b.earlierPair, a.earlierPair);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(b.reserved[r], a.reserved[r]) << i;
  }
  EXPECT_EQ(loaded.LongestStop(), 3);
  EXPECT_FALSE(loaded.Prepared());
}

// Without bit 7 there is no flags word, so the boolean alone decides the range options. Whether a
// boolean or an integer follows the six attributes tells if two reserved values come first.
TEST(StartStopKeyListStoredForm, OlderFormsAddThePairFromTheBoolean) {
  TMemoryStream stream = Property("Keys", [](TWriter& w) {
    w.WriteListBegin();
    w.WriteString("//");  // no reserved values at all
    w.WriteString("");
    WriteInts(w, {0, 0, 1, 0, 0, 0});
    w.WriteBoolean(true);
    w.WriteWideString(u"\u00AB");  // two reserved values before the boolean
    w.WriteWideString(u"\u00BB");
    WriteInts(w, {woMatchCase, 0, 2, 0, 0, 0, 7, 8});
    w.WriteBoolean(true);
    w.WriteListEnd();
  });
  TStartStopKeyList list;
  Load(list, stream);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0).rangeOptions, ssoParStop);
  EXPECT_EQ(list.Item(0).reserved[0], 0);
  EXPECT_EQ(list.Item(1).startKey, "\xAB");
  EXPECT_EQ(list.Item(1).stopKey, "\xBB");
  EXPECT_EQ(list.Item(1).reserved[0], 7);
  EXPECT_EQ(list.Item(1).reserved[1], 8);
  EXPECT_EQ(list.Item(1).rangeOptions, ssoParStop);
  // The stop keys have 0 and 1 characters, but a paragraph stop raises the longest length to 2.
  EXPECT_EQ(list.LongestStop(), 2);
}

TEST(StartStopKeyListStoredForm, TheBooleanForcesParagraphStopOverTheFlagsWord) {
  TMemoryStream stream = Property("Keys", [](TWriter& w) {
    w.WriteListBegin();
    w.WriteString("'");
    w.WriteString("'");
    WriteInts(w, {0x80, 0, 1, 0, 0, 0});
    w.WriteBoolean(true);
    // After the boolean come reserved[0], reserved[1] and the packed word: 3 << 4 gives
    // reserved[2] = 3, and the low bits hold ssoCollapsible alone. ssoParStop in the result can
    // thus come only from the boolean.
    WriteInts(w, {0, 0, ssoCollapsible | (3 << 4)});
    w.WriteListEnd();
  });
  TStartStopKeyList list;
  Load(list, stream);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0).rangeOptions, ssoParStop | ssoCollapsible);
  EXPECT_EQ(list.Item(0).reserved[2], 3);
}

TEST(StartStopKeyListStoredForm, AWrongValueOrACutStreamRaisesAfterClearing) {
  TMemoryStream wrong = Property("Keys", [](TWriter& w) {
    w.WriteListBegin();
    w.WriteString("<");
    w.WriteString(">");
    WriteInts(w, {0, 0, 1, 0, 0, 0});
    w.WriteBoolean(false);
    w.WriteString("[");
    w.WriteString("]");
    WriteInts(w, {0, 0, 1, 0, 0, 0});
    // A pair joins the list only once its boolean has been read, so "[" with its stop key is
    // dropped and the complete "<" pair before it stays.
    w.WriteString("where the boolean belongs");
    w.WriteListEnd();
  });
  TStartStopKeyList list;
  list.AddStartStopKey("gone", "", 0, 0, 1, 0, 0, 0, false);
  EXPECT_THROW(Load(list, wrong), EReadError);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0).startKey, "<");

  TStartStopKeyList source;
  source.AddStartStopKey("<", ">", 0, 0, 1, 0, 0, 0, false);
  TMemoryStream whole = Stored(source);
  for (std::int32_t cut = 0; cut < whole.Size(); ++cut) {
    TMemoryStream part = Prefix(whole, cut);
    TStartStopKeyList target;
    EXPECT_THROW(Load(target, part), EReadError) << cut;
    EXPECT_LE(target.Count(), 1);  // the pair stays when only the list's end is cut
  }
}

}  // namespace
