/*
 * Checks how ReformatParP breaks one paragraph into display lines, with a fake text measure whose
 * widths can be worked out by hand. Tests load text into a store, prepare a TLexmFormatSetup and
 * run Format, which leaves the lines in the paragraph and returns the change in line count. Lines
 * and Broken read the stored lines back for comparison. Expected widths count 10 pixels for a
 * plain character and 12 for a bold one.
 */
#include "editor/format/ParagraphFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeMeasure.h"
#include "StoreText.h"
#include "editor/document/LinesList.h"
#include "editor/highlight/HighlightContext.h"

namespace {

std::vector<LineInfo> Lines(TParagraphsList& store, std::int32_t p) {
  TLinesList list;
  list.SetPar(store.getParPointers(p));
  std::vector<LineInfo> out;
  for (std::int32_t i = 0; i < list.GetCount(); ++i) out.push_back(list.GetItem(i));
  return out;
}

// The paragraph's display lines as its text with "|" between lines.
std::string Broken(TParagraphsList& store, std::int32_t p = 0) {
  // start and stop are offsets into the paragraph's text with stop exclusive, so blanks that hang
  // past the width still show before the bar.
  const std::string text = ParText(store, p);
  std::string out;
  for (const LineInfo& line : Lines(store, p)) {
    if (!out.empty()) out += '|';
    out += text.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.stop - line.start));
  }
  return out;
}

TLexmReformat Format(TParagraphsList& store, TLexmFormatSetup& setup, std::int32_t width,
                     TLexmTextMeasure* measure, std::int32_t p = 0) {
  TLexmSpaceMetrics metrics;
  TLexmReformat out;
  ReformatParP(setup, store, measure, true, width, p, out, true, metrics);
  return out;
}

struct WrapCase {
  const char* name;
  const char* text;
  std::int32_t width;
  std::int32_t columnWrap;
  const char* wrapChars;
  const char* expected;
};

TEST(ParagraphFormat, WrapTable) {
  // Every character is 10 pixels wide.
  const WrapCase cases[] = {
      {"an empty paragraph is one empty line", "", 100, 0, "", ""},
      {"a word that fits exactly stays", "aaa bbb ccc", 70, 0, "", "aaa bbb |ccc"},
      {"a long word is cut where it fills the line", "abcdefghij", 40, 0, "", "abcd|efgh|ij"},
      {"a cut keeps at least one character", "abc", 5, 0, "", "a|b|c"},
      {"blanks hang at the end of the line they follow", "aaaa     bb", 40, 0, "", "aaaa     |bb"},
      {"a line may break after a word-wrap character", "well-known fact", 60, 0, "-", "well-|known |fact"},
      {"without wrap characters a hyphen is a letter", "well-known fact", 60, 0, "", "well-k|nown |fact"},
      {"column wrap counts characters", "aaaa bbbb cccc dddd", 1000, 10, "", "aaaa bbbb |cccc dddd"},
      {"column wrap cuts a long word", "abcdefghijkl", 1000, 5, "", "abcde|fghij|kl"},
      {"a negative column wrap is pixels", "aaaa bbbb", 1000, -50, "", "aaaa |bbbb"},
      {"a width below 1 counts as 1", "ab", -7, 0, "", "a|b"},
  };
  for (const WrapCase& c : cases) {
    TParagraphsList store;
    LoadText(store, c.text);
    TLexmFormatSetup setup;
    setup.columnWrap = c.columnWrap;
    for (const char* w = c.wrapChars; *w; ++w) setup.wordWrapChars.set(static_cast<unsigned char>(*w));
    FakeMeasure measure;
    const TLexmReformat out = Format(store, setup, c.width, &measure);
    EXPECT_EQ(Broken(store), c.expected) << c.name;
    EXPECT_EQ(out.lineCount, static_cast<std::int32_t>(Lines(store, 0).size())) << c.name;
  }
}

TEST(ParagraphFormat, LineRecordsCarryWidthsAndStretchableBlanks) {
  TParagraphsList store;
  LoadText(store, "a b c dddd");
  TLexmFormatSetup setup;
  FakeMeasure measure;
  const TLexmReformat out = Format(store, setup, 50, &measure);
  const std::vector<LineInfo> lines = Lines(store, 0);
  ASSERT_EQ(lines.size(), 2u);
  // "a b c" fills the 50 pixels exactly, the blank at offset 5 hangs, and dddd begins the next
  // line at 6.
  EXPECT_EQ(lines[0].stop, 6);
  EXPECT_EQ(lines[0].width, 50);      // without the blank that hangs
  EXPECT_EQ(lines[0].fullWidth, 60);  // with it
  // Only the blanks at 1 and 3 count; widening the hanging one at 5 would move no text.
  EXPECT_EQ(lines[0].stretchBlanks, 2);
  EXPECT_EQ(lines[0].stretchFrom, 0);
  EXPECT_EQ(lines[1].stretchBlanks, 0);  // a last line is never stretched
  EXPECT_EQ(lines[1].stretchFrom, 10);
  EXPECT_EQ(out.lineDelta, 1);
  EXPECT_EQ(out.lastLine, 1);
}

TEST(ParagraphFormat, TabsJumpToStopsAndEndTheStretchedBlanks) {
  struct TabCase {
    std::int32_t tabStops;
    std::int32_t width;
  };
  // "a b\tc": a, blank, b = 30 pixels; the tab goes to the next stop; c adds 10.
  for (const TabCase c : {TabCase{4, 50}, TabCase{-25, 60}, TabCase{0, 50}, TabCase{1, 50}}) {
    TParagraphsList store;
    LoadText(store, "a b\tc");
    TLexmFormatSetup setup;
    // Positive values count characters and negative ones pixels. 4 puts stops every 40 pixels, so
    // the tab goes from 30 to 40 and c ends at 50; -25 sends it from 30 to 50 and c ends at 60.
    // With 1 the tab already stands on a stop at 30 and still moves on to 40.
    setup.tabStops = c.tabStops;
    FakeMeasure measure;
    Format(store, setup, 1000, &measure);
    // The record is copied because the vector it comes from is gone after this statement; a
    // reference would dangle.
    const LineInfo line = Lines(store, 0)[0];
    EXPECT_EQ(line.fullWidth, c.width) << c.tabStops;
  }
  TParagraphsList store;
  LoadText(store, "x y\tz w qqqqq");
  TLexmFormatSetup setup;
  setup.tabStops = 2;
  FakeMeasure measure;
  // Stops lie every 20 pixels: "x y" ends at 30, the tab goes to 40, "z w" ends at 70, and qqqqq
  // would pass 80.
  Format(store, setup, 80, &measure);
  const LineInfo line = Lines(store, 0)[0];
  EXPECT_EQ(ParText(store, 0).substr(0, static_cast<std::size_t>(line.stop)), "x y\tz w ");
  EXPECT_EQ(line.stretchFrom, 4);     // after the tab
  EXPECT_EQ(line.stretchBlanks, 1);   // the blank between z and w
}

TEST(ParagraphFormat, ANoWrapParagraphStaysOneLine) {
  TParagraphsList store;
  LoadText(store, "aaaa bbbb cccc");
  // The flag belongs to the paragraph and not to the setup, so it has to be set before formatting.
  store.getParPointers(0)->state |= lxpNoWrap;
  TLexmFormatSetup setup;
  FakeMeasure measure;
  Format(store, setup, 30, &measure);
  EXPECT_EQ(Broken(store), "aaaa bbbb cccc");
}

TEST(ParagraphFormat, WithoutWordWrapLeftAlignedLinesAreUnlimited) {
  TParagraphsList store;
  LoadText(store, "aaaa bbbb cccc");
  TLexmFormatSetup setup;
  setup.wordWrap = false;
  FakeMeasure measure;
  Format(store, setup, 30, &measure);
  EXPECT_EQ(Broken(store), "aaaa bbbb cccc");
  // The setup is also written to: it takes the width of the widest line, here 14 characters of 10
  // pixels.
  EXPECT_EQ(setup.widestLine, 140);
}

TEST(ParagraphFormat, WithoutACanvasEveryParagraphIsOneLine) {
  TParagraphsList store;
  LoadText(store, "aaaa bbbb cccc");
  TLexmFormatSetup setup;
  FakeMeasure measure;
  Format(store, setup, 50, &measure);
  ASSERT_EQ(Lines(store, 0).size(), 3u);
  // A null measure stands for no canvas. One line replaces the three of the first run, hence a
  // delta of 1 - 3 = -2.
  const TLexmReformat out = Format(store, setup, 50, nullptr);
  EXPECT_EQ(Broken(store), "aaaa bbbb cccc");
  EXPECT_EQ(out.lineDelta, -2);
  EXPECT_EQ(out.lineCount, 1);
}

TEST(ParagraphFormat, StyleCodesSelectTheFontAndTakeNoWidth) {
  TParagraphsList store;
  // The literal is split because b is a hex digit and would otherwise be read as part of the \x02
  // escape.
  LoadText(store, "a\x02" "bb\x02 c");
  store.StaticFormat = true;
  TLexmFormatSetup setup;
  FakeMeasure measure;
  Format(store, setup, 1000, &measure);
  EXPECT_EQ(Lines(store, 0)[0].fullWidth, 10 + 24 + 10 + 10);  // bb bold
  // In columns the codes count as characters.
  setup.columnWrap = 4;
  Format(store, setup, 1000, &measure);
  // a, the code and bb fill the four columns, so the closing code moves to the next line, which
  // therefore still starts in bold.
  EXPECT_EQ(Broken(store), "a\x02" "bb|\x02 c");
  EXPECT_EQ(Lines(store, 0)[1].startStyle, lxfsBold);
}

TEST(ParagraphFormat, AttributesChangeTheMeasuringFont) {
  TParagraphsList store;
  LoadText(store, "ab cd");
  TLexmNavigator at(store);
  at.SetPos(3);
  DynInfoRec bold;
  bold.style = kDynOwnsAttributes | lxfsBold;
  bold.level = -1;
  at.AddDyn(bold);
  TLexmFormatSetup setup;
  FakeMeasure measure;
  Format(store, setup, 1000, &measure);
  // The record at offset 3 governs from there on: ab and the blank take 30 pixels, bold cd takes
  // 24.
  EXPECT_EQ(Lines(store, 0)[0].fullWidth, 30 + 24);
  setup.wordWrap = true;
  Format(store, setup, 40, &measure);
  EXPECT_EQ(Broken(store), "ab |cd");
  EXPECT_EQ(Lines(store, 0)[1].dynIndex, 0);  // the record at the line's start is not before it
}

TEST(ParagraphFormat, KeywordsAreAppliedFirstAndTheirStyleMeasured) {
  TParagraphsList store;
  LoadText(store, "if x");
  TKeywordList keywords;
  TStartStopKeyList pairs;
  keywords.AddKeyWord("if", 0, lxfsBold, 1, 0, 0, 0);
  TLexmHighlightContext ctx{store, keywords, pairs, nullptr, nullptr, {}, lxuAscii, true, true};
  ctx.separators.set(' ');
  TLexmFormatSetup setup;
  // With the context linked, formatting runs the keyword pass itself; without the bold it brings,
  // the text would measure 40 pixels instead of 44.
  setup.highlight = &ctx;
  FakeMeasure measure;
  Format(store, setup, 1000, &measure);
  EXPECT_EQ(Lines(store, 0)[0].fullWidth, 24 + 20);
  EXPECT_TRUE(store.getParPointers(0)->state & lxpKeywDone);
  EXPECT_TRUE(store.getParPointers(0)->state & lxpFormatted);
}

TEST(ParagraphFormat, RunsAreMeasuredWholeNotByCharacter) {
  TParagraphsList store;
  LoadText(store, std::string(200, 'w') + " " + std::string(300, 'v'));
  TLexmFormatSetup setup;
  setup.wordWrap = false;
  // 200 characters make pieces of 128 and 72, and 300 make 128, 128 and 44. Measuring by character
  // would take 500 calls for the words alone.
  setup.maxRun = 128;
  FakeMeasure measure;
  Format(store, setup, 100, &measure);
  // Two words of 200 and 300 characters in pieces of at most 128, and the blank's metrics.
  EXPECT_EQ(measure.calls, 2 + 3 + 2);
  EXPECT_EQ(Lines(store, 0)[0].fullWidth, 5010);
}

}  // namespace
