/*
 * Checks how a paragraph store is written back to bytes: the break chosen, removal of redundant
 * style codes, trimming of trailing blanks and the progress callback. Each test loads text through
 * LoadText and saves it into a memory stream, mostly through Saved, then compares the exact bytes.
 * The save options are arguments of each call, so one loaded store can be saved several ways in a
 * row.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/document/StoreText.h"

namespace {

std::string Saved(TParagraphsList& store, TParBreakStyle style, bool removePairs = false, bool discard = false) {
  TMemoryStream out;
  store.SaveToStream(out, removePairs, discard, style);
  return std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
}

TEST(ParagraphSave, WritesTheChosenBreakBetweenParagraphsOnly) {
  struct Case {
    TParBreakStyle style;
    const char* bytes;
  };
  TParagraphsList store;
  // The mixed breaks \n, \r\n and a lone \r give four paragraphs, "a", "bc", "" and "d", so each
  // expected text holds three breaks.
  LoadText(store, "a\nbc\r\n\rd");
  for (const Case c : {Case{psbCRLF, "a\r\nbc\r\n\r\nd"}, Case{psbLFCR, "a\n\rbc\n\r\n\rd"},
                       Case{psbCR, "a\rbc\r\rd"}, Case{psbLF, "a\nbc\n\nd"}}) {
    EXPECT_EQ(Saved(store, c.style), c.bytes) << int(c.style);
  }
}

TEST(ParagraphSave, ATextEndingInABreakKeepsIt) {
  TParagraphsList store;
  // The final break opens an empty last paragraph, and writing the break before it restores the
  // ending.
  LoadText(store, "a\r\nb\r\n");
  EXPECT_EQ(Saved(store, psbLF), "a\nb\n");
}

TEST(ParagraphSave, RemovesRedundantStyleCodePairsWithStaticFormat) {
  struct Case {
    const char* name;
    std::string text;
    std::string saved;
  };
  // Two equal codes cancel when no text stands between them, even around another code: 02 01 02
  // leaves 01, and three 03 leave one.
  const Case cases[] = {
      {"PairAroundAnother", "x\x02\x01\x02y", "x\x01y"},
      {"TextBetweenKeepsThem", "x\x02y\x02", "x\x02y\x02"},
      {"AdjacentPair", "\x15\x15z", "z"},
      {"TwoPairsNested", "\x01\x02\x02\x01", ""},
      {"OddCodeStays", "\x03\x03\x03q", "\x03q"},
      {"OtherControlsAreNotCodes", "\x02\x05\x02", "\x02\x05\x02"},
  };
  for (const Case& c : cases) {
    TParagraphsList store;
    store.StaticFormat = true;
    LoadText(store, c.text);
    EXPECT_EQ(Saved(store, psbCRLF, true), c.saved) << c.name;
    EXPECT_EQ(ParText(store, 0), c.text) << c.name << ": the store keeps its text";
    // The flag changes without a reload, so the save itself must consult it.
    store.StaticFormat = false;
    EXPECT_EQ(Saved(store, psbCRLF, true), c.text) << c.name << ": codes are text without StaticFormat";
  }
}

TEST(ParagraphSave, DiscardsTrailingBlanksOnRequest) {
  TParagraphsList store;
  LoadText(store, "a \t\nb  ");
  EXPECT_EQ(Saved(store, psbCRLF, false, true), "a\r\nb");
  EXPECT_EQ(Saved(store, psbCRLF, false, false), "a \t\r\nb  ");
}

TEST(ParagraphSave, ALoadedTextOfOneBreakStyleSavesBackByteForByte) {
  std::string bytes;
  // Lengths run from 0 to 96, so empty paragraphs occur too, and the whole comes to about 1.5
  // million bytes.
  for (int i = 0; i < 30000; ++i) bytes += std::string(static_cast<std::size_t>(i % 97), char('a' + i % 26)) + "\r\n";
  TParagraphsList store;
  const LoadResult loaded = LoadText(store, bytes);
  EXPECT_EQ(Saved(store, loaded.breakFound), bytes);
}

TEST(ParagraphSave, ProgressIsReportedAfterTheLastParagraph) {
  TParagraphsList store;
  LoadText(store, "a\nb");
  TMemoryStream out;
  int calls = 0;
  store.SaveToStream(out, false, false, psbLF, [&](TObject*) { ++calls; }, 1000000);
  EXPECT_EQ(calls, 1);
}

}  // namespace
