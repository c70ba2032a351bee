/*
 * Lays out small icon and cursor files in memory and checks what the probes and readers make of
 * them, without any outside tool. A test fills an Image with header fields and raw rows, IconFile
 * joins a list of them into file bytes, and Reader loads those bytes and runs the icon or cursor
 * reader. The results are then looked up in the raster, mask, params and abort flag that Reader
 * inherits. Rows are given as the format stores them, bottom row first and blue before green
 * before red, so expected pixels have to be traced with that in mind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "IcoBytes.h"
#include "imaging/io/formats/ico/IcoFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace ico_test;

struct Reader : image_tools::ReadTarget {
  TMemoryStream stream;

  void Read(const std::string& bytes, bool cursor = false, bool blend = false, bool paramsOnly = false) {
    image_tools::LoadStream(stream, bytes);
    if (cursor) {
      CURReadStream(stream, raster, params, paramsOnly, progress, mask, blend);
    } else {
      ICOReadStream(stream, raster, params, paramsOnly, progress, mask, blend);
    }
  }
};

// A 2 x 2 24-bit image whose top-left pixel (stored last) is red.
Image TrueColour2x2() {
  Image im;
  // A row of 2 pixels takes 6 bytes and is padded to 8. Bytes 8 to 10 are therefore blue, green
  // and red of the top-left pixel, and index 10 holds its red.
  im.xorRows = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0};
  im.andRows = Bytes(8, 0);
  return im;
}

TEST(IcoTry, RecognisesOnlySensibleDirectories) {
  const std::string good = IconFile({TrueColour2x2()});
  std::string reserved = good, offset = good, size = good;
  // With a 6-byte directory header, byte 9 is the reserved byte of the first entry, byte 14 the
  // low byte of its data size and byte 18 the low byte of its image offset, which is 22 for one
  // image.
  reserved[9] = 1;
  offset[18] = 10;  // the image would start inside the directory
  size[14] = 0;
  const struct {
    const char* name;
    std::string bytes;
    bool icon, cursor;
  } cases[] = {{"icon", good, true, false},
               {"cursor", IconFile({TrueColour2x2()}, 2), false, true},
               {"22 bytes", good.substr(0, 22), false, false},
               {"reserved byte", reserved, false, false},
               {"offset inside the directory", offset, false, false},
               {"data size 0", size, false, false}};
  for (const auto& c : cases) {
    TMemoryStream s;
    // The two leading bytes show that a probe works from the current position rather than from 0.
    // The second probe also relies on the first having put the position back.
    image_tools::LoadStream(s, "ab" + c.bytes);
    s.SetPosition(2);
    EXPECT_EQ(ICOTryStream(s), c.icon) << c.name;
    EXPECT_EQ(CURTryStream(s), c.cursor) << c.name;
    EXPECT_EQ(s.Position(), 2) << c.name;
  }
  TMemoryStream s;
  image_tools::LoadStream(s, good);
  EXPECT_EQ(_EnumICOImStream(s), 1);
}

TEST(IcoRead, TwentyImagesRecordSixteenAndReadAnyIndex) {
  std::vector<Image> images(20, TrueColour2x2());
  // Entry 3 gives no bit count, so its depth has to come from its colour count: 16 colours make 4
  // bits.
  for (int i = 0; i < 20; ++i) images[static_cast<std::size_t>(i)].entryBits = static_cast<std::uint16_t>(i == 3 ? 0 : 24);
  images[3].colorCount = 16;
  images[18].xorRows[10] = 77;
  Reader r;
  // Index 18 lies beyond the sixteen recorded sizes but is still readable; its red of 77 tells it
  // from its neighbours.
  r.params.ICO_ImageIndex = 18;
  r.Read(IconFile(images));
  ASSERT_FALSE(r.aborting);
  EXPECT_EQ(r.params.ICO_Sizes[15].Width, 2);
  EXPECT_EQ(r.params.ICO_BitCount[3], 4);
  EXPECT_EQ(r.params.ICO_BitCount[0], 24);
  EXPECT_EQ(r.raster.GetPixels_rk24RGB(0, 0).r, 77);
  Reader out;
  // Index 20 is one past the last image. That is not a failure: the flag stays clear and the
  // raster stays empty.
  out.params.ICO_ImageIndex = 20;
  out.Read(IconFile(images));
  EXPECT_FALSE(out.aborting);
  EXPECT_EQ(out.raster.Width, 0);
}

TEST(IcoRead, SizeFromEntryOrHeader) {
  // The header's height counts the colour rows and the AND rows together, so 96 means an image 48
  // high. An entry's byte cannot hold 256, which is why 0 stands there.
  const struct {
    const char* name;
    std::uint8_t entryWidth, entryHeight;
    std::int32_t width, height, expectW, expectH;
  } cases[] = {{"entry 0 takes the header's 256", 0, 0, 256, 512, 256, 256},
               {"header disagreeing wins", 32, 32, 48, 96, 48, 48},
               {"entry agreeing", 4, 4, 4, 8, 4, 4}};
  for (const auto& c : cases) {
    Image im;
    im.entryWidth = c.entryWidth, im.entryHeight = c.entryHeight, im.width = c.width, im.height = c.height;
    // Both bitmaps pad their rows to 4 bytes. At width 48 a colour row takes 144 bytes and an AND
    // row (48 + 31) / 32 * 4 = 8.
    im.xorRows = Bytes(static_cast<std::size_t>((c.expectW * 3 + 3) / 4 * 4 * c.expectH), 9);
    im.andRows = Bytes(static_cast<std::size_t>((c.expectW + 31) / 32 * 4 * c.expectH), 0);
    Reader r;
    r.Read(IconFile({im}));
    EXPECT_FALSE(r.aborting) << c.name;
    EXPECT_EQ(r.raster.Width, c.expectW) << c.name;
    EXPECT_EQ(r.raster.Height, c.expectH) << c.name;
  }
}

TEST(IcoRead, OneBitIconOverWhiteOrOtherBackgrounds) {
  Image im;
  im.bits = 1;
  im.palette = {0, 0, 0, 0, 255, 255, 255, 0};
  // Top row (stored last): pixel 0 black opaque, pixel 1 white opaque. Bottom row: pixel 0
  // transparent (XOR 0), pixel 1 inverting (XOR 1).
  im.xorRows = {0x40, 0, 0, 0, 0x40, 0, 0, 0};
  im.andRows = {0xC0, 0, 0, 0, 0x00, 0, 0, 0};
  // An exactly white background makes the transparent pixel white and the inverting one black.
  // Blue, green and red of 255, 255, 254 already count as not white and give the same result as
  // black.
  const struct {
    TRGB background;
    bool bottom0, bottom1;
  } cases[] = {{{255, 255, 255}, true, false}, {{0, 0, 0}, false, true}, {{255, 255, 254}, false, true}};
  for (const auto& c : cases) {
    Reader r;
    r.params.ICO_Background = c.background;
    r.Read(IconFile({im}));
    ASSERT_EQ(r.raster.PixelFormat, rk1g);
    EXPECT_FALSE(r.raster.GetPixels_rk1g(0, 0));
    EXPECT_TRUE(r.raster.GetPixels_rk1g(1, 0));
    EXPECT_EQ(r.raster.GetPixels_rk1g(0, 1), c.bottom0);
    EXPECT_EQ(r.raster.GetPixels_rk1g(1, 1), c.bottom1);
    EXPECT_EQ(r.mask->GetScanLine(1)[0], 0);
    EXPECT_EQ(r.mask->GetScanLine(0)[0], 255);
  }
}

TEST(IcoRead, PaletteImagesTakeTheBackgroundWhereTransparent) {
  Image im;
  im.width = 3, im.entryWidth = 3, im.entryHeight = 1, im.height = 2;
  im.bits = 4;
  im.palette = Bytes(64, 0);
  im.palette[4] = 10, im.palette[8] = 20;
  // The nibbles are the indexes 1, 2, 1, with blue 10, 20, 10. AND byte 0x40 marks the middle
  // pixel transparent, so it shows the background's red of 3 instead of entry 2.
  im.xorRows = {0x12, 0x10, 0, 0};  // a 4-bit row of odd width
  im.andRows = {0x40, 0, 0, 0};
  Reader r;
  r.params.ICO_Background = TRGB{1, 2, 3};
  r.Read(IconFile({im}));
  ASSERT_FALSE(r.aborting);
  EXPECT_EQ(r.raster.GetPixels_rk24RGB(0, 0).b, 10);
  EXPECT_EQ(r.raster.GetPixels_rk24RGB(1, 0).r, 3);
  EXPECT_EQ(r.raster.GetPixels_rk24RGB(2, 0).b, 10);
  EXPECT_EQ(r.mask->GetScanLine(0)[1], 0);
  EXPECT_EQ(r.params.ColorMapCount, 16);
  EXPECT_EQ(r.params.BitsPerSample, 4);
}

TEST(IcoRead, AlphaOf32BitAnd24BitIcons) {
  Image im32;
  im32.bits = 32;
  // The fourth byte of each pixel is its alpha. The bottom row comes first, so 40 and 50 belong to
  // mask row 1, and 60 and 70 to row 0.
  im32.xorRows = {1, 2, 3, 40, 4, 5, 6, 50, 7, 8, 9, 60, 10, 11, 12, 70};
  Reader r;
  r.Read(IconFile({im32}));
  EXPECT_EQ(r.params.SamplesPerPixel, 4);
  EXPECT_EQ(r.mask->GetScanLine(1)[1], 50);
  EXPECT_EQ(r.mask->GetScanLine(0)[0], 60);
  EXPECT_EQ(r.raster.GetPixels_rk24RGB(0, 0).r, 9);
  EXPECT_FALSE(r.mask->Full);
  Reader t;
  t.Read(IconFile({TrueColour2x2()}));
  EXPECT_EQ(t.mask->GetScanLine(0)[0], 255);
  EXPECT_FALSE(t.mask->Full);
}

TEST(CurRead, HotSpotPaletteAndDepths) {
  Image im;
  // A cursor's directory entry keeps the hot spot in the two fields where an icon has planes and
  // bit count.
  im.planes = 5, im.entryBits = 7;
  im.bits = 8;
  // The palette holds 3 entries, not the 256 that 8 bits allow; reading 256 would take pixel bytes
  // for colours.
  im.colorCount = 3;
  im.palette = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0};
  im.xorRows = {2, 1, 0, 0, 0, 2, 0, 0};
  im.andRows = Bytes(8, 0);
  Reader r;
  r.Read(IconFile({im}, 2), true);
  ASSERT_FALSE(r.aborting);
  EXPECT_EQ(r.params.CUR_HotSpotX, 5);
  EXPECT_EQ(r.params.CUR_HotSpotY, 7);
  EXPECT_EQ(r.params.ColorMapCount, 3);
  EXPECT_EQ(r.raster.GetPixels_rk24RGB(1, 0).r, 3);
  // A 24-bit cursor image is decoded as an icon's.
  Image colour = TrueColour2x2();
  Reader c;
  c.Read(IconFile({colour}, 2), true);
  EXPECT_FALSE(c.aborting);
  EXPECT_EQ(c.raster.GetPixels_rk24RGB(0, 0).r, 255);
}

TEST(IcoRead, MissingDepthDamageAndTruncation) {
  Image none = TrueColour2x2();
  none.bits = 0;
  Reader r;
  r.Read(IconFile({none}));
  EXPECT_TRUE(r.aborting);
  const std::string good = IconFile({TrueColour2x2()});
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"directory cut", good.substr(0, 12)},
               {"header cut", good.substr(0, 40)},
               {"pixels cut", good.substr(0, good.size() - 12)}};
  for (const auto& c : cases) {
    Reader t;
    t.Read(c.bytes);
    EXPECT_TRUE(t.aborting) << c.name;
  }
  Image huge = TrueColour2x2();
  huge.entryWidth = huge.entryHeight = 0;
  // The size claims 60000 x 60000 pixels with a few bytes behind it. It has to be refused before
  // the raster takes on that size, hence the check for width 0.
  huge.width = 60000, huge.height = 120000;
  Reader h;
  h.Read(IconFile({huge}));
  EXPECT_TRUE(h.aborting);
  EXPECT_EQ(h.raster.Width, 0);
}

}  // namespace
