// Rasters written as one-frame GIFs: the exact blocks, depths, palettes, transparency and
// comments, read back by our reader; what the writer refuses to describe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::LeWordAt;
using image_tools::ReadTarget;
using image_tools::ShortWriteStream;
using image_tools::StreamBytes;

// Everything one write needs, ready apart from the pixels. progress points at this object's own
// aborting flag, so a copy would go on reporting to the original; tests build a fresh one for each
// write.
struct GifWrite {
  TRKBitmap raster;
  TIOParamsVals params{nullptr};
  bool aborting = false;
  TProgressRec progress;
  TMemoryStream stream;

  GifWrite() {
    progress.Aborting = &aborting;
    params.GIF_LZWCompress = GIFLZWCompress;
    raster.Location = rkMemory;
  }
  // Column x of every row gets colours[x % n].
  void Stripes(std::int32_t width, std::int32_t height, const std::vector<TRGB>& colours) {
    raster.Allocate(width, height, rk24RGB);
    // The index is x + y, so the pattern moves on by one colour per row. With six colours and a
    // width of 7, row 1 starts at colour 1 and ends at (6 + 1) % 6, colour 1 again.
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x)
        raster.SetPixels_rk24RGB(x, y, colours[static_cast<std::size_t>((x + y) % static_cast<std::int32_t>(colours.size()))]);
  }
  // The returned bytes are those of the member stream. When another stream is passed, the output
  // goes there and the result says nothing about it.
  std::string Write(TStream* to = nullptr) {
    WriteGifStream(to ? *to : stream, raster, params, progress);
    return StreamBytes(stream);
  }
};

struct GifReadBack : ReadTarget {
  std::int32_t count = 0;
  explicit GifReadBack(const std::string& bytes) {
    params.GIF_LZWDecompress = GIFLZWDecompress;
    TMemoryStream s;
    image_tools::LoadStream(s, bytes);
    ReadGifStream(s, raster, count, params, progress, false, mask, false);
  }
};

bool Same(TRGB a, TRGB b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Six distinct colours need three bits, so they fit unchanged at 3 or 4 bits and have to be
// reduced at 1.
const std::vector<TRGB> kSix{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {10, 20, 30}, {200, 100, 50}, {255, 255, 255}};

TEST(GifWrite, ATrueColourImageAtFourBitsHasASixteenEntryGlobalTable) {
  GifWrite w;
  w.Stripes(7, 3, kSix);
  w.params.BitsPerSample = 4;
  w.params.GIF_Background = kSix[4];
  w.params.GIF_DelayTime = 300;
  w.params.GIF_XPos = 2;
  w.params.GIF_YPos = 1;
  const std::string b = w.Write();
  ASSERT_FALSE(w.aborting);
  EXPECT_EQ(b.substr(0, 6), "GIF89a");
  EXPECT_EQ(LeWordAt(b, 6), 7u);
  EXPECT_EQ(LeWordAt(b, 8), 3u);
  // 0xB3 is 1 011 0 011 in binary: a global table, a colour resolution of 3 + 1 bits, unsorted,
  // and 2^(3 + 1) = 16 entries.
  EXPECT_EQ(static_cast<std::uint8_t>(b[10]), 0xB3);
  EXPECT_EQ(b[12], 0);
  // The signature takes 6 bytes and the screen descriptor 7, so the table starts at 13. Its 48
  // bytes put the graphic control at 61.
  const std::size_t control = 13 + 16 * 3;
  // The background's entry holds the background colour.
  const std::size_t bg = static_cast<std::uint8_t>(b[11]);
  EXPECT_EQ(static_cast<std::uint8_t>(b[13 + 3 * bg]), kSix[4].r);
  EXPECT_EQ(static_cast<std::uint8_t>(b[13 + 3 * bg + 2]), kSix[4].b);
  // The flags byte 0x08 holds disposal mode 2 in bits 2 to 4 and leaves the transparency bit
  // clear.
  EXPECT_EQ(b.substr(control, 4), "\x21\xF9\x04\x08");
  // 300 does not fit in one byte, so this also checks the high byte of the delay.
  EXPECT_EQ(LeWordAt(b, control + 4), 300u);
  // The block's terminator, the last of its 8 bytes. The image descriptor follows directly.
  EXPECT_EQ(b[control + 7], 0);
  const std::size_t image = control + 8;
  EXPECT_EQ(b[image], 0x2C);
  EXPECT_EQ(LeWordAt(b, image + 1), 2u);
  EXPECT_EQ(LeWordAt(b, image + 3), 1u);
  EXPECT_EQ(LeWordAt(b, image + 5), 7u);
  EXPECT_EQ(LeWordAt(b, image + 7), 3u);
  // Zero flags mean no local table and no interlacing, so the image depends on the global table.
  EXPECT_EQ(b[image + 9], 0);
  // The byte after the descriptor is the LZW minimum code size, which equals the bit depth here.
  EXPECT_EQ(b[image + 10], 4);
  // An empty comment list still writes the comment extension.
  EXPECT_EQ(b.substr(b.size() - 4), std::string("\x21\xFE\x00\x3B", 4));

  GifReadBack r(b);
  ASSERT_FALSE(r.aborting);
  EXPECT_EQ(r.params.GIF_DelayTime, 300);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 7; ++x) EXPECT_TRUE(Same(r.raster.GetPixels(x, y), w.raster.GetPixels(x, y)));
}

TEST(GifWrite, DepthsAGifCannotHoldAreWrittenWithEightBits) {
  for (std::int32_t bits : {0, 9, 16, -3}) {
    GifWrite w;
    w.Stripes(3, 2, kSix);
    w.params.BitsPerSample = bits;
    const std::string b = w.Write();
    ASSERT_FALSE(w.aborting) << bits;
    // 0xF7 is 1 111 0 111 in binary: a global table of 2^8 = 256 entries at 8 bits.
    EXPECT_EQ(static_cast<std::uint8_t>(b[10]), 0xF7) << bits;
  }
}

TEST(GifWrite, BitsAreWrittenWithBlackAndWhite) {
  GifWrite w;
  // Ten pixels take two bytes per row, with six bits of the second left over.
  w.raster.Allocate(10, 2, rk1g);
  w.raster.GetScanLine(0)[0] = 0xA5;
  w.raster.GetScanLine(0)[1] = 0x40;
  w.raster.GetScanLine(1)[0] = 0x0F;
  w.params.BitsPerSample = 1;
  const std::string b = w.Write();
  EXPECT_EQ(static_cast<std::uint8_t>(b[10]), 0x80);
  // The length is given explicitly because the first byte is zero, which would end a plain C
  // string.
  EXPECT_EQ(b.substr(13, 6), std::string("\0\0\0\xFF\xFF\xFF", 6));
  GifReadBack r(b);
  ASSERT_EQ(r.raster.PixelFormat, rk1g);
  EXPECT_EQ(r.raster.GetScanLine(0)[0], 0xA5);
  // The mask keeps pixels 8 and 9, the top two bits, and leaves out the padding, whose value is
  // not part of the picture.
  EXPECT_EQ(r.raster.GetScanLine(0)[1] & 0xC0, 0x40);
  EXPECT_EQ(r.raster.GetScanLine(1)[0], 0x0F);
}

TEST(GifWrite, TwoColoursAtOneBitKeepTheirColours) {
  GifWrite w;
  w.Stripes(5, 3, {{0, 0, 200}, {0, 180, 0}});
  w.params.BitsPerSample = 1;
  GifReadBack r(w.Write());
  // One bit per pixel is enough for the file, but a table other than black and white cannot be
  // held by rk1g, so the reader has to deliver RGB.
  ASSERT_EQ(r.raster.PixelFormat, rk24RGB);
  for (std::int32_t x = 0; x < 5; ++x) EXPECT_TRUE(Same(r.raster.GetPixels(x, 1), w.raster.GetPixels(x, 1))) << x;
}

TEST(GifWrite, ManyColoursAtOneBitBecomeBlackAndWhite) {
  GifWrite w;
  w.Stripes(6, 2, kSix);
  w.params.BitsPerSample = 1;
  GifReadBack r(w.Write());
  ASSERT_EQ(r.raster.PixelFormat, rk1g);
  // Column 5 is white and stays white; column 3 is the dark 10, 20, 30 and goes to black.
  EXPECT_EQ(r.raster.GetPixels(5, 0).r, 255);
  EXPECT_EQ(r.raster.GetPixels(3, 0).r, 0);
}

TEST(GifWrite, TheTransparentColourGetsItsEntryAndReadsBackAsTheMask) {
  GifWrite w;
  w.Stripes(6, 1, kSix);
  w.params.BitsPerSample = 3;
  w.params.GIF_HasTransparentColor = true;
  w.params.GIF_TransparentColor = kSix[2];
  w.params.GIF_Interlaced = true;
  const std::string b = w.Write();
  // The 3-bit table takes 24 bytes, so the control starts at 37 and its flags are at 40. 0x09 is
  // disposal mode 2 (0x08) plus the transparency bit (0x01).
  EXPECT_EQ(b[13 + 24 + 3], 0x09);
  // The descriptor follows the 8-byte control, and its flags are at offset 9. 0x40 is the
  // interlace bit.
  EXPECT_EQ(b[13 + 24 + 8 + 9], 0x40);
  GifReadBack r(b);
  ASSERT_NE(r.mask, nullptr);
  for (std::int32_t x = 0; x < 6; ++x) EXPECT_EQ(r.mask->GetPixel(x, 0), x == 2 ? 0 : 255) << x;
  EXPECT_TRUE(r.params.GIF_Interlaced);
  EXPECT_TRUE(Same(r.params.GIF_TransparentColor, kSix[2]));
}

TEST(GifWrite, CommentLinesBecomeSubBlocksAndLongOnesGoOnInTheNext) {
  GifWrite w;
  w.Stripes(1, 1, kSix);
  w.params.GIF_Comments.Add("one");
  w.params.GIF_Comments.Add("");
  w.params.GIF_Comments.Add(std::string(300, 'x'));
  const std::string b = w.Write();
  // A sub-block holds at most 255 bytes, so 300 characters become 255 and 45 (0x2D). The empty
  // line is left out, since a zero length would end the extension early.
  const std::string tail = "\x21\xFE\x03one\xFF" + std::string(255, 'x') + "\x2D" + std::string(45, 'x') + std::string("\0\x3B", 2);
  EXPECT_EQ(b.substr(b.size() - tail.size()), tail);
  GifReadBack r(b);
  // The reader makes one entry per sub-block, so the count is "one" and the two parts of the long
  // line. The parts are not joined again.
  ASSERT_EQ(r.params.GIF_Comments.Count(), 3);
  EXPECT_EQ(r.params.GIF_Comments.Strings(2).size(), 45u);
}

TEST(GifWrite, TheVersionIsItsFirstSixCharactersOrGIF89a) {
  // The first value is seven bytes with a trailing zero and is cut to six. Values shorter than six
  // fall back to GIF89a.
  for (const auto& [given, written] : std::vector<std::pair<std::string, std::string>>{
           {std::string("GIF87a\0", 7), "GIF87a"}, {"GIF", "GIF89a"}, {"", "GIF89a"}}) {
    GifWrite w;
    w.Stripes(1, 1, kSix);
    w.params.GIF_Version = given;
    EXPECT_EQ(w.Write().substr(0, 6), written);
  }
}

TEST(GifWrite, WithoutAnEncoderTheStreamEndsAfterTheDescriptor) {
  GifWrite w;
  w.Stripes(2, 2, kSix);
  w.params.BitsPerSample = 2;
  w.params.GIF_LZWCompress = nullptr;
  const std::string b = w.Write();
  EXPECT_TRUE(w.aborting);
  // Header and screen descriptor 13, four table entries 12, graphic control 8, image descriptor
  // 10: 43 bytes, with no code size or trailer. What was written before the failure stays in the
  // stream.
  EXPECT_EQ(b.size(), 13u + 12 + 8 + 10);
  EXPECT_EQ(b.back(), 0);
}

struct Refused {
  const char* name;
  std::int32_t width, height, x, y;
};

class GifWriteRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(GifWriteRefuses, SetsAbortingAndWritesNothing) {
  const Refused& c = GetParam();
  GifWrite w;
  // A width of 0 leaves the raster without an allocation, which is the NoPixels case.
  if (c.width > 0) w.raster.Allocate(c.width, c.height, rk1g);
  w.params.GIF_XPos = c.x;
  w.params.GIF_YPos = c.y;
  // The sizes and position have to be checked before the first byte goes out, or the stream would
  // hold a partial header.
  EXPECT_EQ(w.Write(), "");
  EXPECT_TRUE(w.aborting);
}

// The file stores sides and positions in unsigned 16-bit fields, so 65536 and -1 are the nearest
// values outside the range at either end.
INSTANTIATE_TEST_SUITE_P(Undescribable, GifWriteRefuses,
                         ::testing::Values(Refused{"NoPixels", 0, 0, 0, 0}, Refused{"TooWide", 65536, 1, 0, 0},
                                           Refused{"TooHigh", 1, 65536, 0, 0}, Refused{"LeftOfTheScreen", 2, 2, -1, 0},
                                           Refused{"BelowTheLargestTop", 2, 2, 0, 65536}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifWrite, AShortWriteSetsAborting) {
  GifWrite w;
  w.Stripes(40, 40, kSix);
  // Signature, screen descriptor, control and image descriptor come to 31 bytes even before the
  // table and pixels, so the output exceeds 30.
  ShortWriteStream s(30);
  w.Write(&s);
  EXPECT_TRUE(w.aborting);
}

TEST(GifWrite, TheLargestSidesAreWritten) {
  GifWrite w;
  w.raster.Allocate(65535, 1, rk1g);
  // Side and position are each at the limit and are accepted together, although their sum is
  // 131070: the limits apply to the fields one by one.
  w.params.GIF_XPos = 65535;
  const std::string b = w.Write();
  EXPECT_FALSE(w.aborting);
  EXPECT_EQ(LeWordAt(b, 6), 65535u);
}

}  // namespace
