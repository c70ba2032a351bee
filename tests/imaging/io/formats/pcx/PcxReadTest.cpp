// PCX reading: each depth and plane layout, runs that cross line ends, resolution and bad
// input, from the bytes of small files.
#include <gtest/gtest.h>

#include <string>

#include "PcxBytes.h"
#include "imaging/io/formats/pcx/PcxFilter.h"
#include "imaging/model/support/ScreenValues.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;
using namespace pcx_bytes;
using namespace std::string_literals;

void Read(const std::string& bytes, ReadTarget& t, bool paramsOnly = false) {
  TMemoryStream stream;
  LoadStream(stream, bytes);
  ReadPcxStream(stream, t.raster, t.params, 0, t.progress, paramsOnly);
}

std::uint32_t Rgb(TRKBitmap& b, int x, int y) {
  const TRGB c = b.GetPixels(x, y);
  return static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
}

// Header colours 0 to 3: black, red, green, blue; the rest 0.
const std::string kColours = "\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF"s;

struct PixelCase {
  const char* name;
  std::string bytes;
  std::uint32_t pixels[4];  // 2 x 2 from the top left, 0xRRGGBB
};

class PcxPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PcxPixels, ReadsTheColours) {
  ReadTarget t;
  Read(GetParam().bytes, t);
  ASSERT_FALSE(t.aborting);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Rgb(t.raster, i % 2, i / 2), GetParam().pixels[i]) << i;
}

std::string Palette256() {
  std::string p(769, '\0');
  p[0] = 12;
  p.replace(1 + 3 * 7, 3, "\x10\x20\x30");
  p.replace(1 + 3 * 9, 3, "\x40\x50\x60");
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PcxPixels,
    ::testing::Values(
        PixelCase{"Nibbles", Header(4, 1, 2, 2, 2, 0, kColours) + "\x12\x00\x30\x00"s, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}},
        // Plane bits of pixel 0 give 1 (red), of pixel 1 give 2 + 1 (index 3, blue).
        PixelCase{"BitPlanes", Header(1, 4, 2, 2, 2, 0, kColours) + "\xC0\x00\x40\x00\x00\x00\x00\x00"s + std::string(8, '\0'),
                  {0xFF0000, 0x0000FF, 0x000000, 0x000000}},
        PixelCase{"Indexed", Header(8, 1, 2, 2, 2, 1) + "\x07\x09\xC2\x09"s + Palette256(), {0x102030, 0x405060, 0x405060, 0x405060}},
        PixelCase{"ThreePlanes", Header(8, 3, 2, 2, 2, 0) + "\x01\x02\x03\x04\x05\x06" "\x07\x08\x09\x0A\x0B\x0C"s,
                  {0x010305, 0x020406, 0x07090B, 0x080A0C}},
        // One run of four covers the red plane of row 0 and goes on into its green plane.
        PixelCase{"RunAcrossLines", Header(8, 3, 2, 2, 2, 1) + "\xC4\x11\xC2\x22\xC6\x33"s, {0x111122, 0x111122, 0x333333, 0x333333}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PcxRead, OneBitRowsUnchanged) {
  ReadTarget t;
  Read(Header(1, 1, 10, 1, 2, 0) + "\xA5\xC0"s, t);
  ASSERT_FALSE(t.aborting);
  ASSERT_EQ(t.raster.PixelFormat, rk1g);
  EXPECT_EQ(t.raster.GetScanLine(0)[0], 0xA5);
  EXPECT_EQ(t.raster.GetScanLine(0)[1], 0xC0);
}

TEST(PcxRead, SixteenColoursInPlanesAreOneSampleOfFourBits) {
  ReadTarget t;
  Read(Header(1, 4, 2, 2, 2, 0, kColours) + std::string(16, '\0'), t, true);
  EXPECT_EQ(t.params.BitsPerSample, 4);
  EXPECT_EQ(t.params.SamplesPerPixel, 1);
  ASSERT_EQ(t.params.ColorMapCount, 16);
  EXPECT_EQ(t.params.ColorMap[1].r, 255);
  EXPECT_EQ(t.raster.PixelFormat, rknull);
}

TEST(PcxRead, MissingResolutionIsTheScreens) {
  ReadTarget t;
  Read(Header(8, 3, 2, 2, 2, 0, "", 0, 300) + std::string(12, '\0'), t);
  EXPECT_EQ(t.params.DpiX, gSystemDPIX);
  EXPECT_EQ(t.params.DpiY, gSystemDPIY);
  ReadTarget u;
  Read(Header(8, 3, 2, 2, 2, 0, "", 150, 300) + std::string(12, '\0'), u);
  EXPECT_EQ(u.params.DpiX, 150);
  EXPECT_EQ(u.params.DpiY, 300);
}

struct BadCase {
  const char* name;
  std::string bytes;
};

class PcxBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(PcxBad, SetsAborting) {
  ReadTarget t;
  Read(GetParam().bytes, t);
  EXPECT_TRUE(t.aborting);
}

std::string WithByte(std::string b, std::size_t at, char v) {
  b[at] = v;
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PcxBad,
    ::testing::Values(BadCase{"Short", Header(8, 3, 2, 2, 2).substr(0, 100)},
                      BadCase{"Manufacturer", WithByte(Header(8, 3, 2, 2, 2, 0), 0, 11) + std::string(12, '\0')},
                      BadCase{"Encoding", Header(8, 3, 2, 2, 2, 2) + std::string(12, '\0')},
                      BadCase{"TwoPlanes", Header(8, 2, 2, 2, 2, 0) + std::string(8, '\0')},
                      BadCase{"NegativeWidth", WithByte(Header(8, 3, 2, 2, 2, 0), 4, 9) + std::string(12, '\0')},
                      BadCase{"HugeRasterSmallFile", Header(8, 3, 65535, 65535, 65535, 1) + "\xC1\x00"s},
                      // A run whose byte is missing at the end of the data.
                      BadCase{"RunWithoutItsByte", Header(8, 3, 2, 2, 2, 1) + "\xC4\x11\xC2\x22\xC6"s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PcxRead, TruncatedKeepsTheRowsRead) {
  ReadTarget t;
  Read(Header(8, 3, 2, 2, 2, 0) + "\x01\x02\x03\x04\x05\x06\x07"s, t);
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(Rgb(t.raster, 1, 0), 0x020406u);
}

// A 256-colour palette follows the data behind the marker byte 12. A file cut short, or one
// without the marker there, has no palette to give: it is refused before the parameters or
// the raster take anything from it.
TEST(PcxRead, A256ColourPaletteWithoutItsMarkerIsRefused) {
  const std::string data = Header(8, 1, 2, 2, 2, 1) + "\x07\x09\xC2\x09"s;
  const std::string whole = data + Palette256();
  ReadTarget good;
  Read(whole, good);
  ASSERT_FALSE(good.aborting);
  const BadCase cases[] = {{"cut by one byte", whole.substr(0, whole.size() - 1)},
                           {"cut by 300 bytes", whole.substr(0, whole.size() - 300)},
                           {"no marker", WithByte(whole, data.size(), 0)},
                           {"no palette", data}};
  for (const BadCase& c : cases)
    for (bool paramsOnly : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (paramsOnly ? ", parameters only" : ""));
      ReadTarget t;
      Read(c.bytes, t, paramsOnly);
      EXPECT_TRUE(t.aborting);
      EXPECT_EQ(t.params.Width, TIOParamsVals(nullptr).Width);
      EXPECT_EQ(t.params.ColorMapCount, 0);
      EXPECT_EQ(t.raster.PixelFormat, rknull);
    }
}

}  // namespace
