// GIF image data the encoder makes decode back to their indexes at every depth, in both row
// orders, through table clears; damaged data keep what decoded and never leave the buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "imaging/io/codecs/lzw/GIFLZW.h"

namespace {

// Runs the GIF LZW encoder and decoder against each other on generated index pictures, then feeds
// the decoder streams that are cut, oversized or built by hand. Encode returns the whole stream,
// from the code size byte to the zero terminator, and Decode takes the same layout. Decode also
// hands back the stream's final position, because the decoder has to leave it after the image data
// even when it stops early. Its output buffer is exactly width x height.
std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& indexes, std::int32_t width, std::int32_t height,
                                 bool interlaced, std::int32_t bits) {
  TMemoryStream s;
  GIFLZWCompress(s, height, width, interlaced, indexes.data(), bits);
  const auto* p = static_cast<const std::uint8_t*>(s.Memory());
  return {p, p + s.Size()};
}

std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& data, std::int32_t width, std::int32_t height,
                                 bool interlaced, std::int32_t* endPosition = nullptr) {
  TMemoryStream s;
  s.WriteBuffer(data.data(), static_cast<std::int32_t>(data.size()));
  s.SetPosition(0);
  // The 0xEE fill makes bytes the decoder never wrote stand out from the zeros it puts in for
  // missing pixels.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xEE);
  GIFLZWDecompress(s, height, width, interlaced, out.data());
  if (endPosition) *endPosition = s.Position();
  return out;
}

// Runs of one index mixed with noise: long strings and a table that fills.
std::vector<std::uint8_t> Picture(std::int32_t width, std::int32_t height, std::int32_t bits, unsigned seed) {
  // The standard fixes this generator's sequence, so a seed gives the same picture everywhere.
  // About one index in four is noise; the others step up every 37 pixels, modulo the depth.
  std::mt19937 random(seed);
  std::vector<std::uint8_t> v(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<std::uint8_t>((random() % 4 == 0 ? random() : i / 37) % (1u << bits));
  return v;
}

struct Shape {
  std::int32_t width, height, bits;
  bool interlaced;
};

class GIFLZWRoundTrip : public ::testing::TestWithParam<Shape> {};

TEST_P(GIFLZWRoundTrip, DecodesToTheIndexesEncoded) {
  const Shape s = GetParam();
  const auto indexes = Picture(s.width, s.height, s.bits, static_cast<unsigned>(s.width * 31 + s.bits));
  const auto data = Encode(indexes, s.width, s.height, s.interlaced, s.bits);
  // One-bit pictures still use code size 2, the smallest GIF allows.
  EXPECT_EQ(data[0], std::max(s.bits, 2));
  EXPECT_EQ(data.back(), 0);
  std::int32_t end = 0;
  EXPECT_EQ(Decode(data, s.width, s.height, s.interlaced, &end), indexes);
  EXPECT_EQ(end, static_cast<std::int32_t>(data.size()));
  // Every sub-block holds 1 to 255 bytes and the terminator ends them.
  std::size_t at = 1;
  while (data[at] != 0) at += 1 + data[at];
  // The walk hops from length byte to length byte, and the first zero length has to be the last
  // byte of the data.
  EXPECT_EQ(at + 1, data.size());
}

// Depths 1 to 8 all appear. Interlaced heights such as 9 fill the passes unevenly: rows 0 and 8,
// then 4, then 2 and 6, then the odd rows.
INSTANTIATE_TEST_SUITE_P(Shapes, GIFLZWRoundTrip,
                         ::testing::Values(Shape{1, 1, 1, false}, Shape{9, 3, 1, false}, Shape{17, 11, 2, true},
                                           Shape{64, 64, 3, false}, Shape{33, 9, 4, true}, Shape{300, 200, 5, false},
                                           Shape{255, 255, 6, true}, Shape{500, 400, 7, false},
                                           Shape{1000, 700, 8, false}, Shape{7, 13, 8, true}));

TEST(GIFLZW, OneColourOverAMillionPixelsStaysSmallAndDecodes) {
  const std::vector<std::uint8_t> indexes(1000 * 1000, 3);
  const auto data = Encode(indexes, 1000, 1000, false, 2);
  // Each code can cover one pixel more than the last, so n codes cover n(n + 1) / 2: about 1414
  // codes reach a million pixels, far below this limit. The decoder has to unfold strings over a
  // thousand indexes long.
  EXPECT_LT(data.size(), 20000u);
  EXPECT_EQ(Decode(data, 1000, 1000, false), indexes);
}

TEST(GIFLZW, IndexesAreCutToTheDepth) {
  const std::vector<std::uint8_t> indexes{0, 1, 2, 3, 0xFF, 0x81};
  // Only the low bit stays: 2 becomes 0, while 3, 0xFF and 0x81 become 1.
  EXPECT_EQ(Decode(Encode(indexes, 6, 1, false, 1), 6, 1, false), (std::vector<std::uint8_t>{0, 1, 0, 1, 1, 1}));
}

TEST(GIFLZW, ACodeSizeOutsideTwoToEightLeavesTheStreamWhereItWas) {
  for (std::uint8_t size : {0, 1, 9, 12}) {
    std::int32_t end = -1;
    // The bytes after the size are a proper block for code size 2, so the size alone causes the
    // refusal. Position 0 means that not even the size byte is consumed.
    Decode({size, 2, 0x44, 0x01, 0}, 2, 1, false, &end);
    EXPECT_EQ(end, 0) << int{size};
  }
}

TEST(GIFLZW, DataCutShortKeepTheIndexesDecodedAndZeroTheRest) {
  const auto indexes = Picture(40, 30, 8, 5);
  auto data = Encode(indexes, 40, 30, false, 8);
  data.resize(data.size() / 2);
  std::int32_t end = 0;
  const auto got = Decode(data, 40, 30, false, &end);
  // With no terminator left, the decoder reads up to the end of the stream.
  EXPECT_EQ(end, static_cast<std::int32_t>(data.size()));
  std::size_t same = 0;
  while (same < got.size() && got[same] == indexes[same]) ++same;
  EXPECT_GT(same, 100u);
  for (std::size_t i = same; i < got.size(); ++i)
    if (got[i] != 0 && got[i] != indexes[i]) FAIL() << "index " << i << " was neither decoded nor zero";
}

TEST(GIFLZW, ACodeBeyondTheTableStopsTheDecode) {
  // Code size 2, 3-bit codes: clear (4), index 1, then 7 while the next free code is 6.
  const std::uint32_t bits = 4 | 1 << 3 | 7 << 6;
  // The codes pack low bits first into 0xCC, 0x01. Code 6 would still be legal, as the previous
  // string plus its own first index; 7 has no meaning yet, so the index 1 stays and the rest is
  // zeroed.
  const auto got = Decode({2, 2, static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), 0}, 4, 1, false);
  EXPECT_EQ(got, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST(GIFLZW, MoreDataThanPixelsStopAtTheBufferAndLeaveTheStreamAfterTheData) {
  const auto indexes = Picture(20, 20, 4, 9);
  const auto data = Encode(indexes, 20, 20, false, 4);
  std::int32_t end = 0;
  const auto got = Decode(data, 10, 10, false, &end);
  // Rows follow each other without a break in the codes, so a 10 x 10 read takes the first 100
  // indexes, which are five rows of the 20-wide picture.
  EXPECT_EQ(got, std::vector<std::uint8_t>(indexes.begin(), indexes.begin() + 100));
  EXPECT_EQ(end, static_cast<std::int32_t>(data.size()));
}

}  // namespace
