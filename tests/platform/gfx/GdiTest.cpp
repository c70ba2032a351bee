/*
 * Checks the GDI layer: creating DIB sections, selecting and deleting bitmaps, and copying or
 * XOR-ing pixels between device contexts. Most tests build one or more Section objects, colour
 * pixels through Set, make the call under test on their contexts, and read the outcome through
 * Pixel. Set and Pixel go through the surface of the device context, so they reach whichever
 * bitmap is selected there at that moment. Tests that swap bitmaps by hand therefore put the old
 * ones back before the Section destructors run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Gdi.h"

namespace {

// A memory device context with a bottom-up 24-bit DIB section of its own.
class Section {
 public:
  Section(int w, int h, int bitCount = 24) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, w, h, 1, static_cast<WORD>(bitCount), BI_RGB, 0, 0, 0, 0, 0};
    // Entry 0 stays black from the zeroed struct, so a 1-bit section has black as index 0 and
    // white as index 1.
    info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    // The bitmap the new context came with is kept, since the destructor needs it to deselect this
    // one.
    stock = SelectObject(dc, bitmap);
  }
  ~Section() {
    // The order matters: DeleteObject refuses a bitmap that is still selected, so the stock bitmap
    // goes back in first.
    SelectObject(dc, stock);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // A copy would free the same context and bitmap a second time.
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  TColor Pixel(int x, int y) const { return SurfacePixel(DeviceContextOf(dc)->Surface(), x, y); }
  void Set(int x, int y, TColor c) const { CombineSurfacePixel(DeviceContextOf(dc)->Surface(), x, y, c, SRCCOPY); }

  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ stock;
};

TEST(Gdi, DibSectionIsZeroedBottomUpMemory) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, 5, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(bits, nullptr);
  const auto* p = static_cast<const std::uint8_t*>(bits);
  // Five pixels of 3 bytes make 15, padded to 16 because DIB rows are multiples of 4 bytes; there
  // are three rows.
  for (int i = 0; i < 16 * 3; ++i) ASSERT_EQ(p[i], 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ stock = SelectObject(dc, bitmap);
  // Row 2 is the lowest of three and so comes first in memory. TColor keeps red in its low byte
  // while the DIB stores blue first, so 0x030201 gives the bytes 3, 2, 1.
  CombineSurfacePixel(DeviceContextOf(dc)->Surface(), 0, 2, 0x030201, SRCCOPY);  // bottom-left pixel
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[2], 1);
  SelectObject(dc, stock);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bitmap));
}

struct BadHeader {
  const char* name;
  BITMAPINFOHEADER header;
  UINT usage;
};

class GdiSectionRefused : public ::testing::TestWithParam<BadHeader> {};

TEST_P(GdiSectionRefused, GivesNoBitsEither) {
  BITMAPINFO info{};
  info.bmiHeader = GetParam().header;
  // Starts as a non-null pointer, so that null afterwards proves the refused call cleared it.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &info, GetParam().usage, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
}

// Each row has its own reason for refusal. In BeyondTwoGiB a single row takes 0x7FFFFFF * 4 =
// 536,870,908 bytes, so four rows still fit below 2 GiB but the full height does not. PaletteUsage
// has an acceptable header and differs only in the usage argument.
INSTANTIATE_TEST_SUITE_P(
    Headers, GdiSectionRefused,
    ::testing::Values(BadHeader{"TopDown", {40, 4, -4, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
                      BadHeader{"Compressed", {40, 4, 4, 1, 8, BI_RLE8, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
                      BadHeader{"FourBits", {40, 4, 4, 1, 4, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
                      BadHeader{"ZeroWidth", {40, 0, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
                      BadHeader{"BeyondTwoGiB", {40, 0x7FFFFFF, 0x7FFFFFF, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, DIB_RGB_COLORS},
                      BadHeader{"PaletteUsage", {40, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gdi, SelectObjectHandsBackThePreviousBitmap) {
  Section a(2, 2), b(2, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ stock = SelectObject(dc, b.stock);  // the stock bitmap may be in many contexts
  EXPECT_EQ(stock, b.stock);
  // A bitmap selected into another context is refused.
  EXPECT_EQ(SelectObject(dc, a.bitmap), nullptr);
  // Taking the bitmap out of its first context is what lets the next line select it into the
  // second.
  EXPECT_EQ(SelectObject(a.dc, a.stock), a.bitmap);
  EXPECT_EQ(SelectObject(dc, a.bitmap), stock);
  EXPECT_EQ(SelectObject(dc, a.bitmap), a.bitmap);  // selecting it again changes nothing
  EXPECT_EQ(SelectObject(dc, stock), a.bitmap);
  EXPECT_EQ(SelectObject(a.dc, a.bitmap), a.stock);
  EXPECT_EQ(SelectObject(nullptr, a.bitmap), nullptr);
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(Gdi, DeleteObjectWaitsUntilTheBitmapIsDeselected) {
  // Held by pointer so that the destructor can be run in the middle of the test.
  auto s = std::make_unique<Section>(2, 2);
  EXPECT_FALSE(DeleteObject(s->bitmap));
  EXPECT_TRUE(DeleteObject(s->stock));  // never freed: other contexts still use it
  HDC fresh = CreateCompatibleDC(nullptr);
  EXPECT_TRUE(DeviceContextOf(fresh)->Surface().Valid());
  DeleteDC(fresh);
  s.reset();  // deselects, then deletes
  EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(Gdi, DeleteDCRefusesACanvas) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(2, 2);
  // This context belongs to the bitmap's canvas and was not made by CreateCompatibleDC.
  EXPECT_FALSE(DeleteDC(bitmap.Canvas()->Handle()));
}

TEST(Gdi, BitBltCopiesAndInverts) {
  Section from(3, 2), to(4, 3);
  from.Set(0, 0, 0x102030);
  from.Set(2, 1, 0xFFFFFF);
  to.Set(2, 2, 0x0F0F0F);
  to.Set(3, 2, 0x0F0F0F);
  // Source (2, 1) lands on (3, 2), and the black source (1, 1) lands on (2, 2), where it must
  // replace 0x0F0F0F.
  EXPECT_TRUE(BitBlt(to.dc, 1, 1, 3, 2, from.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(to.Pixel(1, 1), 0x102030);
  EXPECT_EQ(to.Pixel(3, 2), 0xFFFFFF);
  EXPECT_EQ(to.Pixel(2, 2), 0);
  EXPECT_EQ(to.Pixel(0, 0), 0);
  EXPECT_TRUE(BitBlt(to.dc, 1, 1, 3, 2, from.dc, 0, 0, SRCINVERT));
  EXPECT_EQ(to.Pixel(1, 1), 0);
  EXPECT_EQ(to.Pixel(3, 2), 0);
  // XOR twice with white restores the pixel.
  to.Set(0, 0, 0x123456);
  BitBlt(to.dc, 0, 0, 1, 1, from.dc, 2, 1, SRCINVERT);
  EXPECT_EQ(to.Pixel(0, 0), 0xEDCBA9);
  BitBlt(to.dc, 0, 0, 1, 1, from.dc, 2, 1, SRCINVERT);
  EXPECT_EQ(to.Pixel(0, 0), 0x123456);
}

TEST(Gdi, BlitsAreCutToBothSurfaces) {
  Section from(2, 2), to(3, 3);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) from.Set(x, y, 0x010101 * (1 + x + 2 * y));
  // The target covers columns -1 to 1 and rows 2 to 4, of which only (0, 2) and (1, 2) exist.
  // Cutting the left column must also move the source along: (0, 2) reads source (1, 0), which is
  // 0x020202.
  EXPECT_TRUE(BitBlt(to.dc, -1, 2, 3, 3, from.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(to.Pixel(0, 2), 0x020202);
  EXPECT_EQ(to.Pixel(1, 2), 0);  // its source lies beyond the source surface
  EXPECT_EQ(to.Pixel(0, 1), 0);
}

TEST(Gdi, OverlappingBlitWithinOneSurfaceReadsTheOldPixels) {
  Section s(4, 1);
  for (int x = 0; x < 4; ++x) s.Set(x, 0, 0x10 * (x + 1));
  // The row 10 20 30 40 (hex) becomes 10 10 20 30. Copying in place from left to right would smear
  // the first pixel over the rest; the second blit moves the other way, where copying from right
  // to left would smear.
  EXPECT_TRUE(BitBlt(s.dc, 1, 0, 3, 1, s.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(s.Pixel(0, 0), 0x10);
  EXPECT_EQ(s.Pixel(1, 0), 0x10);
  EXPECT_EQ(s.Pixel(2, 0), 0x20);
  EXPECT_EQ(s.Pixel(3, 0), 0x30);
  EXPECT_TRUE(BitBlt(s.dc, 0, 0, 3, 1, s.dc, 1, 0, SRCCOPY));
  EXPECT_EQ(s.Pixel(0, 0), 0x10);
  EXPECT_EQ(s.Pixel(1, 0), 0x20);
  EXPECT_EQ(s.Pixel(2, 0), 0x30);
}

TEST(Gdi, StretchBltTakesTheNearestSourcePixel) {
  Section from(2, 1), to(5, 2);
  from.Set(0, 0, 0x0000AA);
  from.Set(1, 0, 0x00BB00);
  EXPECT_TRUE(StretchBlt(to.dc, 0, 0, 5, 2, from.dc, 0, 0, 2, 1, SRCCOPY));
  const TColor want[5] = {0x0000AA, 0x0000AA, 0x0000AA, 0x00BB00, 0x00BB00};  // column c reads c * 2 div 5
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(to.Pixel(x, y), want[x]) << x << "," << y;
  // Only row 0 is inverted this time, so row 1 keeps its colours.
  EXPECT_TRUE(StretchBlt(to.dc, 0, 0, 5, 1, from.dc, 0, 0, 2, 1, SRCINVERT));
  EXPECT_EQ(to.Pixel(0, 0), 0);
  EXPECT_EQ(to.Pixel(4, 1), 0x00BB00);
}

TEST(Gdi, OneBitSurfaceInvertsItsIndices) {
  Section mono(8, 1, 1), white(1, 1);
  white.Set(0, 0, 0xFFFFFF);
  EXPECT_TRUE(StretchBlt(mono.dc, 2, 0, 3, 1, white.dc, 0, 0, 1, 1, SRCINVERT));
  // The leftmost pixel is the highest bit, so pixels 2 to 4 are 0x20 + 0x10 + 0x08 = 0x38.
  // Inverting pixel 3 again takes away 0x10 and leaves 0x28.
  EXPECT_EQ(DeviceContextOf(mono.dc)->Surface().Row(0)[0], 0x38);
  EXPECT_TRUE(StretchBlt(mono.dc, 3, 0, 1, 1, white.dc, 0, 0, 1, 1, SRCINVERT));
  EXPECT_EQ(DeviceContextOf(mono.dc)->Surface().Row(0)[0], 0x28);
}

struct BadBlit {
  const char* name;
  int w, h;
  DWORD rop;
};

class GdiBlitRefused : public ::testing::TestWithParam<BadBlit> {};

TEST_P(GdiBlitRefused, ReturnsFalseAndDrawsNothing) {
  Section from(2, 2), to(2, 2);
  // A white source pixel makes a blit that drew in spite of its false result show up in the black
  // target.
  from.Set(0, 0, 0xFFFFFF);
  EXPECT_FALSE(BitBlt(to.dc, 0, 0, GetParam().w, GetParam().h, from.dc, 0, 0, GetParam().rop));
  EXPECT_EQ(to.Pixel(0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Blits, GdiBlitRefused,
                         ::testing::Values(BadBlit{"OtherRop", 2, 2, 0x00EE0086}, BadBlit{"NegativeWidth", -2, 2, SRCCOPY},
                                           BadBlit{"NegativeHeight", 2, -2, SRCCOPY}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gdi, BlitWithoutAContextIsRefused) {
  Section s(1, 1);
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, s.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(s.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

// Handles already freed are refused, as the system refuses a handle it no longer knows.
TEST(Gdi, FreedHandlesAreRefused) {
  Section s(2, 2);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // The bits pointer is optional: null is passed for it here and the section is still made.
  HBITMAP freed = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  ASSERT_TRUE(DeleteObject(freed));
  EXPECT_FALSE(DeleteObject(freed));
  EXPECT_EQ(SelectObject(s.dc, freed), nullptr);
  EXPECT_EQ(s.Pixel(0, 0), 0);  // the context keeps its own bitmap

  HDC gone = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteDC(gone));
  EXPECT_FALSE(DeleteDC(gone));
  // The stock bitmap fits into any live context, so the refusal can only come from the freed one.
  EXPECT_EQ(SelectObject(gone, s.stock), nullptr);
  EXPECT_FALSE(BitBlt(s.dc, 0, 0, 1, 1, gone, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(gone, 0, 0, 1, 1, s.dc, 0, 0, SRCCOPY));
}

}  // namespace
