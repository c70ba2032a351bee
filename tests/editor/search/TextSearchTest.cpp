#include "editor/search/TextSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A long paragraph is folded a window at a time, the windows doubling from the start offset
// away; every find must give what one look at the whole paragraph gives: occurrences that
// straddle a window's edge, whole-word checks against characters in the next window or the one
// before, in both directions. The reference tries every candidate in turn on the folded text.
TEST(TextSearch, WindowEdgesFindWhatTheWholeParagraphGives) {
  const std::string needle = "Cat";
  const std::int32_t n = static_cast<std::int32_t>(needle.size());
  // Windows start at the start offset and double: from offsets near multiples of the first
  // window, their edges fall near other multiples, in both directions. Near each multiple
  // stand, in a line of x: an occurrence glued to the next, which a word check refuses only
  // for the character after it, the next one, refused only for the one before it, and a whole
  // word, so that the starts around it put every one of them across a window's edge.
  std::string text(5 * kFirstSearchWindow, 'x');
  const auto length = static_cast<std::int32_t>(text.size());
  std::vector<std::int32_t> edges;
  for (std::int32_t edge = kFirstSearchWindow; edge < length; edge += kFirstSearchWindow) {
    edges.push_back(edge);
    text.replace(static_cast<std::size_t>(edge - 5), 12, " catCat CAT.");
  }
  TParagraphsList store;
  LoadText(store, text);
  const TLexmSearchSetup setup = BlankSeparated();
  auto whole = [&](const std::string& hay, std::int32_t at) {
    auto separator = [&](std::int32_t i) {
      return setup.separators.test(static_cast<unsigned char>(hay[static_cast<std::size_t>(i)]));
    };
    return (at == 0 || separator(at - 1)) && (at + n == length || separator(at + n));
  };
  std::vector<std::int32_t> starts{0, 1, length - 1, length};
  for (const std::int32_t edge : edges) {
    for (std::int32_t d = -9; d <= 9; ++d) starts.push_back(edge + d);
  }
  for (const bool matchCase : {false, true}) {
    const std::string hay = matchCase ? text : lxFolded(text, lxuAscii);
    const std::string sought = matchCase ? needle : lxFolded(needle, lxuAscii);
    for (const bool wholeWords : {false, true}) {
      auto matches = [&](std::int32_t at) {
        return hay.compare(static_cast<std::size_t>(at), sought.size(), sought) == 0 && (!wholeWords || whole(hay, at));
      };
      for (const std::int32_t start : starts) {
        SCOPED_TRACE(testing::Message() << "from " << start << " match case " << matchCase << " whole words "
                                        << wholeWords);
        std::int32_t forward = -1;
        for (std::int32_t at = start; at + n <= length && forward < 0; ++at) forward = matches(at) ? at : -1;
        std::int32_t backward = -1;
        for (std::int32_t at = std::min(start - 1, length - n); at >= 0 && backward < 0; --at) {
          backward = matches(at) ? at : -1;
        }
        TLexmSelection selection{start, 0};
        ASSERT_EQ(FindTextP(store, setup, selection, needle, true, matchCase, wholeWords, false), forward >= 0);
        if (forward >= 0) {
          EXPECT_EQ(selection.start + selection.length, forward);
        }
        selection = {start, 0};
        ASSERT_EQ(FindTextP(store, setup, selection, needle, false, matchCase, wholeWords, false), backward >= 0);
        if (backward >= 0) {
          EXPECT_EQ(selection.start, backward);
        }
      }
    }
  }
}

}  // namespace
