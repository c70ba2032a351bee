// Page edits on small files laid out in the test: what moves, what is refused.
#include <gtest/gtest.h>

#include "imaging/io/formats/tiff/TIFFPageEdit.h"
#include "imaging/io/formats/tiff/TIFFTags.h"
#include "tests/imaging/io/formats/tiff/TIFFBuilder.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::LoadStream;
using image_tools::StreamBytes;

std::string Str(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// A grey page of Width x 1 pixels in one strip, with a short text held in its entry.
void GreyPage(TIFFBuilder& b, std::uint32_t width, std::uint8_t value) {
  const std::uint32_t strip = b.AddData(std::vector<std::uint8_t>(width, value));
  b.Longs(256, {width}).Longs(257, {1}).Shorts(258, {8}).Shorts(262, {1});
  b.Bytes(269, 2, 3, {'a', 'b', 0});
  // Build turns the marker into the block's offset. One byte a pixel and one row make the byte
  // count equal to the width.
  b.Longs(273, {TIFFBuilder::kDataRef + strip}).Longs(279, {width});
}

TTIFFEnv Page(TMemoryStream& s, std::int32_t index, std::int32_t& count) {
  TTIFFEnv env;
  // The loader reads from the stream's position, which an earlier edit or load may have left
  // elsewhere.
  s.SetPosition(0);
  TIFFLoadTags(s, count, index, env);
  return env;
}

// The bytes of the page's strips, read through its offsets and counts.
std::string StripBytes(TMemoryStream& s, const TTIFFEnv& env) {
  const auto offsets = TIFFReadArrayIntegers(env, 273);
  const auto counts = TIFFReadArrayIntegers(env, 279);
  const std::string all = StreamBytes(s);
  std::string out;
  // Stops at the shorter of the two lists. An offset past the end of the stream makes substr
  // throw, so a badly placed strip fails the test.
  for (std::size_t i = 0; i < offsets.size() && i < counts.size(); ++i)
    out += all.substr(static_cast<std::size_t>(offsets[i]), static_cast<std::size_t>(counts[i]));
  return out;
}

// A text of up to four bytes stands where longer ones have their offset. An edit that took it for
// an offset would copy from a wrong place or spoil it, so it is read back after the page has
// moved.
TEST(TIFFPageEdit, DeletingKeepsShortTextsInTheirEntries) {
  for (bool intel : {true, false}) {
    TIFFBuilder b(intel);
    GreyPage(b, 5, 10);
    b.NextPage();
    GreyPage(b, 7, 20);
    TMemoryStream s;
    LoadStream(s, Str(b.Build()));
    EXPECT_EQ(_DeleteTIFFImStream(s, 0), 1);
    std::int32_t count = 0;
    const TTIFFEnv env = Page(s, 0, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(TIFFReadString(env, 269), std::string("ab\0", 3));
    // The page left is the second, seven pixels of value 20, which is 14 in hexadecimal.
    EXPECT_EQ(StripBytes(s, env), std::string(7, '\x14'));
  }
}

TEST(TIFFPageEdit, StripOffsetsBeyond16BitsBecomeLongs) {
  // Two one-row strips named by SHORT offsets: seven entries, a directory ending at 98.
  TIFFBuilder small(true);
  // The offsets are written out because markers are resolved only in LONG entries. The data begins
  // at 8 + 2 + 7 * 12 + 4 = 98, with nothing out of line, and the second row two bytes later;
  // adding an entry here moves both.
  small.Longs(256, {2}).Longs(257, {2}).Shorts(258, {8}).Shorts(262, {1}).Shorts(273, {98, 100}).Longs(278, {1});
  small.Shorts(279, {2, 2});
  small.AddData({1, 2, 3, 4});
  TIFFBuilder big(true);
  // One strip of 70000 bytes pushes whatever is appended after it beyond 65535, the largest offset
  // a SHORT can hold.
  GreyPage(big, 70000, 9);
  TMemoryStream target, pages, dest;
  LoadStream(target, Str(big.Build()));
  LoadStream(pages, Str(small.Build()));
  _InsertTIFFImStream(target, pages, 1, dest);
  std::int32_t count = 0;
  const TTIFFEnv env = Page(dest, 1, count);
  EXPECT_EQ(count, 2);
  const TTIFFTag& offsets = env.IFD[static_cast<std::size_t>(TIFFFindTAG(273, env))];
  // The entry came in as SHORT, so its type must change along with the values.
  EXPECT_EQ(offsets.DataType, tiffLong);
  EXPECT_GT(TIFFReadIndexValN(env, 273, 0), 0xFFFF);
  EXPECT_EQ(StripBytes(dest, env), std::string("\1\2\3\4", 4));
}

TEST(TIFFPageEdit, RefusedEditsWriteNothing) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
  };
  TIFFBuilder fewCounts(true);
  fewCounts.Longs(256, {1}).Longs(257, {2}).Longs(273, {TIFFBuilder::kDataRef, TIFFBuilder::kDataRef}).Longs(279, {1});
  fewCounts.AddData({7});
  TIFFBuilder stripOutside(true);
  // The file is only 8 + 2 + 4 * 12 + 4 = 62 bytes long, so offset 5000 lies well outside it.
  stripOutside.Longs(256, {1}).Longs(257, {1}).Longs(273, {5000}).Longs(279, {1});
  const Case cases[] = {{"fewer byte counts than offsets", fewCounts.Build()},
                        {"strip beyond the end", stripOutside.Build()},
                        {"not a TIFF", {'P', '6', 0, 0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream s, dest;
    LoadStream(s, Str(c.file));
    // No file here has a page 5, yet the pages to be kept are still checked: 0 means a refusal,
    // whereas an index that matches nothing in a sound file returns its page count.
    EXPECT_EQ(_DeleteTIFFImStream(s, 5), 0);
    EXPECT_EQ(StreamBytes(s), Str(c.file));
    _ExtractTIFFImStream(s, 0, dest);
    EXPECT_EQ(dest.Size(), 0);
  }
}

// Strips that all name one block of 64 KiB: eight of them copy 512 KiB, which a page may;
// 64 of them would copy 4 MiB from a file of 65 KiB, and a few kilobytes more of them
// gigabytes.
TEST(TIFFPageEdit, StripsThatAllNameOneLargeBlockAreCopiedOnlyWithinBounds) {
  for (const std::uint32_t strips : {8u, 64u}) {
    SCOPED_TRACE(strips);
    TIFFBuilder b(true);
    const std::uint32_t block = b.AddData(std::vector<std::uint8_t>(64 << 10, 5));
    b.Longs(256, {64 << 10}).Longs(257, {strips}).Shorts(258, {8}).Shorts(262, {1}).Longs(278, {1});
    // The same marker repeated makes all strips name one block, so the file stays small while the
    // sum of the byte counts grows with the number of strips.
    b.Longs(273, std::vector<std::uint32_t>(strips, TIFFBuilder::kDataRef + block));
    b.Longs(279, std::vector<std::uint32_t>(strips, 64 << 10));
    TMemoryStream s, dest;
    LoadStream(s, Str(b.Build()));
    _ExtractTIFFImStream(s, 0, dest);
    if (strips > 8) {
      EXPECT_EQ(dest.Size(), 0);
      continue;
    }
    std::int32_t count = 0;
    const TTIFFEnv env = Page(dest, 0, count);
    // Shifting by 16 multiplies by 65536: eight strips read back as 524288 bytes, though the
    // source holds the block once.
    EXPECT_EQ(StripBytes(dest, env), std::string(strips << 16, '\5'));
  }
}

TEST(TIFFPageEdit, ChainsThatLoopEnd) {
  TIFFBuilder b(false);
  GreyPage(b, 3, 1);
  b.NextPage();
  GreyPage(b, 4, 2);
  // The second directory points back to the first, so a walk that only looks for a zero
  // next-offset would not end.
  b.lastNext = TIFFBuilder::kPageRef + 0;
  TMemoryStream s;
  LoadStream(s, Str(b.Build()));
  // Index 9 matches no page, so the result shows just the walk: two pages, with the first not
  // counted again.
  EXPECT_EQ(_DeleteTIFFImStream(s, 9), 2);
  std::int32_t count = 0;
  Page(s, 0, count);
  // The rewritten file is read back as well, to show that its chain now has the same two pages.
  EXPECT_EQ(count, 2);
}

TEST(TIFFPageEdit, InsertingPagesOfTheOtherByteOrderIsRefused) {
  TIFFBuilder little(true), big(false);
  GreyPage(little, 3, 1);
  GreyPage(big, 3, 1);
  TMemoryStream a, b, dest;
  LoadStream(a, Str(little.Build()));
  LoadStream(b, Str(big.Build()));
  // Apart from the byte order the two files hold the same page, so only that difference can cause
  // the refusal.
  _InsertTIFFImStream(a, b, 0, dest);
  EXPECT_EQ(dest.Size(), 0);
}

}  // namespace
