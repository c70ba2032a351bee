// Every pair of pixel formats converted in place on a 4 x 1 raster, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/model/color/BWConversion.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/gfx/Bitmap.h"
#include "tests/support/Colours.h"
#include "tests/support/RasterStorage.h"
#include "tests/imaging/model/color/QuantizerFixtures.h"

namespace {

using test_colours::kRed;
using model_test::Place;
using model_test::Rows;
using model_test::Storage;
using Bytes = std::vector<std::uint8_t>;

// TRGB is filled blue first, then green, then red, which is why kBlue has its 255 in the first
// place.
constexpr TRGB kGreen{0, 255, 0};
constexpr TRGB kBlue{255, 0, 0};
constexpr TRGB kWhite{255, 255, 255};
constexpr TRGB kBlack{0, 0, 0};

// The same four pixels in each source format. Greys (21/71/8): red 53, green 181, blue 20,
// white 255; 16-bit greys (0.212/0.713/0.075): 13839, 46544, 4896, 65280.
struct Source {
  TRKPixelFormat format;
  // MakeSource copies these bytes straight into the scan line, so they follow the stored layout: 4
  // bytes for the 1-bit and 8-bit formats, 8 for rk16g, 12 for rk24RGB. The 16-bit words stand low
  // byte first, so 0x34, 0x12 is the grey 0x1234.
  Bytes row;
  std::vector<TRGB> palette;
};

const Source kSources[] = {
    {rk1g, {0xB0, 0, 0, 0}, {}},  // white, black, white, white
    {rk8p, {0, 1, 2, 3}, {kRed, kGreen, kBlue, kWhite}},
    {rk8g, {0, 100, 128, 255}, {}},
    {rk16g, {0x00, 0x00, 0x34, 0x12, 0x00, 0x80, 0xFF, 0xFF}, {}},
    {rk24RGB, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}, {}},
};

struct Case {
  TRKPixelFormat from;
  TRKPixelFormat to;
  // Matters for the rk1g targets, which are listed once with each dither; the other targets are
  // listed with rkOrdered alone.
  TRKDitherMethod dither;
  // Ordered dither traced for the colours: greys 53, 181, 20, 255 give levels 13, 45, 5, 63.
  // Against 0, 48, 12, 60 the first and last are greater, so the bits are 1001 and the byte is
  // 0x90. By the threshold 127 the second and fourth are white, 0101, which is 0x50. The three
  // zero bytes after it fill the 4-byte row.
  Bytes row;
  // Expected first palette entries (rk8p targets only).
  std::vector<TRGB> palette;
};

// Writes each level three times, so the blue, green and red order plays no part: levels 255, 0
// become 255, 255, 255, 0, 0, 0.
Bytes Grey24(std::initializer_list<std::uint8_t> levels) {
  Bytes b;
  for (auto v : levels) b.insert(b.end(), {v, v, v});
  return b;
}

// Splits each word low byte first, as rk16g rows are stored: 13839 is 0x360F and gives 0x0F, 0x36.
Bytes Words(std::initializer_list<std::uint16_t> words) {
  Bytes b;
  for (auto w : words) b.insert(b.end(), {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8)});
  return b;
}

// With all 256 entries expected, the cases from grey to rk8p check the whole palette and not just
// the four colours in use.
std::vector<TRGB> GreyRamp() {
  std::vector<TRGB> p;
  for (int i = 0; i < 256; ++i) p.push_back(TRGB{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
  return p;
}

// Ordered dither on row 0 compares level (grey div 4) with the matrix column 0, 48, 12, 60.
// The threshold from the mean colour is 127 for the colours, 120 for the 8-bit and 100 for
// the 16-bit greys.
const Case kCases[] = {
    {rk1g, rk8p, rkOrdered, {1, 0, 1, 1}, {kBlack, kWhite}},
    {rk1g, rk8g, rkOrdered, {255, 0, 255, 255}, {}},
    {rk1g, rk16g, rkOrdered, Words({65535, 0, 65535, 65535}), {}},
    {rk1g, rk24RGB, rkOrdered, Grey24({255, 0, 255, 255}), {}},
    {rk8p, rk1g, rkOrdered, {0x90, 0, 0, 0}, {}},
    {rk8p, rk1g, rkThreshold, {0x50, 0, 0, 0}, {}},
    {rk8p, rk8g, rkOrdered, {53, 181, 20, 255}, {}},
    {rk8p, rk16g, rkOrdered, Words({13839, 46544, 4896, 65280}), {}},
    {rk8p, rk24RGB, rkOrdered, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}, {}},
    {rk8g, rk1g, rkOrdered, {0x30, 0, 0, 0}, {}},
    {rk8g, rk1g, rkThreshold, {0x30, 0, 0, 0}, {}},
    {rk8g, rk8p, rkOrdered, {0, 100, 128, 255}, GreyRamp()},
    {rk8g, rk16g, rkOrdered, Words({0, 25600, 32768, 65280}), {}},
    {rk8g, rk24RGB, rkOrdered, Grey24({0, 100, 128, 255}), {}},
    {rk16g, rk1g, rkOrdered, {0x30, 0, 0, 0}, {}},
    {rk16g, rk1g, rkThreshold, {0x30, 0, 0, 0}, {}},
    {rk16g, rk8p, rkOrdered, {0x00, 0x12, 0x80, 0xFF}, GreyRamp()},
    {rk16g, rk8g, rkOrdered, {0x00, 0x12, 0x80, 0xFF}, {}},
    {rk16g, rk24RGB, rkOrdered, Grey24({0x00, 0x12, 0x80, 0xFF}), {}},
    {rk24RGB, rk1g, rkOrdered, {0x90, 0, 0, 0}, {}},
    {rk24RGB, rk1g, rkThreshold, {0x50, 0, 0, 0}, {}},
    {rk24RGB, rk8p, rkOrdered, {0, 1, 2, 3}, {kRed, kGreen, kBlue, kWhite}},
    {rk24RGB, rk8g, rkOrdered, {53, 181, 20, 255}, {}},
    {rk24RGB, rk16g, rkOrdered, Words({13839, 46544, 4896, 65280}), {}},
};

// Callers choose the storage with Place beforehand. Allocate has to come first here, because the
// row and the palette are written into what it sets up.
void MakeSource(TRKBitmap& b, const Source& s) {
  b.Allocate(4, 1, s.format);
  std::memcpy(b.GetScanLine(0), s.row.data(), s.row.size());
  for (std::size_t i = 0; i < s.palette.size(); ++i) b.SetPalette(static_cast<std::int32_t>(i), s.palette[i]);
}

const Source& SourceOf(TRKPixelFormat f) {
  for (const auto& s : kSources)
    if (s.format == f) return s;
  // A format without a source, such as rknull, ends the test with an exception instead of running
  // on with no pixels.
  throw std::logic_error("no source");
}

// WithParamInterface adds the parameter without a second Test base, so the fixture can keep
// TempFolderTest as its base.
class PixelFormatPairs : public model_test::TempFolderTest,
                         public ::testing::WithParamInterface<std::tuple<Case, Storage>> {};

TEST_P(PixelFormatPairs, ConvertsEveryPixel) {
  const auto& [c, storage] = GetParam();
  TRKBitmap b;
  Place(b, storage);
  // SetPixelFormat takes no dither argument and reads this property, so it must be set before the
  // conversion.
  b.DefaultDitherMethod = c.dither;
  MakeSource(b, SourceOf(c.from));
  b.SetPixelFormat(c.to);
  EXPECT_EQ(b.PixelFormat, c.to);
  EXPECT_EQ(b.Width, 4);
  EXPECT_EQ(b.Height, 1);
  EXPECT_EQ(Rows(b), c.row);
  // Runs over the expected entries, so a case with an empty palette checks none and a short one
  // checks just the first few.
  for (std::size_t i = 0; i < c.palette.size(); ++i) {
    TRGB p = b.GetPalette(static_cast<std::int32_t>(i));
    EXPECT_TRUE(EqualRGB(p, c.palette[i])) << "palette entry " << i;
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Case, Storage>>& info) {
  // Indexed by the value of the pixel format, so the order must follow the enumeration from rknull
  // on. The dither is part of the name because two cases may share both formats, and test names
  // must be unique.
  static const char* names[] = {"null", "1g", "8p", "8g", "16g", "24RGB"};
  const Case& c = std::get<0>(info.param);
  return std::string(names[c.from]) + "_to_" + names[c.to] + (c.dither == rkOrdered ? "_ordered_" : "_threshold_") +
         model_test::StorageName(std::get<1>(info.param));
}

// The 24 table rows are each run in memory and in a file, which makes 48 tests.
INSTANTIATE_TEST_SUITE_P(Table, PixelFormatPairs,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(Storage::Memory, Storage::File)),
                         CaseName);

TEST(PixelFormatConversion, SameFormatKeepsStorageAndPixels) {
  for (const auto& s : kSources) {
    TRKBitmap b;
    Place(b, Storage::Memory);
    MakeSource(b, s);
    // An equal address afterwards shows that the rows were not moved to new storage.
    const std::uint8_t* before = b.GetScanLine(0);
    b.SetPixelFormat(s.format);
    EXPECT_EQ(b.GetScanLine(0), before);
    EXPECT_TRUE(std::equal(s.row.begin(), s.row.end(), b.GetScanLine(0)));
  }
}

TEST(PixelFormatConversion, OrderedDitherOfMidGreyWhitensHalfOfEveryTile) {
  TRKBitmap b;
  Place(b, Storage::Memory);
  b.DefaultDitherMethod = rkOrdered;
  // Two 8 x 8 tiles side by side, so the second one shows that the pattern repeats across the row.
  b.Allocate(16, 8, rk8g);
  b.Fill(128);
  b.SetPixelFormat(rk1g);
  for (int tileX = 0; tileX < 2; ++tileX) {
    int white = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool set = b.GetPixels_rk1g(tileX * 8 + x, y);
        white += set;
        // Grey 128 divided by 4 is level 32, and a pixel turns white when its level is greater
        // than the matrix entry. An entry of 32 itself therefore stays black. The matrix is
        // indexed by column first.
        EXPECT_EQ(set, BWORDERPATTERN[x][y] < 32) << x << "," << y;
      }
    EXPECT_EQ(white, 32);
  }
}

TEST(PixelFormatConversion, KeepsTheAlphaChannel) {
  for (TRKPixelFormat to : {rk1g, rk8p, rk8g, rk16g}) {
    TRKBitmap b;
    Place(b, Storage::Memory);
    MakeSource(b, SourceOf(rk24RGB));
    // Alpha is given to one pixel; its neighbour at 0, 0, which was not set, must read as opaque
    // 255 after the conversion.
    b.SetAlpha(1, 0, 7);
    b.SetPixelFormat(to);
    ASSERT_TRUE(b.GetHasAlphaChannel());
    EXPECT_EQ(b.GetAlpha(0, 0), 255);
    EXPECT_EQ(b.GetAlpha(1, 0), 7);
  }
}

TEST(PixelFormatConversion, ToNullKeepsTheSizeWithoutStorage) {
  TRKBitmap b;
  Place(b, Storage::Memory);
  MakeSource(b, SourceOf(rk8g));
  b.SetPixelFormat(rknull);
  EXPECT_EQ(b.PixelFormat, rknull);
  EXPECT_EQ(b.Width, 4);
  EXPECT_EQ(b.Height, 1);
  EXPECT_EQ(b.GetScanLine(0), nullptr);
  // Leaving rknull has to allocate again from the kept size. The pixels are gone by then, so just
  // the presence of rows is checked.
  b.SetPixelFormat(rk24RGB);
  EXPECT_EQ(b.PixelFormat, rk24RGB);
  EXPECT_NE(b.GetScanLine(0), nullptr);
}

TEST(PixelFormatConversion, PhotographToPaletteTakesTheQuantiser) {
  TRKBitmap b;
  quantizer_test::Photograph(b, 96, 64);
  TRKBitmap original;
  // The conversion overwrites b, so the copy keeps the colours that the separate quantiser reads
  // and that are looked up at the end.
  original.Assign(&b);
  std::vector<TRGB> palette(256);
  TRKQuantizer q(original, palette, 256);
  ASSERT_EQ(q.Method(), kNeuralMethod);
  b.SetPixelFormat(rk8p);
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(EqualRGB(b.GetPalette(i), palette[i])) << i;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) EXPECT_EQ(b.GetPixels_rk8(x, y), q.GetRGBIndex(original.GetPixels_rk24RGB(x, y)));
}

// Framework storage converts its own bitmap for 1-bit to 24-bit and 24-bit to 1-bit, and
// every other pair through new storage, so the format always describes the rows.
TEST(PixelFormatConversion, FrameworkStorageExpandsOneBitInPlace) {
  TBitmap caller;
  caller.SetPixelFormat(pf1bit);
  caller.SetSize(10, 2);
  // The highest bit is the leftmost pixel: 0xA0 is 1010 0000, so pixels 0 and 2 are white.
  static_cast<std::uint8_t*>(caller.ScanLine(0))[0] = 0xA0;
  // The second byte starts at pixel 8, and 0x40 is its second bit, so pixel 9, the last of the
  // row, is white.
  static_cast<std::uint8_t*>(caller.ScanLine(1))[1] = 0x40;
  TRKBitmap b;
  // The caller's bitmap is declared before b and so is destroyed after it; b goes on pointing to
  // it.
  b.EncapsulateTBitmap(&caller, false);
  b.SetPixelFormat(rk24RGB);
  EXPECT_EQ(caller.PixelFormat(), pf24bit);
  EXPECT_EQ(b.FrameworkBitmap, &caller);
  // Ten pixels take 30 bytes, rounded up to a multiple of four. The comparisons below cover the 30
  // and leave out the two bytes of padding.
  EXPECT_EQ(b.GetRowLen(), 32);
  Bytes row0 = Grey24({255, 0, 255, 0, 0, 0, 0, 0, 0, 0});
  Bytes row1 = Grey24({0, 0, 0, 0, 0, 0, 0, 0, 0, 255});
  EXPECT_TRUE(std::equal(row0.begin(), row0.end(), b.GetScanLine(0)));
  EXPECT_TRUE(std::equal(row1.begin(), row1.end(), b.GetScanLine(1)));
}

TEST(PixelFormatConversion, FrameworkStorageReducesTwentyFourBitInPlace) {
  for (TRKDitherMethod dither : {rkOrdered, rkThreshold}) {
    TRKBitmap b;
    Place(b, Storage::Framework);
    b.DefaultDitherMethod = dither;
    MakeSource(b, SourceOf(rk24RGB));
    // Read after MakeSource and compared after the conversion, to show that the same bitmap object
    // was changed rather than replaced.
    TBitmap* framework = b.FrameworkBitmap;
    b.SetPixelFormat(rk1g);
    EXPECT_EQ(b.FrameworkBitmap, framework);
    EXPECT_EQ(framework->PixelFormat(), pf1bit);
    EXPECT_EQ(b.GetScanLine(0)[0], dither == rkOrdered ? 0x90 : 0x50);
  }
}

TEST(PixelFormatConversion, FrameworkStorageConvertsOtherPairsToo) {
  TRKBitmap b;
  Place(b, Storage::Framework);
  MakeSource(b, SourceOf(rk8p));
  b.SetPixelFormat(rk24RGB);
  EXPECT_EQ(b.FrameworkBitmap->PixelFormat(), pf24bit);
  EXPECT_EQ(Rows(b), SourceOf(rk24RGB).row);
  b.SetPixelFormat(rk16g);  // a framework bitmap holds grey in 8 bits
  EXPECT_EQ(b.PixelFormat, rk8g);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Rows(b), (Bytes{53, 181, 20, 255}));
}

// A conversion by colour looks at its stop after each band of rows; a stop there gives the
// raster back as it was.
TEST(PixelFormatConversion, AStoppedConversionLeavesTheRasterAsItWas) {
  TRKBitmap raster;
  // Three full bands and five rows over, so that there is work left after the third look.
  raster.Allocate(8, 3 * kRowsPerStopCheck + 5, rk8p);
  model_test::Pattern(raster, 3);
  raster.SetPalette(5, kGreen);
  const Bytes before = Rows(raster);
  int looks = 0;
  // The stop comes at the second look, when two bands have already been converted and have to be
  // discarded.
  EXPECT_FALSE(raster.ConvertToPixelFormatUnlessStopped(rk24RGB, [&] { return ++looks == 2; }));
  EXPECT_EQ(looks, 2);
  EXPECT_EQ(raster.PixelFormat, rk8p);
  EXPECT_EQ(Rows(raster), before);
  // The palette must come back with the rows; entry 5 was set to green for this.
  EXPECT_EQ(raster.GetPalette(5).g, 255);
  looks = 0;
  // The comma operator counts the look and then answers false, so the conversion runs to its end.
  EXPECT_TRUE(raster.ConvertToPixelFormatUnlessStopped(rk24RGB, [&] { return ++looks, false; }));
  // One look after each full band and none after the last five rows, when nothing is left to stop.
  EXPECT_EQ(looks, 3);
  EXPECT_EQ(raster.PixelFormat, rk24RGB);
}

}  // namespace
