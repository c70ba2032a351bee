#include "editor/search/TextSearch.h"

#include <gtest/gtest.h>

#include <string>

#include "StoreText.h"
#include "platform/rtl/text/CodePage.h"

namespace {

TLexmSearchSetup BlankSeparated(TlxUpperCase folding = lxuAscii) {
  TLexmSearchSetup setup;
  setup.upperCaseType = folding;
  for (const char c : std::string(" .,;()\t")) setup.separators.set(static_cast<unsigned char>(c));
  return setup;
}

struct Search {
  const char* name;
  const char* text;
  const char* find;
  bool forward;
  bool matchCase;
  bool wholeWords;
  bool fromEdge;
  std::int32_t selStart;
  bool found;
  TLexmSelection expected;
};

TEST(TextSearch, Table) {
  // Positions count each break as 2: "ab\r\ncd" puts c at 4.
  const Search cases[] = {
      {"forward from the edge", "xx cat\r\ncat", "cat", true, false, false, true, 9, true, {6, -3}},
      {"forward from the selection", "cat cat\r\ncat", "cat", true, false, false, false, 1, true, {7, -3}},
      {"backward from the edge finds the last", "cat\r\ncat cat", "cat", false, false, false, true, 0, true, {9, 3}},
      {"backward starts before the selection and may reach past it", "abcabc", "bca", false, true, false, false,
       3, true, {1, 3}},
      {"backward goes to earlier paragraphs", "dog\r\nxx", "dog", false, true, false, false, 6, true, {0, 3}},
      {"whole words refuse a part of a word", "concatenate", "cat", true, false, true, true, 0, false, {0, 0}},
      {"whole words between blanks", "the cat sat", "cat", true, false, true, true, 0, true, {7, -3}},
      {"whole words at the paragraph's edges", "x\r\ncat", "cat", true, false, true, true, 0, true, {6, -3}},
      {"a break in the text is never found", "ab\r\ncd", "b\r\nc", true, true, false, true, 0, false, {0, 0}},
      {"match case", "Cat cat", "cat", true, true, false, true, 0, true, {7, -3}},
      {"without match case", "CAT", "cat", true, false, false, true, 0, true, {3, -3}},
      {"an empty text finds nothing", "abc", "", true, false, false, true, 0, false, {0, 0}},
      {"overlapping candidates", "aaa", "aa", true, true, false, false, 1, true, {3, -2}},
  };
  for (const Search& c : cases) {
    TParagraphsList store;
    LoadText(store, c.text);
    TLexmSelection selection{c.selStart, 0};
    EXPECT_EQ(FindTextP(store, BlankSeparated(), selection, c.find, c.forward, c.matchCase, c.wholeWords,
                        c.fromEdge),
              c.found)
        << c.name;
    const TLexmSelection expected = c.found ? c.expected : TLexmSelection{c.selStart, 0};
    EXPECT_EQ(selection.start, expected.start) << c.name;
    EXPECT_EQ(selection.length, expected.length) << c.name;
  }
}

TEST(TextSearch, RepeatedSearchesWalkTheOccurrencesInBothDirections) {
  TParagraphsList store;
  LoadText(store, "ab ab\r\nab");
  TLexmSelection selection;
  std::vector<std::int32_t> starts;
  while (FindTextP(store, BlankSeparated(), selection, "ab", true, true, false, false)) {
    starts.push_back(selection.start + selection.length);
  }
  EXPECT_EQ(starts, (std::vector<std::int32_t>{0, 3, 7}));
  starts.clear();
  selection = {store.CharCount, 0};
  while (FindTextP(store, BlankSeparated(), selection, "ab", false, true, false, false)) {
    starts.push_back(selection.start);
  }
  EXPECT_EQ(starts, (std::vector<std::int32_t>{7, 3, 0}));
}

TEST(TextSearch, CodePageLettersFoldWithAnsiCaseFolding) {
  TParagraphsList store;
  LoadText(store, std::string("ПРИВЕТ мир"_ansi));
  TLexmSelection selection;
  EXPECT_FALSE(FindTextP(store, BlankSeparated(lxuAscii), selection, std::string("привет"_ansi), true, false,
                         false, true));
  EXPECT_TRUE(FindTextP(store, BlankSeparated(lxuAnsi), selection, std::string("привет"_ansi), true, false,
                        false, true));
  EXPECT_EQ(selection.start, 6);
  EXPECT_TRUE(FindTextP(store, BlankSeparated(lxuAnsi), selection, std::string("МИР"_ansi), false, false, true,
                        true));
  EXPECT_EQ(selection.start, 7);
}

}  // namespace
