// Pixel formats, row lengths, the free pixel functions, bit runs and 64-bit halves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/model/support/Arith64.h"
#include "imaging/model/raster/CopyBits.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/PixelFunctions.h"

namespace {

// Pins down the integer rules of the pixel helpers with fixed inputs and expected results: row
// sizes, format and bit-count mapping, grey and colour conversion, clamping, 1-bit pixel access,
// bit-run copying and 64-bit arithmetic on 32-bit halves. Most tests run a small table or call a
// helper directly, and share no state. The run copy is also compared with a slow model built from
// the single-pixel functions, so those have to be right before its results mean anything.
TEST(PixelFormat, RowLengthsAreWholeDwords) {
  struct Case {
    int width, bits, rowLen;
  };
  for (Case c : {Case{1, 1, 4}, Case{32, 1, 4}, Case{33, 1, 8}, Case{3, 24, 12}, Case{5, 8, 8}, Case{0, 24, 0},
                 Case{3, 16, 8}}) {
    // The bits of a row are rounded up to a multiple of 32 and given in bytes: 33 pixels of 1 bit
    // need two dwords, 8 bytes, and 3 pixels of 24 bits are 72 bits, so three dwords, 12 bytes.
    EXPECT_EQ(_BitmapRowLen(c.width, c.bits), c.rowLen) << c.width << "x" << c.bits;
  }
  EXPECT_EQ(_PixelFormat2RowLen(3, pf24bit), 12);
  EXPECT_EQ(_PixelFormat2RowLen(3, pfDevice), 0);
  // The 32-bit product wraps as the processor's multiplication does: 0x8000001 x 32 is
  // 2^32 + 32.
  EXPECT_EQ(_BitmapRowLen(0x8000001, 32), 4);
}

TEST(PixelFormat, BitCountsOfFormats) {
  EXPECT_EQ(RKBitCountOf(rknull), 0);
  EXPECT_EQ(RKBitCountOf(rk1g), 1);
  EXPECT_EQ(RKBitCountOf(rk8p), 8);
  EXPECT_EQ(RKBitCountOf(rk8g), 8);
  EXPECT_EQ(RKBitCountOf(rk16g), 16);
  EXPECT_EQ(RKBitCountOf(rk24RGB), 24);
  struct Case {
    TPixelFormat format;
    int bits;
  };
  for (Case c : {Case{pfDevice, 0}, Case{pf1bit, 1}, Case{pf4bit, 4}, Case{pf8bit, 8}, Case{pf15bit, 15},
                 Case{pf16bit, 16}, Case{pf24bit, 24}, Case{pf32bit, 32}, Case{pfCustom, 0}}) {
    EXPECT_EQ(_Pixelformat2BitCount(c.format), c.bits);
    // pfDevice and pfCustom both count 0 bits, so 0 cannot be mapped back to one format; it gives
    // pfCustom, as does an unknown count such as 2.
    if (c.bits != 0) {
      EXPECT_EQ(_Bitcount2Pixelformat(c.bits), c.format);
    }
  }
  EXPECT_EQ(_Bitcount2Pixelformat(2), pfCustom);
  EXPECT_EQ(_Bitcount2Pixelformat(0), pfCustom);
}

TEST(PixelFormat, ChannelWidthOfColourMasks) {
  struct Case {
    std::uint32_t mask;
    int bits;
  };
  // One unbroken run of set bits is measured, not the total: 0x0500 has bits 8 and 10 set with a
  // gap between them and gives 1.
  for (Case c : {Case{0x7C00, 5}, Case{0x07E0, 6}, Case{0x001F, 5}, Case{0xF800, 5}, Case{0x0500, 1}, Case{0, 0},
                 Case{0xFFFFFFFF, 32}, Case{0xFF000000, 8}}) {
    // Masks with the top bit set arrive as negative numbers, and copies of the sign bit must not
    // add to the count: 0xFF000000 still gives 8.
    EXPECT_EQ(_GetBitCount(static_cast<std::int32_t>(c.mask)), c.bits) << std::hex << c.mask;
  }
}

TEST(PixelFormat, BitsPerPixelOfColourCounts) {
  struct Case {
    int colors, bits;
  };
  // The result is the smallest number of bits that can index the colours, so 16 gives 4 but 17
  // gives 5. One colour needs 0 bits, and no colours give -1.
  for (Case c : {Case{256, 8}, Case{1, 0}, Case{3, 2}, Case{5, 3}, Case{6, 3}, Case{2, 1}, Case{16, 4}, Case{17, 5},
                 Case{0, -1}}) {
    EXPECT_EQ(_NColToBitsPixel(c.colors), c.bits) << c.colors;
  }
}

TEST(PixelFunctions, GreyRuleTruncates) {
  EXPECT_EQ(_RGBToGray(CreateRGB(255, 255, 255)), 255);
  EXPECT_EQ(_RGBToGray(CreateRGB(0, 0, 0)), 0);
  // The results fit integer weights of 21, 71 and 8 per cent for red, green and blue: 255 * 21 /
  // 100 is 53.55, cut to 53.
  EXPECT_EQ(_RGBToGray(CreateRGB(255, 0, 0)), 53);
  EXPECT_EQ(_RGBToGray(CreateRGB(0, 255, 0)), 181);
  EXPECT_EQ(_RGBToGray(CreateRGB(0, 0, 255)), 20);
  EXPECT_EQ(_RGBToGray(CreateRGB(10, 10, 10)), 10);  // 1000 / 100
  EXPECT_EQ(_RGBToGray(CreateRGB(1, 1, 0)), 0);      // 92 / 100 truncates
}

TEST(PixelFunctions, ColourConversions) {
  TRGB c = CreateRGB(3, 2, 1);
  EXPECT_EQ(c.b, 1);
  EXPECT_EQ(c.g, 2);
  EXPECT_EQ(c.r, 3);
  // A TColor keeps red in the lowest byte: 3 + 2 * 256 + 1 * 65536 = 66051.
  EXPECT_EQ(TRGB2TColor(c), 66051);
  // Channels are not masked to a byte, so a red of 256 carries into green and equals a green of 1.
  EXPECT_EQ(RGB2TColor(256, 0, 0), 256);
  EXPECT_EQ(RGB2TColor(256, 0, 0), RGB2TColor(0, 1, 0));
  TRGB back = TColor2TRGB(0x00030201);
  EXPECT_TRUE(EqualRGB(back, CreateRGB(1, 2, 3)));
  // clWindow names a system colour instead of holding channels, so it has to be resolved before it
  // is split.
  EXPECT_TRUE(EqualRGB(TColor2TRGB(clWindow), CreateRGB(255, 255, 255)));
  EXPECT_FALSE(EqualRGB(CreateRGB(1, 2, 3), CreateRGB(1, 2, 4)));
}

TEST(PixelFunctions, ClampsAndMinima) {
  // The arguments are value, lower and upper bound. With the bounds crossed the lower one wins: 5
  // is below 10, so 10 is returned although the upper bound is 0.
  EXPECT_EQ(ilimit(5, 10, 0), 10);
  EXPECT_EQ(ilimit(20, 0, 10), 10);
  EXPECT_EQ(ilimit(5, 0, 10), 5);
  EXPECT_EQ(blimit(-1), 0);
  EXPECT_EQ(blimit(300), 255);
  EXPECT_EQ(blimit(17), 17);
  EXPECT_EQ(imin(-3, 2), -3);
  EXPECT_EQ(imax(-3, 2), 2);
  // Equal values give the second argument: visible with signed zeros.
  EXPECT_TRUE(std::signbit(dmin(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(dmax(-0.0, 0.0)));
}

TEST(PixelFunctions, SwapsAndCornerOrder) {
  std::int32_t x1 = 10, y1 = 5, x2 = 2, y2 = 8;
  // Each axis is ordered on its own: the x values 10 and 2 change places while 5 and 8 stay.
  OrdCor(x1, y1, x2, y2);
  EXPECT_EQ(std::vector<std::int32_t>({x1, y1, x2, y2}), std::vector<std::int32_t>({2, 5, 10, 8}));
  std::int32_t a = 1, b = 2;
  iswap(a, b);
  EXPECT_EQ(a, 2);
  std::uint8_t c = 3, d = 4;
  bswap(c, d);
  EXPECT_EQ(c, 4);
  std::uint32_t e = 5, f = 6;
  dwswap(e, f);
  EXPECT_EQ(f, 5u);
}

TEST(PixelFunctions, SinglePixelsOfOneBitRows) {
  std::uint8_t row[4] = {0x80, 0, 0, 0};
  // A set pixel comes back as its masked bit, not as 1: pixel 0 is the top bit, 128, and pixel 15
  // below gives 1. Callers should test for non-zero.
  EXPECT_EQ(_GetPixelbw(row, 0), 128);
  EXPECT_EQ(_GetPixelbw(row, 1), 0);
  std::uint8_t zero[4] = {};
  // Pixel 9 is the second bit from the top of byte 1, hence 0x40.
  _SetPixelbw(zero, 9, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(zero, zero + 4), std::vector<std::uint8_t>({0, 0x40, 0, 0}));
  // Any non-zero value sets the pixel, negative ones included.
  _SetPixelbw(zero, 15, -7);
  EXPECT_EQ(_GetPixelbw(zero, 15), 1);
  _SetPixelbw(zero, 9, 0);
  EXPECT_EQ(zero[1], 0x01);
}

// A bit-by-bit model of the run copy, to compare with.
std::vector<std::uint8_t> CopyBitByBit(std::vector<std::uint8_t> dest, const std::vector<std::uint8_t>& src, int dstX,
                                       int bitCount, int srcX) {
  // The masked bit from _GetPixelbw can be passed straight on, because _SetPixelbw only tells zero
  // from non-zero.
  for (int i = 0; i < bitCount; ++i) _SetPixelbw(dest.data(), dstX + i, _GetPixelbw(src.data(), srcX + i));
  return dest;
}

TEST(CopyBits, ReplacesOnlyTheCopiedPixels) {
  std::uint8_t dest[1] = {0xFF};
  std::uint8_t src[4] = {0x00, 0x00, 0, 0};
  // The arguments after the rows are the destination pixel, source row length in bytes, pixel
  // count and source pixel. Source pixels 6 to 8 cross a byte boundary.
  _CopyBits(dest, src, 2, 4, 3, 6);
  EXPECT_EQ(dest[0], 0xC7);  // pixels 2-4 cleared, 0, 1 and 5-7 still set
}

TEST(CopyBits, MatchesABitByBitCopyAtEveryOffset) {
  std::vector<std::uint8_t> src = {0xA5, 0x3C, 0xF0, 0x0F, 0x96, 0x69, 0x81, 0x7E};
  std::vector<std::uint8_t> base = {0x5A, 0xC3, 0x0F, 0xF0, 0x69, 0x96, 0x7E, 0x81};
  // Sixteen starts on each side cover every pairing of bit positions within a byte, in the first
  // byte and in the second.
  for (int srcX = 0; srcX < 16; ++srcX) {
    for (int dstX = 0; dstX < 16; ++dstX) {
      for (int count : {1, 7, 8, 9, 16, 23, 40}) {
        // Both rows hold 64 pixels, and the model always copies the full count, so a run passing
        // either end has to be left out.
        if (srcX + count > 64 || dstX + count > 64) continue;
        std::vector<std::uint8_t> dest = base;
        _CopyBits(dest.data(), src.data(), dstX, static_cast<int>(src.size()), count, srcX);
        // Whole rows are compared, so a changed pixel outside the run fails as well.
        EXPECT_EQ(dest, CopyBitByBit(base, src, dstX, count, srcX)) << srcX << " " << dstX << " " << count;
      }
    }
  }
}

TEST(CopyBits, ReadsNoFurtherThanTheSourceRowAndIgnoresBadArguments) {
  std::uint8_t src[1] = {0xFF};
  std::uint8_t dest[3] = {0, 0, 0};
  _CopyBits(dest, src, 0, 1, 24, 0);  // the source row ends after 8 pixels
  EXPECT_EQ(std::vector<std::uint8_t>(dest, dest + 3), std::vector<std::uint8_t>({0xFF, 0, 0}));
  std::uint8_t untouched[1] = {0x12};
  // A negative start on either side or a count of zero writes nothing. The source is all ones, so
  // copying even 4 pixels to the start would turn 0x12 into 0xF2.
  _CopyBits(untouched, src, -1, 1, 4, 0);
  _CopyBits(untouched, src, 0, 1, 4, -1);
  _CopyBits(untouched, src, 0, 1, 0, 0);
  EXPECT_EQ(untouched[0], 0x12);
}

TEST(Arith64, HalvesCarryAndCompare) {
  std::uint32_t low = 1, high = 1;
  // Each number is passed low half first, and the result tells whether the sum left 64 bits: 2^64
  // - 1 plus 1 wraps to 0 with a carry.
  EXPECT_TRUE(RKAdd64(0xFFFFFFFF, 0xFFFFFFFF, 1, 0, low, high));
  EXPECT_EQ(low, 0u);
  EXPECT_EQ(high, 0u);
  // Here the carry only moves from the low half into the high half, so it is not reported.
  EXPECT_FALSE(RKAdd64(0xFFFFFFFF, 0, 1, 0, low, high));
  EXPECT_EQ(low, 0u);
  EXPECT_EQ(high, 1u);
  EXPECT_FALSE(RKGreater64(5, 1, 5, 1));
  // The high halves decide first; the larger low half on the right does not count.
  EXPECT_TRUE(RKGreater64(0, 2, 0xFFFFFFFF, 1));
  EXPECT_FALSE(RKGreater64(0xFFFFFFFF, 1, 0, 2));
  // (2^32 - 1)^2 = 2^64 - 2^33 + 1, which splits into 0xFFFFFFFE and 1.
  RKMul64(0xFFFFFFFF, 0xFFFFFFFF, low, high);
  EXPECT_EQ(low, 1u);
  EXPECT_EQ(high, 0xFFFFFFFEu);
}

}  // namespace
