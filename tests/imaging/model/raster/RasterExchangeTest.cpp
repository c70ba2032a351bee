/*
 * Checks how a raster trades pixels with framework bitmaps, masks and device-independent bitmaps.
 * Most tests build a source with known bytes, make one copy or merge call, and compare the result
 * with values worked out by hand or with what memory storage gets from the same source.
 * Parameterised suites repeat a check over pixel formats or storages, since framework storage
 * holds its rows in a bitmap of its own. Other tests pin down what must stay untouched: pixels
 * outside a clipped rectangle, or a target whose source has no matching form.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/model/raster/DibBitmap.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "tests/support/RasterStorage.h"
#include "platform/gfx/Bitmap.h"

namespace {

using model_test::Place;
using model_test::Storage;

std::uint8_t* Row(TBitmap& b, int y) { return static_cast<std::uint8_t*>(b.ScanLine(y)); }

// Takes the expected colour as red, green, blue, whereas TRGB lists blue first: TRGB{1, 2, 3} is
// checked with 3, 2, 1.
void ExpectRgb(TRKBitmap& b, int x, int y, int r, int g, int bl) {
  const TRGB p = b.GetPixels_rk24RGB(x, y);
  EXPECT_EQ(p.r, r);
  EXPECT_EQ(p.g, g);
  EXPECT_EQ(p.b, bl);
}

TEST(RasterExchange, SixteenBitGreyTravelsAsItsHighBytes) {
  TRKBitmap grey;
  grey.Allocate(3, 2, rk16g);
  grey.SetPixels_rk16g(0, 0, 0x12AB);
  grey.SetPixels_rk16g(2, 1, 0xFE01);
  TBitmap framework;
  grey.CopyToTBitmap(&framework);
  ASSERT_EQ(framework.PixelFormat(), pf8bit);
  // Only the upper byte fits into 8 bits: 0x12AB arrives as 0x12 and 0xFE01 as 0xFE.
  EXPECT_EQ(Row(framework, 0)[0], 0x12);
  EXPECT_EQ(Row(framework, 1)[2], 0xFE);
  ASSERT_EQ(framework.Palette().size(), 256u);
  // The bitmap gets a grey ramp as its palette, entry i being (i, i, i), so that the 8-bit values
  // show as the right greys.
  EXPECT_EQ(framework.Palette()[200].peGreen, 200);

  TRKBitmap back;
  back.CopyFromTBitmap(&framework);
  // The round trip is not symmetric: an 8-bit bitmap with a palette comes back as indexed rk8p,
  // not as grey, and the low bytes are gone.
  EXPECT_EQ(back.PixelFormat, rk8p);
  EXPECT_EQ(back.GetPixels_rk8(2, 1), 0xFE);
  EXPECT_EQ(back.GetPalette(77).r, 77);
  EXPECT_EQ(back.GetPalette(77).b, 77);
}

// One 16-bit pixel word and the 8-bit colour it must expand to.
struct Word {
  const char* name;
  TPixelFormat format;
  std::uint16_t value;
  int r, g, b;
};

class RasterFromWordPixels : public ::testing::TestWithParam<Word> {};

TEST_P(RasterFromWordPixels, ExpandsEachField) {
  const Word c = GetParam();
  TBitmap framework;
  framework.SetPixelFormat(c.format);
  framework.SetSize(2, 1);
  // Pixel 1 is used rather than pixel 0, so a wrong pixel stride shows up. It starts at byte 2,
  // low byte first.
  Row(framework, 0)[2] = static_cast<std::uint8_t>(c.value);
  Row(framework, 0)[3] = static_cast<std::uint8_t>(c.value >> 8);
  TRKBitmap b;
  b.CopyFromTBitmap(&framework);
  ASSERT_EQ(b.PixelFormat, rk24RGB);
  ExpectRgb(b, 1, 0, c.r, c.g, c.b);
}

// Fields are shifted up and their low bits stay zero: five bits give 31 x 8 = 248 and six bits 63
// x 4 = 252, so white does not become 255. In 0x03E0 the set bits are 5 to 9, the green field of
// the 15-bit layout.
INSTANTIATE_TEST_SUITE_P(Formats, RasterFromWordPixels,
                         ::testing::Values(Word{"Pf16White", pf16bit, 0xFFFF, 248, 252, 248},
                                           Word{"Pf15White", pf15bit, 0x7FFF, 248, 248, 248},
                                           Word{"Pf16Red", pf16bit, 0xF800, 248, 0, 0},
                                           Word{"Pf15Green", pf15bit, 0x03E0, 0, 248, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RasterExchange, ThirtyTwoBitDropsTheFourthByte) {
  TBitmap framework;
  framework.SetPixelFormat(pf32bit);
  framework.SetSize(2, 1);
  const std::uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::memcpy(Row(framework, 0), pixels, 8);
  TRKBitmap b;
  b.CopyFromTBitmap(&framework);
  // Pixel 1 is the bytes 5, 6, 7, 8, that is blue 5, green 6, red 7; the 8 is dropped.
  ExpectRgb(b, 1, 0, 7, 6, 5);
}

TEST(RasterExchange, OneBitWithAColourPaletteBecomesIndexed) {
  TBitmap framework;
  framework.SetPixelFormat(pf1bit);
  framework.SetSize(3, 1);
  framework.SetPalette({{200, 0, 0, 0}, {0, 0, 90, 0}});
  // The top bit is the leftmost pixel, so 0x40 sets pixel 1 alone.
  Row(framework, 0)[0] = 0x40;
  TRKBitmap b;
  b.CopyFromTBitmap(&framework);
  // A one-bit raster has no room for colours other than black and white, so the bits are widened
  // to 8-bit indices and the palette is kept.
  ASSERT_EQ(b.PixelFormat, rk8p);
  EXPECT_EQ(b.GetPixels_rk8(0, 0), 0);
  EXPECT_EQ(b.GetPixels_rk8(1, 0), 1);
  EXPECT_EQ(b.GetPalette(0).r, 200);
  EXPECT_EQ(b.GetPalette(1).b, 90);
}

TEST(RasterExchange, OneBitRasterGivesAMonochromeBitmap) {
  TRKBitmap b;
  b.Allocate(9, 2, rk1g);
  b.Fill(0);
  b.SetPixels_rk1g(8, 1, true);
  TBitmap framework;
  b.CopyToTBitmap(&framework);
  ASSERT_EQ(framework.PixelFormat(), pf1bit);
  ASSERT_EQ(framework.Palette().size(), 2u);
  EXPECT_EQ(framework.Palette()[1].peBlue, 255);
  // Nine pixels need two bytes per row. Pixel 8 is the top bit of the second one, hence 0x80.
  EXPECT_EQ(Row(framework, 1)[1], 0x80);
  TRKBitmap back;
  back.CopyFromTBitmap(&framework);
  // The palette written by CopyToTBitmap is black and white, so this time the bits stay rk1g,
  // unlike the coloured case.
  EXPECT_EQ(back.PixelFormat, rk1g);
  EXPECT_TRUE(back.GetPixels_rk1g(8, 1));
}

// A framework source of each format, 5 x 3, every byte of its rows distinct.
struct FrameworkSource {
  const char* name;
  TPixelFormat format;
  // The format the raster held before, chosen so that its rows are longer than the source's
  // or of another layout.
  TRKPixelFormat previous;
};

// Fills a 5 x 3 bitmap with a fixed pattern, so two copies of it can be compared byte for byte.
void MakeFrameworkSource(TBitmap& source, TPixelFormat format) {
  source.SetPixelFormat(format);
  source.SetSize(5, 3);
  if (format == pf8bit) {
    std::vector<PALETTEENTRY> palette(256);
    // The three channels run differently, so a swapped channel or a shifted index gives another
    // colour.
    for (int i = 0; i < 256; ++i) palette[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    source.SetPalette(palette);
  }
  // Rows lie bottom-up, so row 0 minus row 1 is the row length with its padding, whatever the
  // format: 16 bytes for five 24-bit pixels.
  const int rowBytes = static_cast<int>(Row(source, 0) - Row(source, 1));
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < rowBytes; ++i) Row(source, y)[i] = static_cast<std::uint8_t>(37 * y + 11 * i + 1);
}

class RasterFromFrameworkInFrameworkStorage : public ::testing::TestWithParam<FrameworkSource> {};

// Whatever the raster held before, its format, row length and rows afterwards describe the
// framework bitmap it holds, and give what memory storage gets from the same source.
TEST_P(RasterFromFrameworkInFrameworkStorage, HoldsWhatMemoryStorageGets) {
  const FrameworkSource c = GetParam();
  TBitmap source;
  MakeFrameworkSource(source, c.format);
  // The reference copy: the same source read into memory storage.
  TRKBitmap inMemory;
  Place(inMemory, Storage::Memory);
  inMemory.CopyFromTBitmap(&source);

  TRKBitmap b;
  Place(b, Storage::Framework);
  // An earlier image of another size and format is there on purpose. Any row length, format or
  // palette left over from it would make the checks below fail.
  b.Allocate(7, 2, c.previous);
  if (c.previous == rk8p) b.SetPalette(0, TRGB{9, 9, 9});
  b.CopyFromTBitmap(&source);

  EXPECT_EQ(b.PixelFormat, inMemory.PixelFormat);
  ASSERT_EQ(b.Width, 5);
  ASSERT_EQ(b.Height, 3);
  ASSERT_NE(b.FrameworkBitmap, nullptr);
  TBitmap& held = *b.FrameworkBitmap;
  // Three formats are held as they are used: one-bit, 8-bit and 24-bit. Sources of 15, 16 and 32
  // bits must have been converted to pf24bit by now.
  EXPECT_EQ(held.PixelFormat(), b.PixelFormat == rk1g ? pf1bit : b.PixelFormat == rk8p ? pf8bit : pf24bit);
  // The cached row length is compared with the real distance between rows; a stale one would make
  // row arithmetic miss the pixels.
  EXPECT_EQ(b.GetRowLen(), Row(held, 0) - Row(held, 1));
  EXPECT_EQ(model_test::Rows(b), model_test::Rows(inMemory));
  ASSERT_EQ(b.GetPaletteLength(), inMemory.GetPaletteLength());
  for (int i = 0; i < b.GetPaletteLength(); ++i) {
    EXPECT_EQ(b.GetPalette(i).r, inMemory.GetPalette(i).r) << i;
    EXPECT_EQ(b.GetPalette(i).g, inMemory.GetPalette(i).g) << i;
    EXPECT_EQ(b.GetPalette(i).b, inMemory.GetPalette(i).b) << i;
  }
  // Equal bytes are not enough for indexed pixels, so the decoded colours are compared as well.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const TRGB got = b.GetPixels(x, y), want = inMemory.GetPixels(x, y);
      EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << x << "," << y;
    }
}

// Seven 24-bit pixels take 24 bytes per row, while five pixels take 4 bytes at one bit and 20 at
// 32 bits, so a row length left from the earlier image cannot pass by chance.
INSTANTIATE_TEST_SUITE_P(
    Formats, RasterFromFrameworkInFrameworkStorage,
    ::testing::Values(FrameworkSource{"Pf1bitAfterRgb", pf1bit, rk24RGB},
                      FrameworkSource{"Pf1bitAfterPalette", pf1bit, rk8p},
                      FrameworkSource{"Pf8bitWithPaletteAfterRgb", pf8bit, rk24RGB},
                      FrameworkSource{"Pf8bitWithPaletteAfterBlackAndWhite", pf8bit, rk1g},
                      FrameworkSource{"Pf15bitAfterRgb", pf15bit, rk24RGB},
                      FrameworkSource{"Pf15bitAfterPalette", pf15bit, rk8p},
                      FrameworkSource{"Pf16bitAfterGrey", pf16bit, rk8g},
                      FrameworkSource{"Pf24bitAfterBlackAndWhite", pf24bit, rk1g},
                      FrameworkSource{"Pf32bitAfterBlackAndWhite", pf32bit, rk1g},
                      FrameworkSource{"Pf32bitAfterRgb", pf32bit, rk24RGB}),
    [](const auto& info) { return std::string(info.param.name); });

// The palette of an earlier image must not be written over the copied bitmap's own.
TEST(RasterExchange, FrameworkStorageDropsTheEarlierPalette) {
  TRKBitmap b;
  Place(b, Storage::Framework);
  b.Allocate(4, 4, rk8p);
  b.SetPalette(0, TRGB{200, 10, 10});
  b.SetPalette(1, TRGB{10, 200, 10});
  TBitmap source;
  MakeFrameworkSource(source, pf1bit);
  b.CopyFromTBitmap(&source);
  // Writes the raster's palette to the bitmap. With the old entries still around, the red and
  // green set above would replace black and white.
  b.UpdateTBitmapPalette();
  ASSERT_EQ(b.PixelFormat, rk1g);
  EXPECT_EQ(b.GetPaletteLength(), 0);
  ASSERT_EQ(b.FrameworkBitmap->Palette().size(), 2u);
  EXPECT_EQ(b.FrameworkBitmap->Palette()[0].peRed, 0);
  EXPECT_EQ(b.FrameworkBitmap->Palette()[1].peGreen, 255);
}

// A converted bitmap lands in the caller's bitmap, which the raster goes on wrapping.
TEST(RasterExchange, EncapsulatedBitmapReceivesTheConvertedCopy) {
  TBitmap caller;
  caller.SetPixelFormat(pf24bit);
  caller.SetSize(2, 2);
  TRKBitmap b;
  b.EncapsulateTBitmap(&caller, false);
  TBitmap source;
  source.SetPixelFormat(pf16bit);
  source.SetSize(3, 1);
  // Pixel 2 starts at byte 4.
  Row(source, 0)[4] = 0xFF;  // pixel 2: 0xFFFF
  Row(source, 0)[5] = 0xFF;
  b.CopyFromTBitmap(&source);
  // The pointer must still be the caller's: the conversion reshapes that bitmap from 2 x 2 to 3 x
  // 1 and does not put a new one in its place.
  EXPECT_EQ(b.FrameworkBitmap, &caller);
  EXPECT_TRUE(b.Encapsulated);
  EXPECT_EQ(caller.PixelFormat(), pf24bit);
  EXPECT_EQ(caller.Width(), 3);
  ExpectRgb(b, 2, 0, 248, 252, 248);
}

class RasterFromDeviceBitmap : public ::testing::TestWithParam<Storage> {};

// Pixels of the device's format are not read in any storage, so the raster stays as it was.
TEST_P(RasterFromDeviceBitmap, LeavesTheRasterAlone) {
  TRKBitmap b;
  Place(b, GetParam());
  b.Allocate(2, 2, rk24RGB);
  b.SetPixels_rk24RGB(1, 1, TRGB{1, 2, 3});
  TBitmap source;
  // A bitmap whose format was never set has pfDevice.
  ASSERT_EQ(source.PixelFormat(), pfDevice);
  source.SetSize(3, 3);
  b.CopyFromTBitmap(&source);
  EXPECT_EQ(b.PixelFormat, rk24RGB);
  EXPECT_EQ(b.Width, 2);
  ExpectRgb(b, 1, 1, 3, 2, 1);
  if (b.Location == rkTBitmap) {
    // The refusal has to come before the held bitmap is reshaped, or its format would no longer
    // match the raster's.
    EXPECT_EQ(b.FrameworkBitmap->PixelFormat(), pf24bit);
  }
}

INSTANTIATE_TEST_SUITE_P(Storages, RasterFromDeviceBitmap, ::testing::Values(Storage::Memory, Storage::Framework),
                         [](const auto& info) { return model_test::StorageName(info.param); });

TEST(RasterExchange, NullMaskFillsWithWhite) {
  TRKBitmap b;
  b.Allocate(5, 2, rk8g);
  b.Fill(3);
  b.CopyFromTRKMask(nullptr);
  for (int y = 0; y < 2; ++y) {
    const std::uint8_t* row = b.GetScanLine(y);
    // Runs over the whole row length, 8 bytes for five pixels. The padding must be white too,
    // since Full takes it into account.
    for (int i = 0; i < b.GetRowLen(); ++i) EXPECT_EQ(row[i], 255);
  }
  EXPECT_TRUE(b.Full);
}

TEST(RasterExchange, MaskBitsBecomeRasterRowsAndBack) {
  TRKMask mask;
  mask.AllocateBits(10, 3, 1);
  // Column 9 lies in the second byte of the row, so the copy has to carry more than the first
  // byte.
  mask.SetPixel(9, 2, 1);
  mask.SetPixel(0, 0, 1);
  TRKBitmap b;
  b.CopyFromTRKMask(&mask);
  ASSERT_EQ(b.PixelFormat, rk1g);
  EXPECT_TRUE(b.GetPixels_rk1g(9, 2));
  EXPECT_TRUE(b.GetPixels_rk1g(0, 0));
  EXPECT_FALSE(b.GetPixels_rk1g(9, 0));

  TRKMask copy;
  b.CopyToTRKMask(&copy);
  EXPECT_EQ(copy.BitsPerPixel, 1);
  EXPECT_NE(copy.GetPixel(9, 2), 0);
  EXPECT_EQ(copy.GetPixel(9, 0), 0);
  EXPECT_TRUE(copy.IsEmpty());  // a plane of bits: the box is not rebuilt
}

TEST(RasterExchange, FullGreyRasterGivesAFullMaskWithAnEmptyBox) {
  TRKBitmap b;
  b.Allocate(4, 4, rk8g);
  b.Fill(255);
  // Fill sets Full by itself; no SyncFull is needed before the copy.
  ASSERT_TRUE(b.Full);
  TRKMask mask;
  b.CopyToTRKMask(&mask);
  EXPECT_EQ(mask.BitsPerPixel, 8);
  EXPECT_TRUE(mask.Full);
  // IsEmpty speaks of the box and not of the pixels: the mask counts as full and reads 255
  // everywhere although its box is empty.
  EXPECT_TRUE(mask.IsEmpty());
  EXPECT_EQ(mask.GetPixel(3, 3), 255);
}

TEST(RasterExchange, ColourRasterLeavesTheMaskAlone) {
  TRKBitmap b;
  b.Allocate(4, 4, rk24RGB);
  TRKMask mask;
  mask.AllocateBits(2, 2, 8);
  mask.SetPixel(1, 1, 9);
  // A 24-bit raster has no mask form, so the call returns without reallocating: size and pixels of
  // the mask stay as they were.
  b.CopyToTRKMask(&mask);
  EXPECT_EQ(mask.Width, 2);
  EXPECT_EQ(mask.GetPixel(1, 1), 9);
}

// Allocates the bitmap and gives each byte a value from its row and position, so bytes at the same
// place in neighbouring rows differ by 10 and swapped rows are noticed. The ASSERT leaves only
// this helper, not the calling test.
void Section(TRKDibbitmap& dib, int w, int h, int bitCount) {
  ASSERT_TRUE(dib.AllocateBits(w, h, bitCount));
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < dib.RowLen; ++i) dib.GetScanLine(y)[i] = static_cast<std::uint8_t>(100 + 10 * y + i);
}

class RasterFromDib : public ::testing::TestWithParam<Storage> {};

TEST_P(RasterFromDib, TakesEveryRowInOrder) {
  TRKDibbitmap dib;
  Section(dib, 3, 2, 24);
  TRKBitmap b;
  Place(b, GetParam());
  b.CopyFromTDibBitmap(&dib);
  ASSERT_EQ(b.PixelFormat, rk24RGB);
  ASSERT_EQ(b.Width, 3);
  ASSERT_EQ(b.Height, 2);
  // Nine bytes are the three pixels; the padding after them is not compared.
  for (int y = 0; y < 2; ++y) EXPECT_EQ(std::memcmp(b.GetScanLine(y), dib.GetScanLine(y), 9), 0) << y;
  TRKDibbitmap bw;
  Section(bw, 12, 2, 1);
  // The raster is reused, so it has to change from 24 bits to one and take new dimensions.
  b.CopyFromTDibBitmap(&bw);
  ASSERT_EQ(b.PixelFormat, rk1g);
  // Twelve pixels fill a byte and a half, yet both bytes are compared whole: the four bits past
  // the width are copied too.
  EXPECT_EQ(std::memcmp(b.GetScanLine(1), bw.GetScanLine(1), 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Storages, RasterFromDib, ::testing::Values(Storage::Memory, Storage::Framework),
                         [](const auto& info) { return model_test::StorageName(info.param); });

TEST(RasterExchange, MergeIsCutAtTheRastersEdges) {
  TRKDibbitmap dib;
  ASSERT_TRUE(dib.AllocateBits(10, 10, 24));
  for (int y = 0; y < 10; ++y) std::memset(dib.GetScanLine(y), 0xEE, 30);
  TRKBitmap b;
  b.Allocate(100, 100, rk24RGB);
  b.FillRect(0, 0, 99, 99, 0);
  b.MergeFromTDibBitmap(&dib, 95, 95);
  int changed = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) changed += b.GetPixels_rk24RGB(x, y).g == 0xEE ? 1 : 0;
  // From 95 to 99 there are five columns and five rows, so 25 of the 100 source pixels land.
  // Counting over the whole raster also catches pixels that wrap to the next row.
  EXPECT_EQ(changed, 25);
  EXPECT_EQ(b.GetPixels_rk24RGB(95, 95).g, 0xEE);
  EXPECT_EQ(b.GetPixels_rk24RGB(99, 99).g, 0xEE);
}

TEST(RasterExchange, OneBitMergeLandsAtAnUnalignedColumn) {
  TRKDibbitmap dib;
  ASSERT_TRUE(dib.AllocateBits(3, 1, 1));
  dib.GetScanLine(0)[0] = 0xA0;  // pixels 0 and 2
  TRKBitmap b;
  b.Allocate(16, 2, rk1g);
  b.Fill(0);
  b.MergeFromTDibBitmap(&dib, 5, 1);
  // Source pixels 0 and 2 move to columns 5 and 7, which are the bits 0x04 and 0x01. The bits have
  // to be shifted within the byte, as a plain byte copy would put them at column 0.
  EXPECT_EQ(b.GetScanLine(1)[0], 0x05);
  EXPECT_EQ(b.GetScanLine(1)[1], 0x00);
  EXPECT_EQ(b.GetScanLine(0)[0], 0x00);
}

TEST(RasterExchange, CopyToDibIsCutToTheRasterAndTheSection) {
  TRKBitmap b;
  b.Allocate(4, 4, rk24RGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) b.SetPixels_rk24RGB(x, y, TRGB{BYTE(10 * y + x), 1, 1});
  TRKDibbitmap dib;
  ASSERT_TRUE(dib.AllocateBits(3, 3, 24));
  // A marker value in every pixel byte shows afterwards which pixels the copy left alone.
  for (int y = 0; y < 3; ++y) std::memset(dib.GetScanLine(y), 0xAA, 9);
  // A 4 x 4 rectangle at (2, 3): only 2 x 1 pixels of it lie in the raster.
  b.CopyToTDibBitmap(&dib, 2, 3, 4, 4);
  // The blue byte is 10 * y + x, so raster pixel (2, 3) gives 32 and (3, 3) gives 33. The third
  // column and the next row keep the marker, as the raster ends there.
  EXPECT_EQ(dib.GetScanLine(0)[0], 32);
  EXPECT_EQ(dib.GetScanLine(0)[3], 33);
  EXPECT_EQ(dib.GetScanLine(0)[6], 0xAA);
  EXPECT_EQ(dib.GetScanLine(1)[0], 0xAA);
}

TEST(RasterExchange, OneBitCopyToDibStartsAtTheRectanglesBit) {
  TRKBitmap b;
  b.Allocate(16, 1, rk1g);
  b.Fill(0);
  b.SetPixels_rk1g(5, 0, true);
  b.SetPixels_rk1g(7, 0, true);
  TRKDibbitmap dib;
  ASSERT_TRUE(dib.AllocateBits(8, 1, 1));
  b.CopyToTDibBitmap(&dib, 5, 0, 8, 1);
  // The reverse of the unaligned merge: columns 5 and 7 become pixels 0 and 2, which is 0x80 +
  // 0x20.
  EXPECT_EQ(dib.GetScanLine(0)[0], 0xA0);
}

}  // namespace
