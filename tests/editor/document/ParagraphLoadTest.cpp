/*
 * Loads byte strings into a TParagraphsList and checks the paragraphs, offsets, counts and break
 * style that come out. Plain cases go through LoadText and read the texts back with Paragraphs.
 * Cases about stream position, progress or failure call LoadFromStream themselves, on an in-memory
 * stream or on one of two fake streams that report a size they do not deliver. Positions in the
 * store count every break as two characters, whatever bytes it had in the input, so expected
 * offsets here differ from byte offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/core/SysUtils.h"
#include "tests/editor/document/StoreText.h"

namespace {

using namespace std::string_literals;
using Pars = std::vector<std::string>;

struct LoadCase {
  const char* name;
  std::string bytes;
  Pars paragraphs;
  TParBreakStyle breakFound;  // psbCRLF, the value passed in, when the text has no break
};

class LoadTable : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadTable, SplitsParagraphsAtEveryBreakStyle) {
  const LoadCase& c = GetParam();
  TParagraphsList store;
  const LoadResult result = LoadText(store, c.bytes);
  EXPECT_TRUE(result.whole);
  EXPECT_EQ(Paragraphs(store), c.paragraphs);
  EXPECT_EQ(result.breakFound, c.breakFound);
  // Adds up each paragraph's length plus 2 for its break. For "a\nb" the second paragraph starts
  // at 3 although its byte offset is 2, and the total of 6 less the 2 for the break the last
  // paragraph lacks gives a CharCount of 4.
  std::int32_t offset = 0;
  for (std::int32_t i = 0; i < store.Count(); ++i) {
    EXPECT_EQ(AbsOffset(store, i), offset) << i;
    EXPECT_EQ(FirstLine(store, i), i);
    offset += static_cast<std::int32_t>(c.paragraphs[static_cast<std::size_t>(i)].size()) + 2;
  }
  EXPECT_EQ(store.CharCount, offset - 2);
  EXPECT_EQ(store.LineCount, store.Count());
  EXPECT_EQ(store.VisibleLineCount, store.Count());
  // A fresh load leaves the whole text to be formatted, with one line counted for each paragraph
  // until then.
  EXPECT_EQ(store.FirstUnformatted, 0);
  EXPECT_EQ(store.LastUnformatted, store.Count() - 1);
  EXPECT_EQ(store.ModLastPar, store.Count() - 1);
}

// CR and LF in either order pair up as one break when nothing lies between them, and equal bytes
// do not pair. Pairing runs from the left: "a\n\r\nb" is LF CR and then a lone LF, which gives
// "a", "", "b" and reports psbLF, the last break met. A break at the end leaves an empty last
// paragraph, and an empty text still has one paragraph.
INSTANTIATE_TEST_SUITE_P(
    Breaks, LoadTable,
    testing::Values(LoadCase{"Empty", "", {""}, psbCRLF},
                    LoadCase{"NoBreak", "abc", {"abc"}, psbCRLF},
                    LoadCase{"CrLf", "a\r\nb", {"a", "b"}, psbCRLF},
                    LoadCase{"LfCr", "a\n\rb", {"a", "b"}, psbLFCR},
                    LoadCase{"Cr", "a\rb", {"a", "b"}, psbCR},
                    LoadCase{"Lf", "a\nb", {"a", "b"}, psbLF},
                    LoadCase{"CrCrIsTwoBreaks", "a\r\rb", {"a", "", "b"}, psbCR},
                    LoadCase{"LfLfIsTwoBreaks", "a\n\nb", {"a", "", "b"}, psbLF},
                    LoadCase{"TrailingBreakEndsWithEmpty", "a\r\n", {"a", ""}, psbCRLF},
                    LoadCase{"OnlyABreak", "\r\n", {"", ""}, psbCRLF},
                    LoadCase{"EmptyLineCrLf", "a\r\n\r\nb", {"a", "", "b"}, psbCRLF},
                    LoadCase{"PairThenLoneLf", "a\n\r\nb", {"a", "", "b"}, psbLF},
                    LoadCase{"MixedReportsTheLast", "a\r\nb\nc\rd\n\re", {"a", "b", "c", "d", "e"}, psbLFCR},
                    LoadCase{"PairNeedsAnEmptyParagraph", "a\rx\nb", {"a", "x", "b"}, psbLF},
                    LoadCase{"HighBytesAreText", "\xC0\xFF\r\n\x98", {"\xC0\xFF", "\x98"}, psbCRLF}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// The last paragraph loses its blanks too, though no break follows it. The count is 1 + 2 + 1 + 2
// + 0 = 6.
TEST(ParagraphLoad, TrailingBlanksAreDiscardedOnRequest) {
  TParagraphsList store;
  LoadText(store, "a \t\r\nb \n  ", 0, true);
  EXPECT_EQ(Paragraphs(store), (Pars{"a", "b", ""}));
  EXPECT_EQ(store.CharCount, 6);
  // Loading into a filled store replaces the old text, so nothing of the first load may show up
  // here.
  LoadText(store, "a \t\r\nb ", 0, false);
  EXPECT_EQ(Paragraphs(store), (Pars{"a \t", "b "}));
}

TEST(ParagraphLoad, NulBytesBecomeTheReplacement) {
  TParagraphsList store;
  // The s suffix keeps the bytes after the embedded NUL; a plain literal would be cut off at "ab".
  const LoadResult result = LoadText(store, "ab\0c\r\n\0"s, '.');
  EXPECT_TRUE(result.whole);
  EXPECT_EQ(Paragraphs(store), (Pars{"ab.c", "."}));
}

TEST(ParagraphLoad, ANulWithoutReplacementEndsTheTextAndSaysSo) {
  TParagraphsList store;
  TMemoryStream stream = StreamOf("xyz" "ab\r\ncd\0ef"s);
  stream.SetPosition(3);
  // Starts with a style the text does not contain, so that psbCRLF below can only come from the
  // load.
  TParBreakStyle found = psbLF;
  EXPECT_FALSE(store.LoadFromStream(stream, 0, false, found));
  EXPECT_EQ(Paragraphs(store), (Pars{"ab", "cd"}));
  EXPECT_EQ(found, psbCRLF);
  // At the NUL: where the load started plus the bytes it took.
  EXPECT_EQ(stream.Position(), 9);
}

TEST(ParagraphLoad, AWholeLoadLeavesTheStreamAtItsEnd) {
  TParagraphsList store;
  // The load begins at the stream's current position, so "head|" is skipped: 5 bytes before it and
  // 3 taken make 8.
  TMemoryStream stream = StreamOf("head|a\nb");
  stream.SetPosition(5);
  TParBreakStyle found = psbCRLF;
  EXPECT_TRUE(store.LoadFromStream(stream, 0, false, found));
  EXPECT_EQ(Paragraphs(store), (Pars{"a", "b"}));
  EXPECT_EQ(stream.Position(), 8);
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(ParagraphLoad, ParagraphsStraddlingTheSeamLoadWhole) {
  const std::int32_t chunk = TParagraphsList::kLoadChunk;
  struct Case {
    const char* name;
    std::string bytes;
    Pars paragraphs;
  };
  // Leaves room for the LF and 9 of the 100 y's in the first chunk; the other 91 fall in the next.
  // In BreakPairSplit the CR is the last byte of a chunk and the LF the first of the next, and the
  // two must still count as one break.
  const std::string head = Repeat('h', static_cast<std::size_t>(chunk) - 10);
  const std::vector<Case> cases = {
      {"ShortHead", head + "\n" + Repeat('y', 100) + "\nz", {head, Repeat('y', 100), "z"}},
      {"BreakPairSplit", Repeat('a', chunk - 1) + "\r\nb", {Repeat('a', chunk - 1), "b"}},
      {"BreakAtSeam", Repeat('a', chunk - 1) + "\n" + "b", {Repeat('a', chunk - 1), "b"}},
      {"LongHeadNotCompacted", Repeat('a', 60000) + "\n" + Repeat('b', 9000) + "\nc",
       {Repeat('a', 60000), Repeat('b', 9000), "c"}},
      {"OneLineOfManyChunks", Repeat('q', 5 * chunk + 17), {Repeat('q', 5 * chunk + 17)}},
      {"HugeLineBetweenShortOnes", "s\n" + Repeat('w', 3 * chunk) + "\nt", {"s", Repeat('w', 3 * chunk), "t"}},
  };
  for (const Case& c : cases) {
    TParagraphsList store;
    LoadText(store, c.bytes);
    EXPECT_EQ(Paragraphs(store), c.paragraphs) << c.name;
    const ParInfo* last = store.getParPointers(store.Count() - 1);
    // The text must stay NUL-terminated even where the last paragraph was carried over from an
    // earlier chunk.
    EXPECT_EQ(last->text[GetParLength(last)], '\0') << c.name;
  }
}

TEST(ParagraphLoad, ManyShortParagraphsAcrossBuffersKeepTheirTexts) {
  std::string bytes;
  Pars expected;
  for (int i = 0; i < 40000; ++i) {
    expected.push_back(std::to_string(i * 7919));
    bytes += expected.back();
    // Rotates through three break styles. The digits between them keep a CR and an LF of
    // neighbouring breaks from pairing up.
    bytes += (i % 3 == 0) ? "\r\n" : (i % 3 == 1 ? "\n" : "\r");
  }
  // The text ends with a break, so an empty paragraph follows the last number.
  expected.emplace_back();
  TParagraphsList store;
  LoadText(store, bytes);
  EXPECT_GT(store.LoadBufferCount(), 3);
  EXPECT_EQ(Paragraphs(store), expected);
}

TEST(ParagraphLoad, LengthsFromTheCompactLimitOnLiveInTheExtension) {
  // 65534 is the last length kept without the extension and 65535 the first that needs it, so both
  // sides of the limit are tried.
  for (const std::int32_t length : {65534, 65535, 70000}) {
    TParagraphsList store;
    LoadText(store, Repeat('x', static_cast<std::size_t>(length)) + "\n");
    const ParInfo* par = store.getParPointers(0);
    EXPECT_EQ(GetParLength(par), length);
    EXPECT_EQ((par->state & lxpHasExtra) != 0, length >= 65535) << length;
    EXPECT_EQ(AbsOffset(store, 1), length + 2);
  }
}

TEST(ParagraphLoad, StyleCodesGiveEachParagraphItsStartStyle) {
  TParagraphsList store;
  store.StaticFormat = true;
  // Codes toggle, and a paragraph starts with what the earlier ones left on: 0x02 turns bold on
  // before "a", 0x01 adds italic after "b", and the two codes after "c" turn both off. The literal
  // is split after "\x02" because the "a" would otherwise be read as another hex digit.
  TMemoryStream stream = StreamOf("\x02" "a\r\nb\x01\r\nc\x02\x01\r\nd");
  TParBreakStyle found = psbCRLF;
  store.LoadFromStream(stream, 0, false, found);
  ASSERT_EQ(store.Count(), 4);
  EXPECT_EQ(GetStartAttrib(store.getParPointers(0)), 0);
  EXPECT_EQ(GetStartAttrib(store.getParPointers(1)), lxfsBold);
  EXPECT_EQ(GetStartAttrib(store.getParPointers(2)), lxfsBold | lxfsItalic);
  EXPECT_EQ(GetStartAttrib(store.getParPointers(3)), 0);
}

// Reports a size that no 32-bit position could count, and counts what is read from it.
class HugeStream : public TStream {
 public:
  std::int32_t Read(void*, std::int32_t) override {
    ++reads;
    return 0;
  }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, WORD origin) override {
    if (origin == soFromBeginning) position = offset;
    if (origin == soFromCurrent) position += offset;
    if (origin == soFromEnd) position = kSize + offset;
    return position;
  }
  // A lone CR or LF is one byte but takes two positions, so 2^30 bytes of them would need 2^31,
  // one more than a 32-bit signed integer holds.
  static constexpr std::int32_t kSize = 0x40000000;
  std::int64_t position = 0;
  int reads = 0;
};

TEST(ParagraphLoad, ATextPastThe32BitPositionsIsRefusedBeforeAnythingChanges) {
  TParagraphsList store;
  LoadText(store, "keep\nme");
  HugeStream huge;
  TParBreakStyle found = psbCR;
  EXPECT_THROW(store.LoadFromStream(huge, 0, false, found), EReadError);
  EXPECT_EQ(huge.reads, 0);
  // Seeks made to learn the size must be undone, so a refused load leaves the stream where it was.
  EXPECT_EQ(huge.position, 0);
  EXPECT_EQ(found, psbCR);
  EXPECT_EQ(Paragraphs(store), (Pars{"keep", "me"}));
  EXPECT_EQ(store.CharCount, 8);
}

// Claims more bytes than it holds, as a file cut short while it is read.
class CutShortStream : public TStream {
 public:
  CutShortStream(std::string bytes, std::int32_t claimed) : bytes_(std::move(bytes)), claimed_(claimed) {}
  std::int32_t Read(void* buffer, std::int32_t count) override {
    // Gives out no more than the bytes really held, so a read near the end comes up short and
    // later ones return 0.
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(bytes_.size()) - position_));
    std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, WORD origin) override {
    // The end is placed at the claimed size, so a caller that measures the stream by seeking
    // expects more than Read can deliver.
    position_ = origin == soFromEnd ? claimed_ + offset : (origin == soFromCurrent ? position_ + offset : offset);
    return position_;
  }

 private:
  std::string bytes_;
  std::int32_t claimed_;
  std::int64_t position_ = 0;
};

TEST(ParagraphLoad, AReadFailingAtASeamLeavesTheParagraphsReadWhole) {
  std::string bytes;
  Pars lines;
  // Goes past 65536 bytes but stays far below the 200000 claimed, so paragraphs are already in the
  // store when the bytes run out.
  while (bytes.size() < 70000) {
    lines.push_back("line " + std::to_string(lines.size()));
    bytes += lines.back() + "\r\n";
  }
  TParagraphsList store;
  CutShortStream stream(bytes, 200000);
  TParBreakStyle found = psbCRLF;
  EXPECT_THROW(store.LoadFromStream(stream, 0, false, found), EReadError);
  const Pars loaded = Paragraphs(store);
  ASSERT_GT(loaded.size(), 100u);
  // What was loaded must be a prefix of the lines, each complete: a line cut off by the failure
  // may not appear as a shortened paragraph.
  EXPECT_EQ(loaded, Pars(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(loaded.size())));
  EXPECT_EQ(store.LastUnformatted, store.Count() - 1);
  EXPECT_EQ(store.LineCount, store.Count());
}

TEST(ParagraphLoad, ProgressIsReportedEverySixteenParagraphsOnceDue) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "p\n";
  TParagraphsList store;
  TMemoryStream stream = StreamOf(bytes);
  std::vector<std::int32_t> counts;
  TParBreakStyle found = psbCRLF;
  // With 0 as the last argument, a report comes at every sixteenth paragraph. The text gives 101
  // paragraphs, counting the empty last one, so 96 is the last multiple reached. The count read
  // inside the callback shows that the paragraphs are already in the store by then.
  store.LoadFromStream(stream, 0, false, found, [&](TObject* sender) {
    EXPECT_EQ(sender, &store);
    counts.push_back(store.Count());
  }, 0);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{16, 32, 48, 64, 80, 96}));
}

TEST(ParagraphLoad, CleanUpEmptiesTheStore) {
  TParagraphsList store;
  LoadText(store, "a\nb\nc");
  store.CleanUp();
  // Unlike loading an empty text, which leaves one empty paragraph, this leaves none, and
  // LastUnformatted becomes -1, still Count() - 1.
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.CharCount, 0);
  EXPECT_EQ(store.LoadBufferCount(), 0);
  EXPECT_EQ(store.LastUnformatted, -1);
}

}  // namespace
