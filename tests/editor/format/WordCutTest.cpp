// Breaking lines of blanks and words, long ones cut, must give the breaks of a plain greedy
// wrap that measures any span from running sums of the advances.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "FakeMeasure.h"
#include "StoreText.h"
#include "editor/document/LinesList.h"
#include "editor/format/ParagraphFormat.h"

namespace {

using Breaks = std::vector<std::pair<std::int32_t, std::int32_t>>;

std::int32_t VariedAdvance(unsigned char c) { return 3 + c % 7; }

Breaks FormattedBreaks(const std::string& text, std::int32_t width, bool hyphenWraps) {
  TParagraphsList store;
  LoadText(store, text);
  TLexmFormatSetup setup;
  if (hyphenWraps) setup.wordWrapChars.set('-');
  FakeMeasure measure(VariedAdvance);
  TLexmSpaceMetrics metrics;
  TLexmReformat out;
  ReformatParP(setup, store, &measure, true, width, 0, out, true, metrics);
  TLinesList list;
  list.SetPar(store.getParPointers(0));
  Breaks breaks;
  for (std::int32_t i = 0; i < list.GetCount(); ++i) breaks.emplace_back(list.GetItem(i).start, list.GetItem(i).stop);
  return breaks;
}

// Greedy: blanks hang on the line they follow, a word that does not fit starts a new line,
// and a word wider than a line is cut before the character that passes the width (keeping
// at least one character per line).
Breaks ReferenceBreaks(const std::string& text, std::int32_t width, bool hyphenWraps) {
  const auto n = static_cast<std::int32_t>(text.size());
  std::vector<std::int32_t> sum(text.size() + 1, 0);
  for (std::int32_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + VariedAdvance(static_cast<unsigned char>(text[i]));
  auto span = [&](std::int32_t a, std::int32_t b) { return sum[b] - sum[a]; };
  Breaks breaks;
  std::int32_t lineStart = 0;
  std::int32_t used = 0;
  auto close = [&](std::int32_t stop) {
    breaks.emplace_back(lineStart, stop);
    lineStart = stop;
    used = 0;
  };
  std::int32_t pos = 0;
  for (;;) {
    for (; pos < n && text[pos] == ' '; ++pos) used += span(pos, pos + 1);
    if (pos >= n) {
      if (pos > lineStart || breaks.empty()) close(pos);
      return breaks;
    }
    std::int32_t from = pos;
    while (pos < n && text[pos] != ' ') {
      const char c = text[pos++];
      if (hyphenWraps && c == '-') break;
    }
    while (used + span(from, pos) > width) {
      if (from == lineStart) {
        std::int32_t cut = from + 1;
        while (cut < pos && span(from, cut + 1) <= width) ++cut;
        from = cut;
      }
      close(from);
    }
    used += span(from, pos);
  }
}

struct CutCase {
  const char* name;
  std::string text;
  std::int32_t width;
  bool hyphenWraps;
};

TEST(WordCut, BreaksEqualAPlainGreedyWrap) {
  std::mt19937 rng(55);
  std::string mixed;
  for (int i = 0; i < 3000; ++i) mixed += "abcdefgh  -"[rng() % 11];
  std::string huge(200000, 'x');
  for (std::size_t i = 0; i < huge.size(); ++i) huge[i] = static_cast<char>('a' + rng() % 26);
  const CutCase cases[] = {
      {"empty", "", 50, false},
      {"one character wider than the line", "m", 1, false},
      {"every character on its own line", "abcdef", 1, false},
      {"a word cut into lines that end exactly at the width", std::string(40, 'c'), (3 + 'c' % 7) * 8, false},
      {"a long word after short ones", "ab cd " + std::string(500, 'q') + " ef", 60, false},
      {"blanks before a long word hang", "ab      " + std::string(300, 'z'), 45, false},
      {"a long word broken after hyphens and cut", std::string(90, 'k') + "-" + std::string(70, 'k'), 80, true},
      {"random words, blanks and hyphens", mixed, 97, true},
      {"one word of 200 000 characters", huge, 800, false},
      {"one word of 200 000 characters on narrow lines", huge, 9, false},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(FormattedBreaks(c.text, c.width, c.hyphenWraps), ReferenceBreaks(c.text, c.width, c.hyphenWraps))
        << c.name;
  }
}

}  // namespace
