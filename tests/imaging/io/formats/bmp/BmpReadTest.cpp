/*
 * Feeds BMP files built in memory to BMPReadStream and checks the raster, parameters, progress and
 * abort flag that come back. A test describes its file as a Spec, naming just the fields that
 * differ from the defaults; Make turns that into bytes, and a Reader puts the bytes into a stream
 * and runs the read. The failure cases also cut or patch Make's output at fixed byte positions, so
 * they depend on the exact layout Make writes. A Reader keeps the results of its read, so loops
 * over cases build a fresh one each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/io/formats/bmp/BmpFilter.h"
#include "imaging/model/support/ScreenValues.h"
#include "tests/support/ImageTools.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low n bytes of v, lowest first, the byte order of BMP integers. Signed fields arrive
// cast to unsigned, so a height of -2 is stored as FE FF FF FF.
void Le(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The defaults describe an uncompressed 24-bit image behind a 40-byte header. Make adds no row
// padding, so pixels has to carry the bytes that fill each row up to a multiple of four.
struct Spec {
  std::uint32_t headerSize = 40;
  std::int32_t width = 2;
  // A negative height says the rows are stored top first.
  std::int32_t height = 1;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::int32_t ppm = 0;
  // With 0 the palette has as many entries as the depth allows, 256 at 8 bits.
  std::uint32_t clrUsed = 0;
  Bytes palette{};         // entries as stored
  Bytes masksInHeader{};    // 12 bytes at offset 40 of a header of 52 bytes or more
  Bytes masksAfterHeader{};  // 12 bytes after a 40-byte header
  Bytes pixels{};
};

// Joins the headers, masks, palette and pixels without checking that the fields agree, which is
// what lets a test describe a broken file.
std::string Make(const Spec& s) {
  Bytes info;
  Le(info, s.headerSize, 4);
  // The 12-byte header ends after the bit depth and has 16-bit sizes, so the Spec's compression,
  // ppm and clrUsed do not reach the file.
  if (s.headerSize == 12) {
    Le(info, static_cast<std::uint32_t>(s.width), 2), Le(info, static_cast<std::uint32_t>(s.height), 2);
    Le(info, 1, 2), Le(info, s.bits, 2);
  } else {
    Le(info, static_cast<std::uint32_t>(s.width), 4), Le(info, static_cast<std::uint32_t>(s.height), 4);
    Le(info, 1, 2), Le(info, s.bits, 2), Le(info, s.compression, 4), Le(info, static_cast<std::uint32_t>(s.pixels.size()), 4);
    Le(info, static_cast<std::uint32_t>(s.ppm), 4), Le(info, static_cast<std::uint32_t>(s.ppm), 4);
    Le(info, s.clrUsed, 4), Le(info, 0, 4);
    info.insert(info.end(), s.masksInHeader.begin(), s.masksInHeader.end());
    // Zero-fills whatever a longer header holds beyond the fields above. A 40-byte header is
    // already full at this point, so masks for it belong in masksAfterHeader; here they would be
    // cut off.
    info.resize(s.headerSize, 0);
  }
  info.insert(info.end(), s.masksAfterHeader.begin(), s.masksAfterHeader.end());
  info.insert(info.end(), s.palette.begin(), s.palette.end());
  Bytes file{'B', 'M'};
  // Counted from the start of the file: 14 bytes of file header plus everything before the pixels,
  // so 54 for a 40-byte header with no masks or palette.
  const auto offset = static_cast<std::uint32_t>(14 + info.size());
  Le(file, offset + static_cast<std::uint32_t>(s.pixels.size()), 4), Le(file, 0, 4), Le(file, offset, 4);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), s.pixels.begin(), s.pixels.end());
  return {file.begin(), file.end()};
}

// The progress callback captures this, so a copied Reader would still push its percentages into
// the original; create it in place.
struct Reader : image_tools::ReadTarget {
  std::vector<std::int32_t> percents;

  Reader() {
    progress.OnProgress = [this](TObject*, std::int32_t p) { percents.push_back(p); };
  }
  // A non-zero at puts that many filler bytes in front and starts the stream behind them, so the
  // read succeeds only if the pixel offset is taken relative to the starting position.
  void Read(const std::string& bytes, bool paramsOnly = false, std::int32_t at = 0) {
    TMemoryStream s;
    image_tools::LoadStream(s, std::string(static_cast<std::size_t>(at), 'x') + bytes);
    s.SetPosition(at);
    BMPReadStream(s, raster, 0, params, progress, paramsOnly);
  }
  TRGB Px(std::int32_t x, std::int32_t y) { return raster.GetPixels_rk24RGB(x, y); }
};

bool Is(TRGB c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; }

TEST(BmpRead, OneBitPalettesOfTwoColours) {
  const struct {
    const char* name;
    Bytes palette;
    std::uint8_t stored, raster;
  } cases[] = {
      {"white, black is inverted", {255, 255, 255, 0, 0, 0, 0, 0}, 0xA0, 0x5F},
      {"black, white stays", {0, 0, 0, 0, 255, 255, 255, 0}, 0xA0, 0xA0},
      {"other pair stays", {0, 0, 255, 0, 0, 255, 0, 0}, 0xA0, 0xA0},
  };
  for (const auto& c : cases) {
    Reader r;
    r.Read(Make({.width = 3, .bits = 1, .palette = c.palette, .pixels = {c.stored, 0, 0, 0}}));
    EXPECT_FALSE(r.aborting) << c.name;
    EXPECT_EQ(r.raster.PixelFormat, rk1g) << c.name;
    // Only the top three bits belong to the 3-pixel row. In the white-first case the stored 101
    // must come out as 010, which is 0x5F under the mask.
    EXPECT_EQ(r.raster.GetScanLine(0)[0] & 0xE0, c.raster & 0xE0) << c.name;
    EXPECT_EQ(r.params.ColorMapCount, 2) << c.name;
    // The colour map keeps the file's order even where the pixel bits were inverted.
    EXPECT_EQ(r.params.ColorMap[0].b, c.palette[0]) << c.name;
  }
}

// Channels are moved to the top of the byte and their low bits stay 0: five set bits give 31 << 3
// = 248, six give 63 << 2 = 252. In the last case the pixel is 0xF036: red is 2 in two bits,
// giving 128, green is 1 in two bits, giving 64, and blue 0xF03 in twelve bits keeps its top
// eight, 240.
TEST(BmpRead, SixteenBitMasks) {
  const struct {
    const char* name;
    Spec spec;
    int r, g, b;
  } cases[] = {
      {"no compression is 5-5-5", {.width = 1, .bits = 16, .pixels = {0xFF, 0x7F, 0, 0}}, 248, 248, 248},
      {"5-6-5 after a 40-byte header",
       {.width = 1, .bits = 16, .compression = 3, .masksAfterHeader = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
        .pixels = {0xFF, 0xFF, 0, 0}},
       248, 252, 248},
      // A 124-byte header holds its masks; reading 12 more bytes would take the pixel as masks.
      {"5-6-5 inside a 124-byte header",
       {.headerSize = 124, .width = 1, .bits = 16, .compression = 3,
        .masksInHeader = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, .pixels = {0x1F, 0xF8, 0, 0}},
       248, 0, 248},
      {"5-6-5 inside a 56-byte header",
       {.headerSize = 56, .width = 1, .bits = 16, .compression = 3,
        .masksInHeader = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, .pixels = {0xE0, 0x07, 0, 0}},
       0, 252, 0},
      // Masks whose channel lies above where an 8-bit value fits, or is wider than 8 bits.
      {"masks needing a left shift",
       {.width = 1, .bits = 16, .compression = 3, .masksAfterHeader = {0x03, 0, 0, 0, 0x0C, 0, 0, 0, 0xF0, 0xFF, 0, 0},
        .pixels = {0x36, 0xF0, 0, 0}},
       128, 64, 240},
  };
  for (const auto& c : cases) {
    Reader r;
    r.Read(Make(c.spec));
    EXPECT_FALSE(r.aborting) << c.name;
    // Reported as 5 for every 16-bit file here, even where green has six bits.
    EXPECT_EQ(r.params.BitsPerSample, 5) << c.name;
    EXPECT_EQ(r.params.SamplesPerPixel, 3) << c.name;
    EXPECT_TRUE(Is(r.Px(0, 0), c.r, c.g, c.b))
        << c.name << ": " << int{r.Px(0, 0).r} << "," << int{r.Px(0, 0).g} << "," << int{r.Px(0, 0).b};
  }
}

// These masks put red in the first byte, which would give 10, 20, 30. The expected colour shows
// the bytes taken as blue, green, red, with the fourth ignored.
TEST(BmpRead, ThirtyTwoBitsTakeTheFirstThreeBytesWhateverTheMasks) {
  Reader r;
  r.Read(Make({.width = 1, .bits = 32, .compression = 3, .masksAfterHeader = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0},
               .pixels = {10, 20, 30, 40}}));
  EXPECT_TRUE(Is(r.Px(0, 0), 30, 20, 10));
}

// Pixels per metre become dots per inch by rounding: 11811 * 0.0254 is 299.9994 and must give 300.
// A value of 0, or a 12-byte header that has no such field, falls back to gSystemDPIX.
TEST(BmpRead, ResolutionAndHeaderVersions) {
  const struct {
    std::uint32_t headerSize;
    std::int32_t ppm;
    TIOBMPVersion version;
    std::int32_t dpi;
  } cases[] = {{40, 3780, ioBMP_BM3, 96}, {40, 0, ioBMP_BM3, gSystemDPIX}, {64, 11811, ioBMP_BMOS2V2, 300},
               {108, 3780, ioBMP_BM, 96}, {12, 3780, ioBMP_BMOS2V1, gSystemDPIX}};
  for (const auto& c : cases) {
    Reader r;
    r.Read(Make({.headerSize = c.headerSize, .ppm = c.ppm, .pixels = {1, 2, 3, 4, 5, 6, 0, 0}}));
    EXPECT_FALSE(r.aborting) << c.headerSize;
    EXPECT_EQ(r.params.BMP_Version, c.version) << c.headerSize;
    EXPECT_EQ(r.params.DpiX, c.dpi) << c.headerSize;
    EXPECT_TRUE(Is(r.Px(1, 0), 6, 5, 4)) << c.headerSize;
  }
}

TEST(BmpRead, PaletteFollowsA108ByteHeader) {
  Bytes palette(256 * 4, 0);
  // Entries are four bytes in the order blue, green, red, unused, so entry 7 has red 3.
  palette[4 * 7] = 1, palette[4 * 7 + 1] = 2, palette[4 * 7 + 2] = 3;
  Reader r;
  r.Read(Make({.headerSize = 108, .width = 1, .bits = 8, .palette = palette, .pixels = {7, 0, 0, 0}}));
  EXPECT_EQ(r.params.ColorMapCount, 256);
  EXPECT_TRUE(Is(r.Px(0, 0), 3, 2, 1));
}

// Index 200 is valid for 8 bits but the palette has one entry; the read must still succeed.
TEST(BmpRead, IndicesBeyondAShortPaletteAreBlack) {
  Reader r;
  r.Read(Make({.width = 2, .bits = 8, .clrUsed = 1, .palette = {9, 9, 9, 0}, .pixels = {0, 200, 0, 0}}));
  EXPECT_FALSE(r.aborting);
  EXPECT_TRUE(Is(r.Px(0, 0), 9, 9, 9));
  EXPECT_TRUE(Is(r.Px(1, 0), 0, 0, 0));
}

TEST(BmpRead, TopDownRowsAndProgress) {
  Reader r;
  r.Read(Make({.width = 1, .height = -2, .pixels = {1, 1, 1, 0, 2, 2, 2, 0}}), false, 5);
  EXPECT_FALSE(r.aborting);
  EXPECT_EQ(r.params.Height, 2);
  EXPECT_EQ(r.Px(0, 0).r, 1);
  EXPECT_EQ(r.Px(0, 1).r, 2);
  // Progress is given per row as the share already done, so two rows report 0 and 50 and never
  // 100.
  EXPECT_EQ(r.percents, (std::vector<std::int32_t>{0, 50}));
}

// The raster is filled beforehand with a size and format unlike the file's, so any write to it
// would show.
TEST(BmpRead, ParamsOnlyLeavesTheRaster) {
  Reader r;
  r.raster.Location = rkMemory;
  r.raster.Allocate(5, 5, rk8g);
  r.Read(Make({.width = 3, .bits = 4, .compression = 2, .ppm = 3780, .palette = Bytes(64, 1), .pixels = {0, 1}}), true);
  EXPECT_EQ(r.raster.Width, 5);
  EXPECT_EQ(r.raster.PixelFormat, rk8g);
  EXPECT_EQ(r.params.Width, 3);
  EXPECT_EQ(r.params.Height, 1);
  EXPECT_EQ(r.params.BitsPerSample, 4);
  EXPECT_EQ(r.params.SamplesPerPixel, 1);
  EXPECT_EQ(r.params.BMP_Compression, ioBMP_RLE);
  EXPECT_EQ(r.params.DpiX, 96);
  EXPECT_EQ(r.params.ColorMapCount, 16);
}

TEST(BmpRead, BadAndTruncatedFiles) {
  const std::string good = Make({.width = 1, .height = 3, .pixels = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0}});
  std::string badHeaderSize = good;
  // Byte 14 is the lowest byte of the header size, and byte 17 below is its highest, making the
  // size 0x70000028.
  badHeaderSize[14] = 7;
  std::string hugeHeaderSize = good;
  hugeHeaderSize[17] = 0x70;
  std::string huge = Make({.width = 100000, .height = 100000, .pixels = {1, 2, 3}});
  // Pixels said to lie 2 GB on, where a wrapped position would make the data look plentiful.
  std::string farPixels = Make({.width = 100, .height = -100000, .pixels = {1, 2, 3}});
  // Byte 13 is the top byte of the pixel offset, which becomes 0x82000036 and is negative as a
  // signed 32-bit number.
  farPixels[13] = static_cast<char>(0x82);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"not BM", "XM" + good.substr(2)},
               {"short file header", good.substr(0, 10)},
               {"header size 7", badHeaderSize},
               {"header beyond the file", hugeHeaderSize},
               {"palette beyond the file", Make({.bits = 8}).substr(0, 14 + 40 + 100)},
               {"raster far larger than the data", huge},
               {"pixel data beyond the file", farPixels}};
  for (const auto& c : cases) {
    Reader r;
    r.Read(c.bytes);
    EXPECT_TRUE(r.aborting) << c.name;
    // A width of 0 shows that the read gave up before allocating the raster.
    EXPECT_EQ(r.raster.Width, 0) << c.name;
  }
  // Two of three rows present: the raster keeps them and the read says it failed.
  Reader r;
  // Rows are stored bottom first, so the four bytes cut off are the top row, y = 0.
  r.Read(good.substr(0, good.size() - 4));
  EXPECT_TRUE(r.aborting);
  EXPECT_EQ(r.Px(0, 2).r, 1);
  EXPECT_EQ(r.Px(0, 1).r, 2);
}

}  // namespace
