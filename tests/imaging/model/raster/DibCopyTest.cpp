/*
 * Exercises packing a raster rectangle into a DIB memory block, decoding packed DIBs into rasters
 * and framework bitmaps, the YUV to RGB conversion, and copying runs of bits. Build tests turn the
 * returned block into a byte vector and compare single offsets; decode tests assemble a header and
 * raw bytes by hand and look at the resulting pixels. The decoders return the DIB's bit count, or
 * 0 for a refusal, and one table of malformed DIBs runs against both, which must then leave their
 * target as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/model/raster/CopyBits.h"
#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/raster/VideoFrames.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dib.h"

namespace {

// Takes over the block: it is freed here, so a handle can be passed only once. The copy spans
// GlobalSize bytes, which lets the tests check the allocated size too.
std::vector<std::uint8_t> BlockBytes(HGLOBAL block) {
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
  std::vector<std::uint8_t> bytes(p, p + GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

BITMAPINFOHEADER HeaderOf(const std::vector<std::uint8_t>& dib) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  return h;
}

// A packed DIB: header, then the given table/mask bytes and rows.
std::vector<std::uint8_t> Dib(std::int32_t w, std::int32_t h, WORD bitCount, DWORD compression,
                              const std::vector<std::uint8_t>& rest, DWORD clrUsed = 0) {
  BITMAPINFOHEADER header{40, w, h, 1, bitCount, compression, 0, 0, 0, clrUsed, 0};
  std::vector<std::uint8_t> dib(sizeof header + rest.size());
  std::memcpy(dib.data(), &header, sizeof header);
  std::copy(rest.begin(), rest.end(), dib.begin() + sizeof header);
  return dib;
}

TRGB Pixel(TRKBitmap& b, int x, int y) { return b.GetPixels_rk24RGB(x, y); }

TEST(DibBuild, WholeRasterIsStoredBottomRowFirst) {
  TRKBitmap b;
  b.Allocate(3, 2, rk24RGB);
  for (int x = 0; x < 3; ++x) {
    b.SetPixels_rk24RGB(x, 0, TRGB{1, 2, BYTE(x)});
    b.SetPixels_rk24RGB(x, 1, TRGB{9, 8, BYTE(x)});
  }
  // Four zeros select the whole raster. Three pixels take 9 bytes, padded to 12, so the size is 40
  // + 2 * 12 and 4 more bytes after the rows: 68. The second stored row starts at 40 + 12 = 52.
  const std::vector<std::uint8_t> dib = BlockBytes(_CopyBitmaptoDIBEx(&b, 0, 0, 0, 0));
  ASSERT_EQ(dib.size(), 68u);
  const BITMAPINFOHEADER h = HeaderOf(dib);
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(dib[40], 9);  // raster row 1 first
  EXPECT_EQ(dib[52], 1);
}

TEST(DibBuild, RectangleKeepsItsColumns) {
  TRKBitmap b;
  b.Allocate(3, 2, rk24RGB);
  for (int x = 0; x < 3; ++x) b.SetPixels_rk24RGB(x, 1, TRGB{BYTE(10 * x), 0, 0});
  // Right and bottom are exclusive: columns 1 and 2 remain, 6 bytes padded to 8 per row. Offset 40
  // is column 1 of the lower row (10), offset 43 its column 2 (20).
  const std::vector<std::uint8_t> dib = BlockBytes(_CopyBitmaptoDIBEx(&b, 1, 0, 3, 2));
  EXPECT_EQ(HeaderOf(dib).biWidth, 2);
  EXPECT_EQ(dib.size(), 44u + 2 * 8);
  EXPECT_EQ(dib[40], 10);
  EXPECT_EQ(dib[43], 20);
}

TEST(DibBuild, OneBitRowStartsAtTheRectanglesFirstPixel) {
  TRKBitmap b;
  b.Allocate(16, 1, rk1g);
  b.SetPixels_rk1g(3, 0, true);
  // Ten pixels from column 3 on. The two table entries sit at 40 and 44 and the row at 48; the set
  // pixel 3 becomes the row's first, so its bit moves to the top of the byte, 0x80.
  const std::vector<std::uint8_t> dib = BlockBytes(_CopyBitmaptoDIBEx(&b, 3, 0, 13, 1));
  ASSERT_EQ(dib.size(), 44u + 8 + 4);
  EXPECT_EQ(dib[44], 0xFF);  // white entry, reserved byte included
  EXPECT_EQ(dib[47], 0xFF);
  EXPECT_EQ(dib[48], 0x80);
}

TEST(DibBuild, RectangleOutsideTheRasterIsRefused) {
  TRKBitmap b;
  b.Allocate(4, 4, rk24RGB);
  // One column past the right edge, a negative start, and a right edge left of the start: ends are
  // not clipped.
  EXPECT_EQ(_CopyBitmaptoDIBEx(&b, 2, 0, 5, 4), nullptr);
  EXPECT_EQ(_CopyBitmaptoDIBEx(&b, -1, 0, 0, 0), nullptr);
  EXPECT_EQ(_CopyBitmaptoDIBEx(&b, 3, 0, 2, 4), nullptr);
}

TEST(DibDecode, SixteenBitLayouts) {
  TRKBitmap b;
  // 0x7FFF sets all 15 colour bits. Five bits widen by a shift, 31 * 8 = 248, so full intensity
  // stays below 255.
  std::vector<std::uint8_t> dib = Dib(1, 1, 16, BI_RGB, {0xFF, 0x7F, 0, 0});
  ASSERT_EQ(_CopyDIB2BitmapEx(dib.data(), dib.size(), &b), 16);
  EXPECT_EQ(Pixel(b, 0, 0).r, 248);
  EXPECT_EQ(Pixel(b, 0, 0).g, 248);
  EXPECT_EQ(Pixel(b, 0, 0).b, 248);
  // Masks 0xF800, 0x07E0 and 0x001F, then the pixel 0xF800: only red is set.
  dib = Dib(1, 1, 16, BI_BITFIELDS, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0x00, 0xF8, 0, 0});
  ASSERT_EQ(_CopyDIB2BitmapEx(dib.data(), dib.size(), &b), 16);
  EXPECT_EQ(Pixel(b, 0, 0).r, 248);
  EXPECT_EQ(Pixel(b, 0, 0).g, 0);
  EXPECT_EQ(Pixel(b, 0, 0).b, 0);
}

TEST(DibDecode, OddFourBitWidthTakesTheHighNibble) {
  std::vector<std::uint8_t> table(16 * 4, 0);
  for (int i = 0; i < 16; ++i) table[4 * i + 2] = static_cast<std::uint8_t>(i);  // red = index
  // 0x12 holds pixels 0 and 1; pixel 2 is the high half of 0x3F, whose low half is padding.
  table.insert(table.end(), {0x12, 0x3F, 0, 0});
  const std::vector<std::uint8_t> dib = Dib(3, 1, 4, BI_RGB, table);
  TRKBitmap b;
  ASSERT_EQ(_CopyDIB2BitmapEx(dib.data(), dib.size(), &b), 4);
  EXPECT_EQ(Pixel(b, 0, 0).r, 1);
  EXPECT_EQ(Pixel(b, 1, 0).r, 2);
  EXPECT_EQ(Pixel(b, 2, 0).r, 3);
}

TEST(DibDecode, IndexBeyondAShortTableIsBlack) {
  std::vector<std::uint8_t> rest = {0, 0, 200, 0, 0, 0, 0, 0};  // one entry, then a row
  rest[4] = 0;
  // Pixel 1 asks for entry 7 of a table that clrUsed limits to one entry.
  rest[5] = 7;
  const std::vector<std::uint8_t> dib = Dib(2, 1, 8, BI_RGB, rest, 1);
  TRKBitmap b;
  ASSERT_EQ(_CopyDIB2BitmapEx(dib.data(), dib.size(), &b), 8);
  EXPECT_EQ(Pixel(b, 0, 0).r, 200);
  EXPECT_EQ(Pixel(b, 1, 0).r, 0);
}

struct BadDib {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

class DibDecodeRejects : public ::testing::TestWithParam<BadDib> {};

TEST_P(DibDecodeRejects, LeavesTheRasterAlone) {
  TRKBitmap b;
  b.Allocate(2, 2, rk8g);
  const std::vector<std::uint8_t>& dib = GetParam().bytes;
  EXPECT_EQ(_CopyDIB2BitmapEx(dib.data(), dib.size(), &b), 0);
  EXPECT_EQ(b.Width, 2);
  EXPECT_EQ(b.PixelFormat, rk8g);
}

// A framework bitmap of a format the decoder would convert keeps its format, size and
// pixels when the DIB is refused.
TEST_P(DibDecodeRejects, LeavesAFrameworkBitmapAlone) {
  TBitmap b;
  b.SetPixelFormat(pf8bit);
  b.SetSize(3, 2);
  // No byte is zero (1 to 3, then 11 to 13), so a bitmap cleared before the refusal would show.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) static_cast<std::uint8_t*>(b.ScanLine(y))[x] = static_cast<BYTE>(10 * y + x + 1);
  const std::vector<std::uint8_t>& dib = GetParam().bytes;
  EXPECT_EQ(_CopyDIB2Bitmap(dib.data(), dib.size(), &b), 0);
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(static_cast<std::uint8_t*>(b.ScanLine(y))[x], 10 * y + x + 1) << x << "," << y;
}

// An accepted DIB replaces a pf8bit bitmap by its 24-bit pixels.
TEST(DibDecode, FrameworkBitmapOfAnotherFormatTakesTheDib) {
  TBitmap b;
  b.SetPixelFormat(pf8bit);
  b.SetSize(5, 5);
  // Each row is one pixel and a padding byte. A positive height stores the bottom row first, so 4,
  // 5, 6 ends up on top.
  const std::vector<std::uint8_t> dib = Dib(1, 2, 24, BI_RGB, {1, 2, 3, 0, 4, 5, 6, 0});
  ASSERT_EQ(_CopyDIB2Bitmap(dib.data(), dib.size(), &b), 24);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  ASSERT_EQ(b.Width(), 1);
  ASSERT_EQ(b.Height(), 2);
  const auto* top = static_cast<const std::uint8_t*>(b.ScanLine(0));
  const auto* bottom = static_cast<const std::uint8_t*>(b.ScanLine(1));
  EXPECT_EQ(std::vector<int>(top, top + 3), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(std::vector<int>(bottom, bottom + 3), (std::vector<int>{1, 2, 3}));
}

std::vector<std::uint8_t> WithSize(std::vector<std::uint8_t> dib, DWORD biSize) {
  std::memcpy(dib.data(), &biSize, 4);
  return dib;
}

// Several byte counts isolate the reason for refusal: TooManyColours carries all 257 entries, and
// VideoOddWidth has 64 bytes for a 3 by 2 frame, so neither fails for lack of data. Truncated is
// one byte short of a 40-byte header, and VideoShort one short of the 16 + 4 + 4 bytes of a 4 by 4
// I420 frame. HugeSize would overflow 32-bit size arithmetic. TopDown shows that a negative height
// is refused for plain RGB rows.
INSTANTIATE_TEST_SUITE_P(
    Headers, DibDecodeRejects,
    ::testing::Values(BadDib{"Truncated", std::vector<std::uint8_t>(39, 0)},
                      BadDib{"ShortRows", Dib(100, 100, 24, BI_RGB, std::vector<std::uint8_t>(100))},
                      BadDib{"HugeSize", Dib(0x7FFFFFFF, 0x7FFFFFFF, 24, BI_RGB, {})},
                      BadDib{"ZeroWidth", Dib(0, 1, 24, BI_RGB, {0, 0, 0, 0})},
                      BadDib{"TopDown", Dib(1, -1, 24, BI_RGB, {0, 0, 0, 0})},
                      BadDib{"TooManyColours", Dib(1, 1, 8, BI_RGB, std::vector<std::uint8_t>(257 * 4 + 4), 257)},
                      BadDib{"TableBeyondEnd", Dib(1, 1, 8, BI_RGB, std::vector<std::uint8_t>(20), 200)},
                      BadDib{"MasksMissing", Dib(1, 1, 16, BI_BITFIELDS, {0, 0, 0, 0})},
                      BadDib{"HeaderLongerThanData", WithSize(Dib(1, 1, 24, BI_RGB, {0, 0, 0, 0}), 1000)},
                      BadDib{"HeaderTooShort", WithSize(Dib(1, 1, 24, BI_RGB, {0, 0, 0, 0}), 12)},
                      BadDib{"UnknownCompression", Dib(1, 1, 24, 0x12345678, {0, 0, 0, 0})},
                      BadDib{"VideoOddWidth", Dib(3, 2, 16, MakeFourCC('Y', 'U', 'Y', '2'), std::vector<std::uint8_t>(64))},
                      BadDib{"VideoWithoutBitCount", Dib(2, 1, 0, MakeFourCC('Y', 'U', 'Y', '2'), std::vector<std::uint8_t>(4))},
                      BadDib{"VideoShort", Dib(4, 4, 12, MakeFourCC('I', '4', '2', '0'), std::vector<std::uint8_t>(23))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(YUV2RGB, VideoRangeEnds) {
  // With neutral chroma 128 only luma counts: 1.164 * (235 - 16) = 254.9 gives 255, and 1.164 *
  // (128 - 16) = 130.4 gives 130.
  const struct {
    int y, u, v, r, g, b;
  } cases[] = {{16, 128, 128, 0, 0, 0}, {235, 128, 128, 255, 255, 255}, {128, 128, 128, 130, 130, 130}};
  for (const auto& c : cases) {
    const TRGB p = YUV2RGB(c.y, c.u, c.v);
    EXPECT_EQ(p.r, c.r);
    EXPECT_EQ(p.g, c.g);
    EXPECT_EQ(p.b, c.b);
  }
}

// The conversion decides in integers where it can; it must agree with the plain
// extended-precision formula everywhere, also on the thousands of triples (within this
// sweep) whose exact value lies halfway between two integers inside 0 to 255.
TEST(YUV2RGB, AgreesWithTheExtendedPrecisionFormula) {
  // Rounds first and clamps afterwards. Halfway values are the risk: for y 141 and u 128 blue is
  // exactly 1.164 * 125 = 145.5.
  auto channel = [](long double value) {
    return static_cast<int>(std::clamp(static_cast<long double>(std::nearbyint(value)), 0.0L, 255.0L));
  };
  int mismatches = 0;
  for (int y = 0; y < 256; ++y) {
    for (int u = 0; u < 256; ++u) {
      for (int v = 0; v < 256; v += 5) {
        const long double luma = 1.164L * (y - 16);
        const TRGB p = YUV2RGB(y, u, v);
        // Each comparison adds 0 or 1, so a wrong formula ends in one count and not in a flood of
        // failure messages.
        mismatches += p.b != channel(luma + 2.018L * (u - 128));
        mismatches += p.g != channel(luma - 0.813L * (v - 128) - 0.391L * (u - 128));
        mismatches += p.r != channel(luma + 1.596L * (v - 128));
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(CopyBits, KeepsTheBitsAroundTheRun) {
  const std::uint8_t src[2] = {0xFC, 0x7F};  // pixels 6, 7 and 8 clear
  std::uint8_t dest[1] = {0xFF};
  // The run starts at source pixel 6 and crosses into the second byte, yet lands inside one
  // destination byte: 0xFF loses the bits 0x38 and becomes 0xC7.
  _CopyBits(dest, src, 2, 2, 3, 6);
  EXPECT_EQ(dest[0], 0xC7);  // only pixels 2 to 4 cleared
}

// Every source offset, destination offset and length up to 3 bytes against a bit-by-bit copy.
TEST(CopyBits, AgreesWithSinglePixelsAtEveryOffset) {
  // Five bytes suffice: the furthest pixel is 15 + 24 - 1 = 38. The destinations have a sixth
  // byte, which must stay unchanged.
  std::uint8_t src[5];
  for (int i = 0; i < 5; ++i) src[i] = static_cast<std::uint8_t>(0x5B * (i + 1) ^ 0xA6);
  for (int srcX = 0; srcX < 16; ++srcX)
    for (int dstX = 0; dstX < 16; ++dstX)
      for (int count = 1; count <= 24; ++count) {
        std::uint8_t got[6] = {0x3C, 0xC3, 0x3C, 0xC3, 0x3C, 0xC3};
        std::uint8_t want[6];
        std::memcpy(want, got, 6);
        for (int i = 0; i < count; ++i) {
          const bool bit = (src[(srcX + i) / 8] >> (7 - (srcX + i) % 8)) & 1;
          const int d = dstX + i;
          // Pixel 0 is a byte's top bit. Just the one bit is set or cleared, so bits outside the
          // run keep the starting pattern.
          want[d / 8] = static_cast<std::uint8_t>(bit ? want[d / 8] | (0x80 >> d % 8) : want[d / 8] & ~(0x80 >> d % 8));
        }
        _CopyBits(got, src, dstX, 5, count, srcX);
        ASSERT_EQ(std::memcmp(got, want, 6), 0) << srcX << " " << dstX << " " << count;
      }
}

}  // namespace
