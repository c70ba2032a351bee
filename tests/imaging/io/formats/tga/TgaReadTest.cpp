// Targa reading: pixel forms, packets that run on into the next row, row and column order,
// alpha, colour maps that overrun the palette, the extension area and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TgaBytes.h"
#include "imaging/io/formats/tga/TgaFilter.h"
#include "platform/rtl/time/DateTime.h"
#include "tests/support/ImageTools.h"
#include "tests/support/VirtualClockScope.h"

namespace {

using namespace image_tools;
using namespace tga_bytes;
using namespace std::string_literals;

// Reads the bytes; the mask it makes stays with the target.
void Read(const std::string& bytes, ReadTarget& t, bool noAlpha = false, bool paramsOnly = false) {
  // The stream lives only for this call, so tests look at what the target holds afterwards.
  TMemoryStream stream;
  LoadStream(stream, bytes);
  // The two flags change places here: this helper takes noAlpha first, the reader takes paramsOnly
  // first and noAlpha last.
  ReadTGAStream(stream, t.raster, t.params, t.progress, paramsOnly, t.mask, noAlpha);
}

// Packs a pixel as 0xRRGGBB, so expected values read in the usual order although the files store
// blue first.
std::uint32_t Rgb(TRKBitmap& b, int x, int y) {
  const TRGB c = b.GetPixels(x, y);
  return static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
}

struct PixelCase {
  const char* name;
  std::string bytes;
  // 2 x 2 pixels from the top left, 0xRRGGBB.
  std::uint32_t pixels[4];
};

class TgaPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(TgaPixels, ReadsTheColours) {
  ReadTarget t;
  Read(GetParam().bytes, t);
  // Stops before the pixels are fetched if the read failed, since the raster may then lack them.
  ASSERT_FALSE(t.aborting);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Rgb(t.raster, i % 2, i / 2), GetParam().pixels[i]) << i;
}

// Blue-green-red triples: red, green / blue, white.
const std::string kTopDown24 = "\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF"s;
// The same picture with its lower row stored first, so both row orders must give the same pixels.
const std::string kBottomUp24 = "\xFF\x00\x00\xFF\xFF\xFF\x00\x00\xFF\x00\xFF\x00"s;

// Descriptor bit 0x20 means top row first and 0x10 right to left. A packet's high bit marks a run
// and its low seven bits hold the count less one: 0x83 repeats one pixel four times, 0x02 carries
// three raw ones. In 16-bit words 0x001F is blue 31, and 31 * 8 = 248 (0xF8); the top bit has no
// effect on colour. With a map of two entries from index 255 only the first fits the palette, but
// all six bytes must be passed over before the pixel indexes start.
INSTANTIATE_TEST_SUITE_P(
    Forms, TgaPixels,
    ::testing::Values(
        PixelCase{"TopDown", Header(2, 2, 2, 24, 0x20) + kTopDown24, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
        PixelCase{"BottomUp", Header(2, 2, 2, 24, 0x00) + kBottomUp24, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
        PixelCase{"RightToLeft", Header(2, 2, 2, 24, 0x30) + kTopDown24, {0x00FF00, 0xFF0000, 0xFFFFFF, 0x0000FF}},
        // One run packet of all four pixels covers both rows.
        PixelCase{"RunAcrossRows", Header(10, 2, 2, 24, 0x20) + "\x83\x10\x20\x30"s,
                  {0x302010, 0x302010, 0x302010, 0x302010}},
        // Three raw pixels then a run of one: the raw packet ends in the second row.
        PixelCase{"RawAcrossRows", Header(10, 2, 2, 24, 0x20) + "\x02\x01\x01\x01\x02\x02\x02\x03\x03\x03\x80\x04\x04\x04"s,
                  {0x010101, 0x020202, 0x030303, 0x040404}},
        PixelCase{"Grey", Header(3, 2, 2, 8, 0x20) + "\x00\x40\x80\xFF"s, {0x000000, 0x404040, 0x808080, 0xFFFFFF}},
        // 5-5-5 words: blue in the low bits, each channel times 8.
        PixelCase{"Words", Header(2, 2, 2, 16, 0x20) + "\x1F\x00\xE0\x03\x00\x7C\xFF\xFF"s,
                  {0x0000F8, 0x00F800, 0xF80000, 0xF8F8F8}},
        // A map of two 24-bit entries from index 1; index 0 keeps the colour cube's entry.
        PixelCase{"ColourMap", Header(1, 2, 2, 8, 0x20, 1, 1, 2, 24) + "\x01\x02\x03\x04\x05\x06"s + "\x00\x01\x02\x01"s,
                  {0x1C1C3C, 0x030201, 0x060504, 0x030201}},
        // A map that would run past 256 entries keeps its place in the data.
        PixelCase{"MapPastThePalette", Header(1, 2, 2, 8, 0x20, 1, 255, 2, 24) + "\x01\x02\x03\x04\x05\x06"s + "\xFF\xFF\xFF\xFF"s,
                  {0x030201, 0x030201, 0x030201, 0x030201}},
        PixelCase{"IdSkipped", Header(2, 2, 2, 24, 0x20, 0, 0, 0, 0, 3) + "id\0"s + kTopDown24,
                  {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten pixels take two bytes. The bits are kept without inversion, and only the top two of the
// second byte belong to pixels, hence the 0xC0 mask.
TEST(TgaRead, OneBitRowsAsStored) {
  ReadTarget t;
  Read(Header(3, 10, 1, 1, 0x20) + "\xA5\xC0"s, t);
  ASSERT_FALSE(t.aborting);
  ASSERT_EQ(t.raster.PixelFormat, rk1g);
  EXPECT_EQ(t.raster.GetScanLine(0)[0], 0xA5);
  EXPECT_EQ(t.raster.GetScanLine(0)[1] & 0xC0, 0xC0);
}

// Descriptor 0x28 is the top-down bit 0x20 plus a count of 8 alpha bits; the fourth byte of each
// pixel is its alpha.
const std::string kAlpha32 = Header(2, 2, 1, 32, 0x28) + "\x01\x02\x03\x40\x04\x05\x06\xC0"s;

TEST(TgaRead, AlphaBitsGoToTheMask) {
  ReadTarget t;
  Read(kAlpha32, t);
  ASSERT_FALSE(t.aborting);
  // Asserted because the next lines dereference the mask.
  ASSERT_NE(t.mask, nullptr);
  EXPECT_EQ(t.mask->GetPixel(0, 0), 0x40);
  EXPECT_EQ(t.mask->GetPixel(1, 0), 0xC0);
  EXPECT_FALSE(t.mask->Full);
  EXPECT_EQ(t.params.SamplesPerPixel, 4);
  EXPECT_EQ(Rgb(t.raster, 1, 0), 0x060504u);
}

// The same 32-bit file must still read without error when the caller declines alpha; the mask
// pointer then stays null.
TEST(TgaRead, NoAlphaMakesNoMask) {
  ReadTarget t;
  Read(kAlpha32, t, true);
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(t.mask, nullptr);
}

TEST(TgaRead, HeaderFields) {
  ReadTarget t;
  // The last argument stops the read after the header, so the raster gets no format. Type 10 is
  // the run-length form of true colour, and a depth of 24 is reported as three samples of 8 bits.
  Read(Header(10, 2, 2, 24, 0x20, 0, 0, 0, 0, 0, 7, 9) + "\x83\x10\x20\x30"s, t, false, true);
  EXPECT_EQ(t.raster.PixelFormat, rknull);
  EXPECT_EQ(t.params.TGA_XPos, 7);
  EXPECT_EQ(t.params.TGA_YPos, 9);
  EXPECT_TRUE(t.params.TGA_Compressed);
  EXPECT_EQ(t.params.Width, 2);
  EXPECT_EQ(t.params.BitsPerSample, 8);
  EXPECT_EQ(t.params.SamplesPerPixel, 3);
}

// An extension area: author, date 29 February 2024 13:14:15, job, key colour, ratios.
std::string Extension(int month, int day) {
  // A zero-filled area in which the fields are set at their fixed offsets. Each replacement is as
  // long as the span it replaces; a different length would shift the later fields and change the
  // size of 495. The zeros left after the texts end them.
  std::string area(495, '\0');
  area.replace(0, 2, Le16(495));
  area.replace(2, 6, "writer");
  const std::string date = Le16(static_cast<std::uint32_t>(month)) + Le16(static_cast<std::uint32_t>(day)) + Le16(2024) +
                           Le16(13) + Le16(14) + Le16(15);
  area.replace(367, date.size(), date);
  area.replace(379, 3, "job");
  // The key colour is stored alpha first, then red, green and blue.
  area.replace(470, 4, "\x00\x11\x22\x33"s);
  // Two ratios, each a numerator and a denominator: 3 / 2 = 1.5 for the aspect and 18 / 10 = 1.8
  // for gamma.
  area.replace(474, 8, Le16(3) + Le16(2) + Le16(18) + Le16(10));
  return area;
}

// 18 header bytes and 12 of pixels, so an extension area placed right behind it starts at offset
// 30.
const std::string kImage = Header(2, 2, 2, 24, 0x20) + kTopDown24;

TEST(TgaRead, ExtensionArea) {
  ReadTarget t;
  // The footer's offset is the image size, which is where the extension area begins in the joined
  // file.
  Read(kImage + Extension(2, 29) + Footer(static_cast<std::uint32_t>(kImage.size())), t);
  ASSERT_FALSE(t.aborting);
  EXPECT_EQ(t.params.TGA_Author, "writer");
  EXPECT_EQ(t.params.TGA_JobName, "job");
  // 29 February 2024 is day 45351 of the framework's dates.
  EXPECT_DOUBLE_EQ(t.params.TGA_Date, 45351 + (13 * 3600 + 14 * 60 + 15) / 86400.0);
  EXPECT_EQ(t.params.TGA_Background.r, 0x11);
  EXPECT_EQ(t.params.TGA_Background.b, 0x33);
  EXPECT_DOUBLE_EQ(t.params.TGA_AspectRatio, 1.5);
  EXPECT_DOUBLE_EQ(t.params.TGA_Gamma, 1.8);
}

struct DefaultsCase {
  const char* name;
  std::string bytes;
};

class TgaDefaults : public ::testing::TestWithParam<DefaultsCase> {};

TEST_P(TgaDefaults, KeepTheDefaults) {
  // The clock scope covers both the read and the Date() call its result is compared with.
  VirtualClockScope clock;
  ReadTarget t;
  // Values left from earlier use are put in first, so the test shows that the reader resets these
  // fields rather than leaving them alone.
  t.params.TGA_Author = "old";
  t.params.TGA_Gamma = 1.0;
  Read(GetParam().bytes, t);
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(t.params.TGA_Author, "");
  EXPECT_DOUBLE_EQ(t.params.TGA_Gamma, 2.2);
  EXPECT_DOUBLE_EQ(t.params.TGA_AspectRatio, 1.0);
  EXPECT_DOUBLE_EQ(t.params.TGA_Date, Date());
}

// None of these is an error: a file without a usable extension area reads normally. In the last,
// the area would need 495 bytes from offset 30, but only 100 stand before the footer.
INSTANTIATE_TEST_SUITE_P(
    Files, TgaDefaults,
    ::testing::Values(DefaultsCase{"NoFooter", kImage},
                      DefaultsCase{"OffsetZero", kImage + Footer(0)},
                      DefaultsCase{"AreaPastTheFooter", kImage + Extension(2, 29).substr(0, 100) + Footer(static_cast<std::uint32_t>(kImage.size()))}),
    [](const auto& info) { return std::string(info.param.name); });

// 31 February cannot be turned into a date. Only the date falls back to today; the rest of the
// area is still used.
TEST(TgaRead, ImpossibleDateIsTodayAndKeepsTheOtherFields) {
  VirtualClockScope clock;
  ReadTarget t;
  Read(kImage + Extension(2, 31) + Footer(static_cast<std::uint32_t>(kImage.size())), t);
  EXPECT_EQ(t.params.TGA_Author, "writer");
  EXPECT_DOUBLE_EQ(t.params.TGA_Date, Date());
}

struct BadCase {
  const char* name;
  std::string bytes;
};

class TgaBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(TgaBad, SetsAborting) {
  ReadTarget t;
  Read(GetParam().bytes, t);
  EXPECT_TRUE(t.aborting);
}

// The four-bit file is long enough, with 48 map bytes and 2 of pixels, so its depth alone must
// cause the refusal. The huge raster would need about 17 thousand million bytes and has none. The
// short run packet carries one of its three colour bytes.
INSTANTIATE_TEST_SUITE_P(Files, TgaBad,
                         ::testing::Values(BadCase{"Empty", ""}, BadCase{"TypeFour", Header(4, 2, 2, 24, 0x20) + kTopDown24},
                                           BadCase{"Depth12", Header(2, 2, 2, 12, 0x20) + kTopDown24},
                                           BadCase{"FourBits", Header(1, 2, 2, 4, 0x20, 1, 0, 16, 24) + std::string(50, '\0')},
                                           BadCase{"HugeRasterSmallFile", Header(2, 65535, 65535, 32, 0x20)},
                                           BadCase{"ShortRunPacket", Header(10, 2, 2, 24, 0x20) + "\x83\x10"s}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seven bytes are one full row of six and one byte of the next. The read fails, but the green
// pixel at the end of the first row must be there.
TEST(TgaRead, TruncatedKeepsTheRowsRead) {
  ReadTarget t;
  Read(Header(2, 2, 2, 24, 0x20) + kTopDown24.substr(0, 7), t);
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(Rgb(t.raster, 1, 0), 0x00FF00u);
}

struct TryCase {
  const char* name;
  std::string bytes;
  bool is;
};

class TgaTry : public ::testing::TestWithParam<TryCase> {};

TEST_P(TgaTry, RecognisesAndRestoresThePosition) {
  TMemoryStream stream;
  // The leading byte makes the start position 1, so restoring to zero would be noticed.
  LoadStream(stream, "x" + GetParam().bytes);
  stream.SetPosition(1);
  EXPECT_EQ(TryTGA(stream), GetParam().is);
  EXPECT_EQ(stream.Position(), 1);
}

// The 18-byte header is enough to recognise a file, with no pixels behind it; one byte less is
// not.
INSTANTIATE_TEST_SUITE_P(Headers, TgaTry,
                         ::testing::Values(TryCase{"TrueColour", Header(2, 1, 1, 24, 0), true},
                                           TryCase{"MapTypeTwo", Header(2, 1, 1, 24, 0, 2), false},
                                           TryCase{"Short", Header(2, 1, 1, 24, 0).substr(0, 17), false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
