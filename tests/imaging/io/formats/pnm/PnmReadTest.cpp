// Anymap headers, comments, the six raster forms, maximum values and bad input, each as the
// bytes of a small file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/io/formats/pnm/PnmFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;
using namespace std::string_literals;

// One file and the picture it must give. The pixels vector needs width times height entries,
// because the test indexes it by pixel number. Cases whose bytes hold a NUL need the s suffix,
// since a plain literal would end there.
struct ReadCase {
  const char* name;
  std::string bytes;
  std::int32_t width, height;
  // Pixels from the top left, 0xRRGGBB.
  std::vector<std::uint32_t> pixels;
};

constexpr std::uint32_t W = 0xFFFFFF, B = 0x000000;

class PnmRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PnmRead, GivesThePixels) {
  const ReadCase& c = GetParam();
  TMemoryStream stream;
  LoadStream(stream, c.bytes);
  ReadTarget t;
  // The last argument chooses between reading pixels (false) and reading only the header (true).
  PXMReadStream(stream, t.raster, t.params, t.progress, false);
  // These three are ASSERTs because the loop below reads the raster and the expected vector at
  // positions taken from the case's own size.
  ASSERT_FALSE(t.aborting);
  ASSERT_EQ(t.raster.Width, c.width);
  ASSERT_EQ(t.raster.Height, c.height);
  // Pixel number to column and row: with a width of 2, number 3 is column 1, row 1.
  for (std::int32_t i = 0; i < c.width * c.height; ++i) {
    const TRGB p = t.raster.GetPixels(i % c.width, i / c.width);
    EXPECT_EQ(static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b), c.pixels[static_cast<std::size_t>(i)]) << i;
  }
}

// In bitmaps a set bit is black: 0x40 0x80 is 01000000 10, so pixels 1 and 8 of the ten are black.
// Samples scale by 255 / maximum with the fraction dropped: 5 of 15 gives 85 (0x55), while 500 of
// 1000 and 0x8000 of 65535 both give 127 (0x7F). A sample above the maximum is held at white. A
// comment among plain samples counts as a sample of 0, so "#c" then 7 fills two pixels.
INSTANTIATE_TEST_SUITE_P(
    Files, PnmRead,
    ::testing::Values(
        ReadCase{"PlainBits", "P1\n# one\n2 2\n0 1\n1 0\n", 2, 2, {W, B, B, W}},
        ReadCase{"PlainBitsWithoutBlanks", "P1 4 1 0110", 4, 1, {W, B, B, W}},
        ReadCase{"RawBits", "P4 10 1\n\x40\x80"s, 10, 1, {W, B, W, W, W, W, W, W, B, W}},
        ReadCase{"PlainGreyMax16Bit", "P2 2 1 65535 65535 0", 2, 1, {W, B}},
        ReadCase{"PlainGreyCommentIsZero", "P2 2 1 255 #c\n 7", 2, 1, {0x000000, 0x070707}},
        ReadCase{"PlainGreyAboveMaxIsWhite", "P2 2 1 15 20 15", 2, 1, {W, W}},
        ReadCase{"PlainColour", "P3 2 1 255 255 0 0  1 2 3", 2, 1, {0xFF0000, 0x010203}},
        ReadCase{"RawGreyMax15", "P5 2 1 15\n\x0F\x0F"s, 2, 1, {W, W}},
        ReadCase{"RawColourMax15IsScaled", "P6 1 1 15\n\x0F\x00\x05"s, 1, 1, {0xFF0055}},
        ReadCase{"RawGreyTwoBytesBigEndian", "P5 2 1 65535\n\xFF\xFF\x80\x00"s, 2, 1, {W, 0x7F7F7F}},
        ReadCase{"RawColourTwoBytes", "P6 1 1 1000\n\x03\xE8\x00\x00\x01\xF4"s, 1, 1, {0xFF007F}},
        ReadCase{"CommentBetweenNumbers", "P5 #a\n1 #b\n1 255\n\x20"s, 1, 1, {0x202020}}),
    [](const auto& info) { return std::string(info.param.name); });

// One comment stands before the magic number and one after it, with different spacing; both must
// come back without the hash or the blanks around the text.
TEST(PnmRead, KeepsTheHeaderComments) {
  TMemoryStream stream;
  LoadStream(stream, "# first \nP5\n#  second\n1 1 255\n\x01"s);
  ReadTarget t;
  PXMReadStream(stream, t.raster, t.params, t.progress, false);
  ASSERT_EQ(t.params.PXM_Comments.Count(), 2);
  EXPECT_EQ(t.params.PXM_Comments.Strings(0), "first");
  EXPECT_EQ(t.params.PXM_Comments.Strings(1), "second");
  EXPECT_EQ(t.params.BitsPerSample, 8);
  EXPECT_EQ(t.params.SamplesPerPixel, 1);
  // The single raster byte is the last of the file, so the reader must consume exactly what the
  // header promises.
  EXPECT_EQ(stream.Position(), stream.Size());
}

// The file stops after the header. A params-only read must therefore succeed without asking for
// pixel data, and leave the raster without a format.
TEST(PnmRead, ParamsOnlyLeavesTheRaster) {
  TMemoryStream stream;
  LoadStream(stream, "P6 3 2 255\n"s);
  ReadTarget t;
  PXMReadStream(stream, t.raster, t.params, t.progress, true);
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(t.raster.PixelFormat, rknull);
  EXPECT_EQ(t.params.Width, 3);
  EXPECT_EQ(t.params.SamplesPerPixel, 3);
}

struct BadCase {
  const char* name;
  std::string bytes;
};

class PnmBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(PnmBad, SetsAborting) {
  TMemoryStream stream;
  LoadStream(stream, GetParam().bytes);
  ReadTarget t;
  PXMReadStream(stream, t.raster, t.params, t.progress, false);
  // Only the flag is checked here; what is left in the raster for a partly read file has its own
  // test below.
  EXPECT_TRUE(t.aborting);
}

// Most of these fail in the header, on a missing or out-of-range number; 65536 is one more than
// two bytes can hold. The huge raster would need 60000 x 60000 x 3 bytes, 10.8 thousand million,
// which also overflows 32-bit arithmetic, and the file has none of them. The last gives three of
// its four bits.
INSTANTIATE_TEST_SUITE_P(Files, PnmBad,
                         ::testing::Values(BadCase{"OnlyWhitespace", " \n\t "}, BadCase{"EndsBeforeHeight", "P2 4"},
                                           BadCase{"MagicP7", "P7 1 1 255 0"}, BadCase{"WidthZero", "P5 0 1 255\n"},
                                           BadCase{"MaxvalZero", "P2 1 1 0 0"},
                                           BadCase{"MaxvalBeyond16Bits", "P2 1 1 65536 0"},
                                           BadCase{"HugeRasterSmallFile", "P6 60000 60000 255\n"},
                                           BadCase{"PlainEndsEarly", "P1 2 2 0 1 1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two of three one-pixel rows are present. The read fails, yet the raster keeps its full height
// and row 1 holds its 0x20.
TEST(PnmRead, TruncatedRawKeepsTheRowsRead) {
  TMemoryStream stream;
  LoadStream(stream, "P5 1 3 255\n\x10\x20"s);
  ReadTarget t;
  PXMReadStream(stream, t.raster, t.params, t.progress, false);
  EXPECT_TRUE(t.aborting);
  ASSERT_EQ(t.raster.Height, 3);
  EXPECT_EQ(t.raster.GetPixels(0, 1).g, 0x20);
}

struct TryCase {
  const char* name;
  std::string bytes;
  bool is;
};

class PnmTry : public ::testing::TestWithParam<TryCase> {};

TEST_P(PnmTry, RecognisesAndRestoresThePosition) {
  TMemoryStream stream;
  // The two bytes in front make the start differ from zero, so a probe that rewinds to the
  // beginning instead of to where it started would fail.
  LoadStream(stream, "xx" + GetParam().bytes);
  stream.SetPosition(2);
  EXPECT_EQ(TryPXM(stream), GetParam().is);
  EXPECT_EQ(stream.Position(), 2);
}

// A bitmap header has no maximum value, so "P1 1 1" is already complete.
INSTANTIATE_TEST_SUITE_P(Headers, PnmTry,
                         ::testing::Values(TryCase{"RawColour", "P6 3 2 255\n", true},
                                           TryCase{"CommentFirst", "#x\nP1 1 1", true},
                                           TryCase{"MagicP7", "P7 3 2 255\n", false},
                                           TryCase{"WidthZero", "P2 0 2 255\n", false},
                                           TryCase{"Text", "hello world", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
