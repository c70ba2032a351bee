/*
 * Checks a bitmap through its raw row memory: each test sets the pixel format, then the size, and
 * then writes or reads bytes by row, row 0 being the top one. The parameterised suites cover row
 * spacing and refused block sizes, and the single tests cover resizing, format conversion, bad
 * input, palettes and change notices. Where a call must throw, the tests go on to read the
 * bitmap's earlier state.
 */
#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/core/OutOfMemory.h"
#include "tests/platform/gfx/GfxTestSupport.h"

namespace {

using gfx_test::Row;

struct LayoutCase {
  TPixelFormat format;
  int width;
  std::ptrdiff_t rowBytes;
};

class BitmapLayout : public ::testing::TestWithParam<LayoutCase> {};

// Rows are DWORD-aligned and lie bottom-up: the top row has the highest address and each
// lower row starts one row length below the row above it.
TEST_P(BitmapLayout, RowsAreBottomUpAndDwordAligned) {
  const LayoutCase& c = GetParam();
  TBitmap b;
  b.SetPixelFormat(c.format);
  b.SetSize(c.width, 3);
  EXPECT_EQ(Row(b, 0) - Row(b, 1), c.rowBytes);
  EXPECT_EQ(Row(b, 1) - Row(b, 2), c.rowBytes);
}

// Row lengths round up to whole 4-byte units: 33 one-bit pixels need 5 bytes and take 8, and 3
// pixels of 24 bits need 9 bytes and take 12, the same as 4 pixels.
INSTANTIATE_TEST_SUITE_P(Formats, BitmapLayout,
                         ::testing::Values(LayoutCase{pf1bit, 1, 4}, LayoutCase{pf1bit, 33, 8}, LayoutCase{pf8bit, 5, 8},
                                           LayoutCase{pf24bit, 3, 12}, LayoutCase{pf24bit, 4, 12},
                                           LayoutCase{pf32bit, 3, 12}));

TEST(Bitmap, SizeChangesKeepTheTopLeftPixelsAndClearTheNewOnes) {
  TBitmap b;
  b.SetPixelFormat(pf1bit);
  b.SetSize(3, 2);
  Row(b, 0)[0] = 0xFF;  // pixels 0-2 set, and five padding bits
  Row(b, 1)[0] = 0x40;
  b.SetSize(10, 3);
  // The leftmost pixel is the highest bit, so pixels 0-2 are 0xE0. The five padding bits became
  // pixels 3-7 at the new width and must read as clear, not as the old ones.
  EXPECT_EQ(Row(b, 0)[0], 0xE0);
  EXPECT_EQ(Row(b, 0)[1], 0x00);
  EXPECT_EQ(Row(b, 1)[0], 0x40);
  EXPECT_EQ(Row(b, 2)[0], 0x00);
  b.SetHeight(1);
  EXPECT_EQ(Row(b, 0)[0], 0xE0);
}

TEST(Bitmap, PixelFormatChangeConvertsThePixels) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(2, 1);
  std::uint8_t bgr[6] = {255, 255, 255, 0, 0, 0};
  std::memcpy(Row(b, 0), bgr, 6);
  b.SetPixelFormat(pf1bit);
  EXPECT_EQ(b.Palette().size(), 2u);
  EXPECT_EQ(Row(b, 0)[0] & 0xC0, 0x80);  // white pixel 0 takes the white entry 1
  b.SetPixelFormat(pf8bit);
  // Indexes 1 and 0 became 255 and 0: the conversion matches colours between palettes and does not
  // carry the index over.
  EXPECT_EQ(Row(b, 0)[0], 255);
  EXPECT_EQ(Row(b, 0)[1], 0);
}

TEST(Bitmap, BadInputFailsCleanly) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(-4, 7);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_TRUE(b.Empty());
  EXPECT_THROW(b.ScanLine(0), Exception);
  b.SetSize(2, 2);
  EXPECT_THROW(b.ScanLine(2), Exception);
  EXPECT_THROW(b.ScanLine(-1), Exception);
  EXPECT_THROW(b.SetPixelFormat(pf4bit), Exception);
  // A refused format must leave the old one in force, since the width check below still counts on
  // 24-bit rows.
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  // 2^31 - 1 pixels of 24 bits need a row longer than 32 bits can count.
  EXPECT_THROW(b.SetWidth(0x7FFFFFFF), EOutOfMemory);
  EXPECT_EQ(b.Width(), 2);
}

struct OversizeCase {
  const char* name;
  TPixelFormat format;
  int width, height;
};

class BitmapOversize : public ::testing::TestWithParam<OversizeCase> {};

// Rows that fit 32 bits but whose block does not: refused before any memory is asked for,
// however much the system would promise.
TEST_P(BitmapOversize, RaisesOutOfMemoryAndKeepsThePixels) {
  const OversizeCase& c = GetParam();
  TBitmap b;
  b.SetPixelFormat(c.format);
  b.SetSize(2, 2);
  std::memset(Row(b, 0), 0x5A, 1);
  EXPECT_THROW(b.SetSize(c.width, c.height), EOutOfMemory);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(Row(b, 0)[0], 0x5A);
}

// In the last case 46344 one-byte pixels need no padding, and 46344 such rows make 2147766336
// bytes, 282688 more than 2 GiB. The tall case has rows of only 4 bytes, but about 8 GiB of them.
INSTANTIATE_TEST_SUITE_P(Sizes, BitmapOversize,
                         ::testing::Values(OversizeCase{"Huge24Bit", pf24bit, 100000, 100000},
                                           OversizeCase{"Tall32Bit", pf32bit, 1, 0x7FFFFFFF},
                                           OversizeCase{"JustPast2GiB8Bit", pf8bit, 46344, 46344}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bitmap, PaletteWritesStayWithinTheTable) {
  TBitmap b;
  b.SetPixelFormat(pf8bit);
  std::vector<PALETTEENTRY> entries(300, PALETTEENTRY{1, 2, 3, 0});
  b.SetPalette(entries);
  // An 8-bit pixel can index 256 entries, so the last 44 of the 300 are dropped. The size is
  // asserted because the next line reads entry 255.
  ASSERT_EQ(b.Palette().size(), 256u);
  EXPECT_EQ(b.Palette()[255].peBlue, 3);
}

TEST(Bitmap, MarkingItModifiedTellsItsUsersAndClearingTellsNoOne) {
  TBitmap b;
  std::vector<TObject*> told;
  b.OnChange = [&](TObject* sender) { told.push_back(sender); };
  EXPECT_FALSE(b.Modified());
  b.SetModified(true);
  b.SetModified(true);
  b.SetModified(false);
  EXPECT_FALSE(b.Modified());
  // The second true is reported although the flag was already set, so the sender appears twice;
  // the false adds no third entry.
  EXPECT_EQ(told, (std::vector<TObject*>{&b, &b}));
}

}  // namespace
