// Colour-depth workers: black and white, two-colour detection (and its hash set), row
// conversion, expansion from 1 bit, measurements, platform palettes and the 1-bit
// thumbnail.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/model/color/BWConversion.h"
#include "imaging/model/color/ColorMeasures.h"
#include "imaging/model/color/ColorReduction.h"
#include "imaging/model/containers/Hash1.h"
#include "imaging/model/raster/OneBitThumbnail.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/color/RowConversion.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Palette.h"
#include "tests/support/Colours.h"
#include "tests/support/RasterStorage.h"
#include "tests/imaging/model/color/QuantizerFixtures.h"

namespace {

using quantizer_test::RasterOf;
using test_colours::Grey;
using Bytes = std::vector<std::uint8_t>;

void Uniform(TRKBitmap& b, int w, int h, TRGB c) { RasterOf(b, w, std::vector<TRGB>(w * h, c)); }

TEST(OrderedDither, FollowsTheMatrixAndKeepsNearWhiteWhite) {
  struct Case {
    TRGB color;
    int white;  // set pixels per 8 x 8 tile
  };
  for (const Case& c : {Case{Grey(255), 64}, Case{Grey(251), 64}, Case{Grey(250), 62}, Case{Grey(128), 32},
                        Case{Grey(0), 0}}) {
    TRKBitmap b;
    Uniform(b, 16, 8, c.color);
    TProgressRec none;
    _ConvertToBWOrdered(b, none);
    ASSERT_EQ(b.PixelFormat, rk1g);
    int white = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool set = b.GetPixels_rk1g(x, y);
        white += set;
        EXPECT_EQ(set, b.GetPixels_rk1g(x + 8, y));
        if (c.color.r == 250) {
          EXPECT_EQ(set, BWORDERPATTERN[x][y] < 62);
        }
      }
    EXPECT_EQ(white, c.white) << int(c.color.r);
  }
}

TEST(OrderedDither, LeavesOtherFormatsAlone) {
  TRKBitmap b;
  b.Allocate(3, 3, rk8g);
  TProgressRec none;
  _ConvertToBWOrdered(b, none);
  EXPECT_EQ(b.PixelFormat, rk8g);
}

TEST(Threshold, FixedMeanAndMaximumEntropy) {
  TRKBitmap b;
  // Greys 127 and 128 (21/71/8 of equal channels are the channel itself).
  RasterOf(b, 2, {Grey(127), Grey(128)});
  TProgressRec none;
  _ConvertToBWThreshold(b, 128, none);
  ASSERT_EQ(b.PixelFormat, rk1g);
  EXPECT_FALSE(b.GetPixels_rk1g(0, 0));
  EXPECT_TRUE(b.GetPixels_rk1g(1, 0));

  TRKBitmap flat;
  Uniform(flat, 3, 2, Grey(10));
  _ConvertToBWThreshold(flat, kThresholdMaxEntropy, none);
  for (int x = 0; x < 3; ++x) EXPECT_TRUE(flat.GetPixels_rk1g(x, 1));

  // Two dark and one bright level: the entropy threshold falls between them.
  TRKBitmap two;
  RasterOf(two, 4, {Grey(20), Grey(30), Grey(200), Grey(20)});
  _ConvertToBWThreshold(two, kThresholdMaxEntropy, none);
  EXPECT_EQ(two.GetScanLine(0)[0], 0x60);  // threshold 21: the first of the best
}

TEST(Threshold, SixteenBitGreyUsesItsHighBytes) {
  TRKBitmap src;
  src.Allocate(2, 1, rk16g);
  src.SetPixels_rk16g(0, 0, 0x10FF);  // high bytes 16 and 48: mean 32
  src.SetPixels_rk16g(1, 0, 0x3000);
  TRKBitmap dst;
  dst.Allocate(2, 1, rk1g);
  TProgressRec none;
  _ConvertToBWThresholdEx(src, dst, kThresholdFromMean, none);
  EXPECT_EQ(dst.GetScanLine(0)[0], 0x40);
  TRKBitmap wrong;
  wrong.Allocate(3, 1, rk1g);
  EXPECT_THROW(_ConvertToBWThresholdEx(src, wrong, 0, none), Exception);
}

TEST(Threshold, ReportsProgressPerRowBelowOneHundred) {
  TRKBitmap b;
  Uniform(b, 2, 50, Grey(9));
  std::vector<int> reports;
  TProgressRec progress;
  progress.OnProgress = [&](TObject*, std::int32_t percent) { reports.push_back(percent); };
  _ConvertToBWThreshold(b, 0, progress);
  ASSERT_EQ(reports.size(), 50u);
  EXPECT_EQ(reports.front(), 1);  // Trunc(100 / 50.5)
  EXPECT_EQ(reports.back(), 99);
}

TEST(TwoColours, DarkerColourIsBitZero) {
  const TRGB white = Grey(255);
  const TRGB black = Grey(0);
  TRKBitmap b;
  RasterOf(b, 3, {white, black, white, black, black, white});
  TRGB c1{};
  TRGB c2{};
  auto bw = _ConvertTo1bitEx(b, c1, c2);
  ASSERT_NE(bw, nullptr);
  EXPECT_TRUE(EqualRGB(c1, black));
  EXPECT_TRUE(EqualRGB(c2, white));
  EXPECT_EQ(bw->GetScanLine(0)[0] & 0xE0, 0xA0);
  EXPECT_EQ(bw->GetScanLine(1)[0] & 0xE0, 0x20);

  TRKBitmap one;
  Uniform(one, 2, 2, white);
  EXPECT_EQ(_ConvertTo1bitEx(one, c1, c2), nullptr);
  TRKBitmap three;
  RasterOf(three, 3, {white, black, Grey(9)});
  EXPECT_EQ(_ConvertTo1bitEx(three, c1, c2), nullptr);
}

TEST(Negative1Bit, InvertsPaddingToo) {
  TRKBitmap b;
  b.Allocate(3, 1, rk1g);
  b.GetScanLine(0)[0] = 0xA0;
  _Negative1BitEx(b);
  EXPECT_EQ(model_test::Rows(b), (Bytes{0x5F, 0xFF, 0xFF, 0xFF}));
}

TEST(Measurements, MeanHistogramGreyTestAndNearestColour) {
  TRKBitmap b;
  RasterOf(b, 2, {TRGB{0, 10, 100}, TRGB{1, 20, 201}, TRGB{3, 3, 3}, TRGB{5, 5, 5}});
  std::int32_t r = 0, g = 0, bl = 0;
  _GetMediaContrastRGB(b, r, g, bl);
  // Row means (150, 15, 0) and (4, 4, 4), truncated, then halved.
  EXPECT_EQ(r, 77);
  EXPECT_EQ(g, 9);
  EXPECT_EQ(bl, 2);
  TGrayHistogram h{};
  GrayHistogram(b, h);
  EXPECT_EQ(h[3], 1);
  EXPECT_EQ(h[5], 1);
  EXPECT_EQ(h[(21 * 100 + 71 * 10) / 100], 1);
  EXPECT_FALSE(_IsGrayScaleBitmap(b));
  TRKBitmap grey;
  Uniform(grey, 2, 2, Grey(7));
  EXPECT_TRUE(_IsGrayScaleBitmap(grey));
  grey.SetPixelFormat(rk8g);
  EXPECT_FALSE(_IsGrayScaleBitmap(grey));

  TRKBitmap empty;
  _GetMediaContrastRGB(empty, r, g, bl);
  EXPECT_EQ(r, 128);

  const TRGB palette[] = {Grey(0), Grey(20)};
  EXPECT_EQ(_GetSimilColor(palette, 2, Grey(10)), 0);
  EXPECT_EQ(_GetSimilColor(palette, 2, Grey(11)), 1);
  EXPECT_EQ(_GetSimilColor(palette, 0, Grey(11)), 0);
}

TEST(GrayHistogram, OneBitRowsCountNeitherPaddingNorStrayBits) {
  TRKBitmap b;
  b.Allocate(10, 2, rk1g);
  // Row 0: two of the first eight set, two of the last two, the padding all set.
  std::memset(b.GetScanLine(0), 0xFF, b.GetRowLen());
  b.GetScanLine(0)[0] = 0x81;
  TGrayHistogram h{};
  GrayHistogram(b, h);
  EXPECT_EQ(h[1], 4);
  EXPECT_EQ(h[0], 16);
}

TEST(GrayHistogram, CountsMoreThanTwoToTheThirtyOnePixelsOfOneLevel) {
  // 2^31 black pixels in 256 MB; the counters must not wrap into negative probabilities.
  TRKBitmap b;
  b.Location = rkMemory;
  b.MemoryThreshold = std::numeric_limits<std::int32_t>::max();
  b.Allocate(65536, 32768, rk1g);
  ASSERT_EQ(b.Height, 32768);
  TGrayHistogram h{};
  GrayHistogram(b, h);
  EXPECT_EQ(h[0], std::int64_t{1} << 31);
  EXPECT_EQ(h[1], 0);
}

TEST(WinPalette, HoldsTheEntriesAsRedGreenBlue) {
  const TRGB colors[] = {TRGB{1, 2, 3}, TRGB{4, 5, 6}};
  HPALETTE palette = _CreateWinPalette(colors, 2);
  ASSERT_NE(palette, nullptr);
  PALETTEENTRY out[3] = {};
  ASSERT_EQ(GetPaletteEntries(palette, 0, 3, out), 2u);
  EXPECT_EQ((Bytes{out[0].peRed, out[0].peGreen, out[0].peBlue, out[0].peFlags}), (Bytes{3, 2, 1, 0}));
  EXPECT_EQ((Bytes{out[1].peRed, out[1].peGreen, out[1].peBlue, out[1].peFlags}), (Bytes{6, 5, 4, 0}));
  EXPECT_TRUE(DeleteObject(palette));

  std::vector<TRGB> full(257, TRGB{9, 9, 9});
  palette = _CreateWinPalette(full.data(), 256);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
  DeleteObject(palette);
}

TEST(WinPalette, RefusesCountsOutsideOneToTwoHundredFiftySix) {
  std::vector<TRGB> colors(300);
  for (std::int32_t count : {-1, 0, 257}) EXPECT_EQ(_CreateWinPalette(colors.data(), count), nullptr) << count;
  EXPECT_EQ(_CreateWinPalette(nullptr, 2), nullptr);
}

TEST(OneBitExpansion, WholeAndPartialBytes) {
  const std::uint8_t row[] = {0x81, 0x40};
  Bytes out(40, 0xEE);
  _ConvRow1To24(row, out.data(), 10);
  Bytes expected(30, 0);
  std::fill_n(expected.begin(), 3, 255);
  std::fill_n(expected.begin() + 21, 3, 255);
  std::fill_n(expected.begin() + 27, 3, 255);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
  EXPECT_EQ(out[30], 0xEE);

  TRKBitmap src;
  src.Allocate(10, 1, rk1g);
  std::memcpy(src.GetScanLine(0), row, 2);
  TRKBitmap dst;
  TProgressRec none;
  _Conv1to24Ex(src, dst, none);
  EXPECT_EQ(dst.PixelFormat, rk24RGB);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dst.GetScanLine(0)));

  TBitmap fsrc;
  fsrc.SetPixelFormat(pf1bit);
  fsrc.SetSize(10, 1);
  std::memcpy(fsrc.ScanLine(0), row, 2);
  TBitmap fdst;
  _Conv1to24(fsrc, fdst, none);
  EXPECT_EQ(fdst.PixelFormat(), pf24bit);
  EXPECT_EQ(fdst.Width(), 10);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), static_cast<std::uint8_t*>(fdst.ScanLine(0))));
}

TEST(OneBitExpansion, NegativeWidthWritesNothing) {
  const std::uint8_t row[] = {0xFF, 0xFF};
  Bytes out(48, 0xEE);
  _ConvRow1To24(row, out.data(), -3);
  EXPECT_EQ(out, Bytes(48, 0xEE));
}

struct RowCase {
  const char* name;
  int srcBits;
  int dstBits;
  Bytes src;
  Bytes dst;  // the first bytes written
  int result;
};

TEST(RowConversion, EveryRule) {
  const TRGB palette[] = {TRGB{1, 2, 3}, TRGB{4, 5, 6}, TRGB{7, 8, 9}};
  // Width 3 throughout.
  const RowCase cases[] = {
      {"1-1", 1, 1, {0xA0}, {0xA0}, 1},
      {"1-4", 1, 4, {0xA0}, {0x10, 0x10}, 2},
      {"1-8", 1, 8, {0xA0}, {1, 0, 1}, 3},
      {"1-24", 1, 24, {0x40}, {1, 2, 3, 4, 5, 6, 1, 2, 3}, 9},
      {"4-4", 4, 4, {0x12, 0x05}, {0x12, 0x05}, 2},
      {"4-8", 4, 8, {0x12, 0x05}, {1, 2, 0}, 3},
      {"4-24", 4, 24, {0x21, 0x00}, {7, 8, 9, 4, 5, 6, 1, 2, 3}, 9},
      {"8-1", 8, 1, {1, 0, 1}, {0xA0}, 1},
      {"8-8", 8, 8, {7, 8, 9}, {7, 8, 9}, 3},
      {"8-24", 8, 24, {2, 1, 0}, {7, 8, 9, 4, 5, 6, 1, 2, 3}, 9},
      {"24-24", 24, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
      {"32-24", 32, 24, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
      {"24-8", 24, 8, {7, 8, 9, 1, 2, 3, 4, 5, 6}, {2, 0, 1}, 3},
      {"24-4", 24, 4, {7, 8, 9, 1, 2, 3, 4, 5, 6}, {0x20, 0x10}, 2},
      {"4-1 has no rule", 4, 1, {0xFF, 0xFF}, {0xEE}, 1},
      {"8-16 has no rule", 8, 16, {1, 2, 3}, {0xEE}, 0},
      // Depths that only add up to the label of a real pair.
      {"0-124 is not 1-24", 0, 124, {0x40}, {0xEE}, 0},
      {"2-(-76) is not 1-24", 2, -76, {0x40}, {0xEE}, 0},
      {"0-801 is not 8-1", 0, 801, {1, 0, 1}, {0xEE}, 0},
  };
  TRKBitmap image;
  RasterOf(image, 3, {palette[0], palette[1], palette[2]});
  std::vector<TRGB> map(3);
  TRKQuantizer quantizer(image, map, 3);
  for (const auto& c : cases) {
    Bytes dst(16, c.dstBits == 4 ? 0 : 0xEE);
    int n = _ConvertXBitsToYBits(c.src.data(), dst.data(), c.srcBits, c.dstBits, 3, palette, &quantizer);
    EXPECT_EQ(n, c.result) << c.name;
    EXPECT_TRUE(std::equal(c.dst.begin(), c.dst.end(), dst.begin())) << c.name;
  }
  Bytes dst(16);
  const std::uint8_t rgb[9] = {};
  EXPECT_THROW(_ConvertXBitsToYBits(rgb, dst.data(), 24, 8, 3, palette, nullptr), Exception);
  EXPECT_THROW(_ConvertXBitsToYBits(rgb, dst.data(), 8, 24, 3, nullptr, &quantizer), Exception);
}

TEST(Hash1, RefusesBitCountsWithoutABucketCount) {
  for (std::int32_t bits : {-1, 31, 32, 64}) EXPECT_THROW(THash1{bits}, Exception) << bits;
  THash1 single(0);
  EXPECT_TRUE(single.Insert(7));
  EXPECT_TRUE(single.Insert(8));
  EXPECT_TRUE(single.KeyPresent(7));
}

TEST(ColorReduction, ReplacesPixelsByPaletteColours) {
  TRKBitmap b;
  quantizer_test::Photograph(b, 40, 30);
  std::vector<TRGB> palette(16);
  _ConvertToEx(b, 16, palette.data(), nullptr, nullptr);
  EXPECT_EQ(b.PixelFormat, rk24RGB);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      TRGB p = b.GetPixels_rk24RGB(x, y);
      EXPECT_TRUE(std::any_of(palette.begin(), palette.end(), [&](TRGB c) { return EqualRGB(c, p); }));
    }
  TRKBitmap again;
  quantizer_test::Photograph(again, 40, 30);
  _ConvertToEx(again, 16, nullptr, nullptr, nullptr);
  EXPECT_EQ(model_test::Rows(again), model_test::Rows(b));
}

TEST(OneBitThumbnail, BoxFilter) {
  // 4 x 4, rows bottom-up with 4 bytes each; all set.
  Bytes bits(16, 0);
  for (int r = 0; r < 4; ++r) bits[r * 4] = 0xF0;
  auto out = _SubResample1bitFilteredDIB(bits.data(), 4, 4, 0, 0, 3, 3, 2, 2);
  ASSERT_NE(out, nullptr);
  // Rows of 6 bytes padded to 8.
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[r * 8 + i], 255);

  // Only the top-left pixel set (top row is the last in memory): destination (0, 0) averages
  // rows 0..1 and columns 0..1 -- one of four samples.
  Bytes one(16, 0);
  one[12] = 0x80;
  out = _SubResample1bitFilteredDIB(one.data(), 4, 4, 0, 0, 3, 3, 2, 2);
  EXPECT_EQ(out[8], 255 / 4);
  EXPECT_EQ(out[0], 0);

  EXPECT_EQ(_SubResample1bitFilteredDIB(bits.data(), 4, 4, 0, 0, 3, 3, 0, 2), nullptr);
  EXPECT_EQ(_SubResample1bitFilteredDIB(bits.data(), 4, 4, 0, 0, 3, 4, 2, 2), nullptr);
}

}  // namespace
