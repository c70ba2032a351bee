// Reformatting from the line of an edit, stopping where the breaks rejoin, must give the
// lines that formatting the edited paragraph from scratch gives.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FakeMeasure.h"
#include "StoreText.h"
#include "editor/document/LinesList.h"
#include "editor/format/ParagraphFormat.h"

namespace {

std::vector<LineInfo> Lines(TParagraphsList& store) {
  TLinesList list;
  list.SetPar(store.getParPointers(0));
  std::vector<LineInfo> out;
  for (std::int32_t i = 0; i < list.GetCount(); ++i) out.push_back(list.GetItem(i));
  return out;
}

std::int32_t ProportionalAdvance(unsigned char c) { return 4 + c % 9; }

std::string RandomText(std::mt19937& rng, int length) {
  static const std::string alphabet = "aaaaabcdefghij     --\t\x02";
  std::string text;
  for (int i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
  return text;
}

// Where the word holding offset at begins (words end at blanks, tabs and after hyphens).
std::int32_t WordStart(const std::string& text, std::int32_t at) {
  while (at > 0) {
    const char c = text[static_cast<std::size_t>(at) - 1];
    if (c == ' ' || c == '\t' || c == '-') break;
    --at;
  }
  return at;
}

void FormatFull(TParagraphsList& store, TLexmFormatSetup& setup, std::int32_t width) {
  FakeMeasure measure(ProportionalAdvance);
  TLexmSpaceMetrics metrics;
  TLexmReformat out;
  ReformatParP(setup, store, &measure, true, width, 0, out, true, metrics);
}

TEST(ParagraphFormatRandom, PartialReformattingEqualsFormattingFromScratch) {
  std::mt19937 rng(35);
  int tried = 0;
  int stoppedEarly = 0;
  for (int round = 0; round < 600; ++round) {
    const std::string text = RandomText(rng, 20 + static_cast<int>(rng() % 300));
    TLexmFormatSetup setup;
    setup.wordWrapChars.set('-');
    setup.tabStops = static_cast<std::int32_t>(rng() % 5);
    setup.columnWrap = rng() % 4 == 0 ? 8 + static_cast<std::int32_t>(rng() % 20) : 0;
    const std::int32_t width = 20 + static_cast<std::int32_t>(rng() % 150);
    const bool codes = rng() % 2 == 0;

    TParagraphsList edited;
    LoadText(edited, text);
    edited.StaticFormat = codes;
    FormatFull(edited, setup, width);
    const std::vector<LineInfo> before = Lines(edited);

    // One character replaced, so that offsets keep their meaning. Reformatting starts at the
    // line of the edit; an edit in a word that began on an earlier line (a word cut over
    // several lines) is the caller's to start earlier, and is not drawn here.
    const auto at = static_cast<std::int32_t>(rng() % text.size());
    std::string changed = text;
    changed[static_cast<std::size_t>(at)] = RandomText(rng, 1)[0];
    std::int32_t line = 0;
    while (line + 1 < static_cast<std::int32_t>(before.size()) && before[static_cast<std::size_t>(line) + 1].start <= at) {
      ++line;
    }
    if (WordStart(text, at) < before[static_cast<std::size_t>(line)].start ||
        WordStart(changed, at) < before[static_cast<std::size_t>(line)].start) {
      continue;
    }
    ++tried;
    std::copy(changed.begin(), changed.end(), edited.getParPointers(0)->text);
    FakeMeasure measure(ProportionalAdvance);
    TLexmSpaceMetrics metrics;
    TLexmReformat out;
    out.firstLine = line;
    ReformatParP(setup, edited, &measure, true, width, 0, out, false, metrics);

    TParagraphsList scratch;
    LoadText(scratch, changed);
    scratch.StaticFormat = codes;
    FormatFull(scratch, setup, width);

    const std::vector<LineInfo> got = Lines(edited);
    const std::vector<LineInfo> want = Lines(scratch);
    ASSERT_EQ(got.size(), want.size()) << "round " << round;
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + " line " + std::to_string(i));
      EXPECT_EQ(got[i].start, want[i].start);
      EXPECT_EQ(got[i].stop, want[i].stop);
      EXPECT_EQ(got[i].width, want[i].width);
      EXPECT_EQ(got[i].fullWidth, want[i].fullWidth);
      EXPECT_EQ(got[i].stretchBlanks, want[i].stretchBlanks);
      EXPECT_EQ(got[i].stretchFrom, want[i].stretchFrom);
      EXPECT_EQ(got[i].startStyle, want[i].startStyle);
    }
    EXPECT_EQ(out.lineCount, static_cast<std::int32_t>(want.size()));
    EXPECT_EQ(out.lineDelta, static_cast<std::int32_t>(want.size()) - static_cast<std::int32_t>(before.size()));
    EXPECT_LE(out.firstLine, line);
    if (out.lastLine + 1 < out.lineCount) ++stoppedEarly;
  }
  EXPECT_GT(tried, 300);
  EXPECT_GT(stoppedEarly, tried / 2);  // most edits reformat only up to where the breaks rejoin
}

}  // namespace
