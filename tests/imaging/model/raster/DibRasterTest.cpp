/*
 * Allocates device-independent and working bitmaps at small sizes and checks their geometry and
 * bytes through the row pointers they hand out. The expected offsets rest on two layout rules:
 * rows are padded to four bytes, and row 0 is the top row but sits at the highest address. Several
 * tests plant a marker byte, run one operation and read the marker back to tell whether the
 * storage was kept, copied or shared with the device context.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/model/raster/DibBitmap.h"
#include "imaging/model/raster/WorkBitmap.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Gdi.h"

namespace {

TEST(DibBitmap, EmptyObjectHasNoFormat) {
  TRKDibbitmap dib;
  EXPECT_EQ(dib.GetPixelFormat(), rknull);
  EXPECT_EQ(dib.GetScanLine(0), nullptr);
  EXPECT_EQ(dib.DC, nullptr);
}

struct Refused {
  const char* name;
  int width, height, bitCount;
};

class DibBitmapRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(DibBitmapRefuses, KeepsThePreviousSection) {
  const Refused c = GetParam();
  TRKDibbitmap dib;
  ASSERT_TRUE(dib.AllocateBits(5, 3, 24));
  // A row is 5 * 3 = 15 bytes plus one of padding, so byte 14 is the last colour byte of the last
  // pixel. It shows that a refused call leaves even the row's end alone.
  dib.GetScanLine(2)[14] = 0x5A;
  const HDC dc = dib.DC;
  EXPECT_FALSE(dib.AllocateBits(c.width, c.height, c.bitCount));
  EXPECT_EQ(dib.Width, 5);
  EXPECT_EQ(dib.Height, 3);
  EXPECT_EQ(dib.GetPixelFormat(), rk24RGB);
  EXPECT_EQ(dib.DC, dc);
  EXPECT_EQ(dib.GetScanLine(2)[14], 0x5A);
}

// Each entry breaks one condition only: the zero and negative sizes come with depths of 1 or 24,
// which are accepted elsewhere, so the size alone causes the refusal.
INSTANTIATE_TEST_SUITE_P(Sizes, DibBitmapRefuses,
                         ::testing::Values(Refused{"EightBits", 5, 3, 8}, Refused{"ZeroWidth", 0, 3, 24},
                                           Refused{"ZeroHeight", 5, 0, 1}, Refused{"NegativeWidth", -5, 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DibBitmap, OtherPixelFormatsAllocateNothing) {
  TRKDibbitmap dib;
  dib.Allocate(4, 4, rk8g);
  EXPECT_EQ(dib.GetPixelFormat(), rknull);
  dib.Allocate(4, 4, rk1g);
  EXPECT_EQ(dib.GetPixelFormat(), rk1g);
  EXPECT_EQ(dib.GetBitCount(), 1);
  // Four 1-bit pixels need one byte, which the row padding rounds up to 4.
  EXPECT_EQ(dib.GetRowLen(), 4);
}

// The rows are the device context's: what GDI draws appears in GetScanLine, bottom-up.
TEST(DibBitmap, RowsAreTheDeviceContextsSurface) {
  TRKDibbitmap dib;
  ASSERT_TRUE(dib.AllocateBits(3, 4, 24));
  const TDibSurface s = DeviceContextOf(dib.DC)->Surface();
  ASSERT_TRUE(s.Valid());
  EXPECT_EQ(s.Row(0), dib.GetScanLine(0));
  EXPECT_EQ(s.Row(3), dib.GetScanLine(3));
  EXPECT_EQ(dib.GetScanLine(3) + 3 * dib.RowLen, dib.GetScanLine(0));
  CombineSurfacePixel(s, 2, 1, 0x0000FF, SRCCOPY);  // red
  // Pixel 2 starts at byte 6 and is stored blue, green, red, so red lands in byte 8 and blue in
  // byte 6.
  EXPECT_EQ(dib.GetScanLine(1)[8], 255);
  EXPECT_EQ(dib.GetScanLine(1)[6], 0);
}

TEST(DibBitmap, AssignCopiesAllocationAndBits) {
  TRKDibbitmap a, b;
  ASSERT_TRUE(a.AllocateBits(9, 2, 1));
  // In a 9-pixel row, the top bit of byte 1 is pixel 8, the last one.
  a.GetScanLine(1)[1] = 0x80;
  b.Assign(&a);
  EXPECT_EQ(b.Width, 9);
  EXPECT_EQ(b.BitCount, 1);
  EXPECT_EQ(b.GetScanLine(1)[1], 0x80);
  EXPECT_NE(b.DC, a.DC);
  TRKDibbitmap empty;
  // Assigning an empty source empties the target instead of leaving its earlier 9 x 2 raster in
  // place.
  b.Assign(&empty);
  EXPECT_EQ(b.GetPixelFormat(), rknull);
}

TEST(DibBitmap, CopyToTBitmapKeepsRowsAndDepth) {
  TRKDibbitmap dib;
  ASSERT_TRUE(dib.AllocateBits(10, 2, 1));
  dib.GetScanLine(0)[1] = 0x40;
  TBitmap b;
  dib.CopyToTBitmap(&b);
  EXPECT_EQ(b.PixelFormat(), pf1bit);
  EXPECT_EQ(b.Width(), 10);
  EXPECT_EQ(static_cast<std::uint8_t*>(b.ScanLine(0))[1], 0x40);
}

TEST(DibBitmap, FreeBitsReleasesTheSection) {
  TRKDibbitmap dib;
  ASSERT_TRUE(dib.AllocateBits(2, 2, 24));
  dib.FreeBits();
  EXPECT_EQ(dib.Width, 0);
  EXPECT_EQ(dib.BitCount, 0);
  EXPECT_EQ(dib.DC, nullptr);
  EXPECT_EQ(dib.GetScanLine(0), nullptr);
}

TEST(WorkBitmap, SameAllocationKeepsTheContent) {
  TRKWorkBitmap w(4, 3, 32);
  *w.GetPInteger(2, 3) = -123456;
  std::uint8_t* bits = w.GetScanline(0);
  w.AllocateBits(4, 3, 32);
  EXPECT_EQ(w.GetScanline(0), bits);
  EXPECT_EQ(*w.GetPInteger(2, 3), -123456);
  // Changing only the depth does reallocate: 4 * 64 bits make 32 bytes a row.
  w.AllocateBits(4, 3, 64);
  EXPECT_EQ(w.BitCount, 64);
  EXPECT_EQ(w.RowLen, 32);
}

TEST(WorkBitmap, AccessorsStepByTheirSizeInBottomUpRows) {
  TRKWorkBitmap w(5, 2, 64);
  EXPECT_EQ(w.GetScanline(1) + w.RowLen, w.GetScanline(0));
  const std::uint8_t* row = w.GetScanline(1);
  // The arguments are row, then column. Each accessor multiplies the column by its own element
  // size, whatever the raster's depth: column 3 is 3, 9, 12 or 24 bytes in.
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(w.GetPByte(1, 3)), row + 3);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(w.GetPRGB(1, 3)), row + 9);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(w.GetPSingle(1, 3)), row + 12);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(w.GetPInteger(1, 3)), row + 12);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(w.GetPDouble(1, 3)), row + 24);
}

TEST(WorkBitmap, SetBitSetsAndClearsMostSignificantFirst) {
  TRKWorkBitmap w(12, 1, 1);
  // Cleared first so that the bytes read below depend on SetBit alone.
  std::memset(w.GetScanline(0), 0, static_cast<std::size_t>(w.RowLen));
  w.SetBit(0, 0, true);
  w.SetBit(0, 9, true);
  w.SetBit(0, 11, true);
  w.SetBit(0, 11, false);
  EXPECT_EQ(w.GetScanline(0)[0], 0x80);
  // Pixel 9 is the second bit from the top of byte 1, 0x80 >> 1 = 0x40; pixel 11 would add 0x10
  // had it not been cleared again.
  EXPECT_EQ(w.GetScanline(0)[1], 0x40);
}

TEST(WorkBitmap, NoSideMeansNoBits) {
  TRKWorkBitmap w(0, 5, 8);
  EXPECT_EQ(w.Width, 0);
  w.AllocateBits(3, 3, 8);
  w.FreeBits();
  EXPECT_EQ(w.Height, 0);
  EXPECT_EQ(w.RowLen, 0);
}

}  // namespace
