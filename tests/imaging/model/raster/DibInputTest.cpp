// Packed DIBs and video frames that arrive with unusual but legal layouts, and frames and
// rectangles that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <vector>

#include "imaging/model/raster/BitmapCopy.h"
#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/raster/VideoFrames.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dib.h"

namespace {

// Neutral chroma drops the colour terms of the conversion, so luma 235 comes out as exactly 255
// and luma 16 as 0 in all three channels.
constexpr std::uint8_t kWhiteY = 235, kBlackY = 16, kNoChroma = 128;

// Header followed directly by rest. An empty rest gives a bare header for the tests that hand the
// frame bytes to the decoder separately.
std::vector<std::uint8_t> Packed(std::int32_t w, std::int32_t h, WORD bitCount, DWORD compression,
                                 const std::vector<std::uint8_t>& rest) {
  const BITMAPINFOHEADER header{40, w, h, 1, bitCount, compression, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> dib(sizeof header + rest.size());
  std::memcpy(dib.data(), &header, sizeof header);
  std::copy(rest.begin(), rest.end(), dib.begin() + sizeof header);
  return dib;
}

bool IsWhite(TRKBitmap& b, int x, int y) {
  const TRGB p = b.GetPixels_rk24RGB(x, y);
  return p.r == 255 && p.g == 255 && p.b == 255;
}

bool IsBlack(TRKBitmap& b, int x, int y) {
  const TRGB p = b.GetPixels_rk24RGB(x, y);
  return p.r == 0 && p.g == 0 && p.b == 0;
}

// table holds two four-byte entries; the test recognises their order by the first byte.
struct OneBitTable {
  const char* name;
  std::vector<std::uint8_t> table;
};

class DibOneBitTable : public ::testing::TestWithParam<OneBitTable> {};

// Whatever order the table has, a white pixel is a set bit of the rk1g raster.
TEST_P(DibOneBitTable, SetBitsAreWhite) {
  const std::vector<std::uint8_t>& table = GetParam().table;
  // 0xFF in front means that entry 0 is white, and then the raster bits are the inverse of the
  // stored ones: 0xA0 (1, 0, 1) becomes 0, 1, 0.
  const bool whiteFirst = table[0] == 0xFF;
  std::vector<std::uint8_t> rest = table;
  // Pixels 0 and 2 index entry 1, pixel 1 entry 0.
  rest.insert(rest.end(), {0xA0, 0, 0, 0});
  const std::vector<std::uint8_t> dib = Packed(3, 1, 1, BI_RGB, rest);
  TRKBitmap b;
  ASSERT_EQ(_CopyDIB2BitmapEx(dib.data(), dib.size(), &b), 1);
  ASSERT_EQ(b.PixelFormat, rk1g);
  EXPECT_EQ(b.GetPixels_rk1g(0, 0), !whiteFirst);
  EXPECT_EQ(b.GetPixels_rk1g(1, 0), whiteFirst);
  EXPECT_EQ(b.GetPixels_rk1g(2, 0), !whiteFirst);
}

INSTANTIATE_TEST_SUITE_P(Orders, DibOneBitTable,
                         ::testing::Values(OneBitTable{"BlackFirst", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}},
                                           OneBitTable{"WhiteFirst", {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two YUY2 rows, white then black, right after the header.
TEST(DibVideo, FrameWithoutBitsFollowsTheHeader) {
  // A group is Y, U, Y, V for two pixels. No separate frame is passed, so the decoder looks behind
  // the header. The height is positive, yet the first stored row is the top one, unlike in an RGB
  // DIB.
  const std::vector<std::uint8_t> dib = Packed(2, 2, 16, MakeFourCC('Y', 'U', 'Y', '2'),
                                               {kWhiteY, kNoChroma, kWhiteY, kNoChroma, kBlackY, kNoChroma, kBlackY, kNoChroma});
  TRKBitmap b;
  ASSERT_EQ(_CopyDIB2BitmapEx(dib.data(), dib.size(), &b), 16);
  EXPECT_TRUE(IsWhite(b, 0, 0));
  EXPECT_TRUE(IsWhite(b, 1, 0));
  EXPECT_TRUE(IsBlack(b, 0, 1));
}

// firstRowOnTop tells where the first stored row has to land for this code and sign.
struct Orientation {
  const char* name;
  DWORD code;
  std::int32_t height;
  bool firstRowOnTop;
};

class DibVideoHeight : public ::testing::TestWithParam<Orientation> {};

// The raster takes the height's magnitude; its sign (with the format) decides the row order.
TEST_P(DibVideoHeight, SignChoosesTheRowOrder) {
  const Orientation c = GetParam();
  std::vector<std::uint8_t> frame;
  // I420 is planar: the four lumas of the 2 by 2 frame, then a single U and V shared by all four
  // pixels. Both frames have a white first row and a black second one, so the position of white
  // tells the order.
  if (c.code == MakeFourCC('I', '4', '2', '0'))
    frame = {kWhiteY, kWhiteY, kBlackY, kBlackY, kNoChroma, kNoChroma};
  else  // Y41P: one group of 8 pixels per row; all Y of the first row white
    frame = {kNoChroma, kWhiteY, kNoChroma, kWhiteY, kNoChroma, kWhiteY, kNoChroma, kWhiteY, kWhiteY, kWhiteY, kWhiteY, kWhiteY,
             kNoChroma, kBlackY, kNoChroma, kBlackY, kNoChroma, kBlackY, kNoChroma, kBlackY, kBlackY, kBlackY, kBlackY, kBlackY};
  const std::int32_t width = c.code == MakeFourCC('I', '4', '2', '0') ? 2 : 8;
  // The bit count 12 fits both formats: 6 bytes for 4 pixels, 12 bytes for 8.
  const std::vector<std::uint8_t> header = Packed(width, c.height, 12, c.code, {});
  TRKBitmap b;
  ASSERT_NE(_CopyDIB2BitmapEx(header.data(), header.size(), &b, frame.data(), frame.size()), 0);
  EXPECT_EQ(b.Height, 2);
  // One pixel of each row is tested, so a frame decoded all white or all black fails.
  EXPECT_EQ(IsWhite(b, 0, 0), c.firstRowOnTop);
  EXPECT_EQ(IsWhite(b, 1, 1), !c.firstRowOnTop);
}

// A positive height puts the first stored row on top for I420 but at the bottom for Y41P; a
// negative one reverses each.
INSTANTIATE_TEST_SUITE_P(Formats, DibVideoHeight,
                         ::testing::Values(Orientation{"I420Positive", MakeFourCC('I', '4', '2', '0'), 2, true},
                                           Orientation{"I420Negative", MakeFourCC('I', '4', '2', '0'), -2, false},
                                           Orientation{"Y41PPositive", MakeFourCC('Y', '4', '1', 'P'), 2, false},
                                           Orientation{"Y41PNegative", MakeFourCC('Y', '4', '1', 'P'), -2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadFrame {
  const char* name;
  DWORD code;
  std::int32_t width, height;
};

class DibVideoSizeRefused : public ::testing::TestWithParam<BadFrame> {};

// Sizes the format's groups do not tile are refused, with plenty of bytes present.
TEST_P(DibVideoSizeRefused, LeavesTheRasterAlone) {
  const BadFrame c = GetParam();
  const std::vector<std::uint8_t> header = Packed(c.width, c.height, 16, c.code, {});
  // The largest case has 24 pixels, so 4096 bytes rule out a refusal for missing data.
  const std::vector<std::uint8_t> frame(4096, kNoChroma);
  TRKBitmap b;
  // A one-pixel rk8g raster differs from a decoded frame in both format and width.
  b.Allocate(1, 1, rk8g);
  EXPECT_EQ(_CopyDIB2BitmapEx(header.data(), header.size(), &b, frame.data(), frame.size()), 0);
  EXPECT_EQ(b.PixelFormat, rk8g);
  EXPECT_EQ(b.Width, 1);
}

// Each size breaks one rule: Y41P wants widths in multiples of 8, IYU1, Y211 and CLJR of 4 and
// UYVY of 2; I420 needs an even height, and YVU9, whose chroma samples each cover 4 by 4 pixels, a
// width in fours.
INSTANTIATE_TEST_SUITE_P(Sizes, DibVideoSizeRefused,
                         ::testing::Values(BadFrame{"Y41PWidth4", MakeFourCC('Y', '4', '1', 'P'), 4, 2},
                                           BadFrame{"IYU1Width2", MakeFourCC('I', 'Y', 'U', '1'), 2, 2},
                                           BadFrame{"Y211Width6", MakeFourCC('Y', '2', '1', '1'), 6, 2},
                                           BadFrame{"CLJRWidth5", MakeFourCC('C', 'L', 'J', 'R'), 5, 2},
                                           BadFrame{"UYVYWidth3", MakeFourCC('U', 'Y', 'V', 'Y'), 3, 2},
                                           BadFrame{"I420OddHeight", MakeFourCC('I', '4', '2', '0'), 4, 3},
                                           BadFrame{"YVU9Width6", MakeFourCC('Y', 'V', 'U', '9'), 6, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tuple lets one comparison cover, and on failure print, all three channels.
std::tuple<int, int, int> Rgb(TRGB p) { return {p.r, p.g, p.b}; }

struct VideoLayout {
  const char* name;
  DWORD code;
  std::int32_t width, height;  // the header's: a negative height is a top-down Y41P or cyuv
  std::vector<std::uint8_t> frame;
  std::vector<std::vector<std::array<int, 3>>> yuv;  // Y, U, V of every pixel, top row first
};

class DibVideoLayout : public ::testing::TestWithParam<VideoLayout> {};

// Every sample of a group lands on its pixels: the byte-wide frames count up byte by byte,
// so each expected Y, U and V names the byte it comes from. CLJR's 5-bit lumas and 6-bit
// chromas enter the conversion as the 8-bit samples they are the top bits of.
TEST_P(DibVideoLayout, SamplesGoToTheirPixels) {
  const VideoLayout& c = GetParam();
  const std::vector<std::uint8_t> header = Packed(c.width, c.height, 16, c.code, {});
  TRKBitmap b;
  // The header says 16 bits for each format, and that number comes back even for IYU1, which packs
  // four pixels into 6 bytes.
  ASSERT_EQ(_CopyDIB2BitmapEx(header.data(), header.size(), &b, c.frame.data(), c.frame.size()), 16);
  ASSERT_EQ(b.Width, c.width);
  ASSERT_EQ(b.Height, static_cast<std::int32_t>(c.yuv.size()));
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) {
      // The expected colour goes through YUV2RGB too, so this checks where samples land and not
      // the arithmetic.
      const auto [luma, u, v] = c.yuv[y][x];
      EXPECT_EQ(Rgb(b.GetPixels_rk24RGB(x, y)), Rgb(YUV2RGB(luma, u, v))) << x << "," << y;
    }
}

// Bytes in a frame rise by 3, apart from CLJR, so a sample taken from a neighbouring byte changes
// the numbers. In IYU1 the group is U, Y, Y, V, Y, Y: 77 and 86 serve all four pixels, with lumas
// 80, 83, 89 and 92. Y211 spreads each luma over two pixels. Y41P has two chroma pairs in 12
// bytes: 173 and 179 for pixels 0 to 3, 185 and 191 for 4 to 7. In cyuvBottomUp the second stored
// row becomes the top one.
INSTANTIATE_TEST_SUITE_P(
    Formats, DibVideoLayout,
    ::testing::Values(
        VideoLayout{"IYU1", MakeFourCC('I', 'Y', 'U', '1'), 4, 2,
            {77, 80, 83, 86, 89, 92, 95, 98, 101, 104, 107, 110},
            {{{80, 77, 86}, {83, 77, 86}, {89, 77, 86}, {92, 77, 86}},
             {{98, 95, 104}, {101, 95, 104}, {107, 95, 104}, {110, 95, 104}}}},
        VideoLayout{"IYU2", MakeFourCC('I', 'Y', 'U', '2'), 2, 2,
            {113, 116, 119, 122, 125, 128, 131, 134, 137, 140, 143, 146},
            {{{116, 113, 119}, {125, 122, 128}},
             {{134, 131, 137}, {143, 140, 146}}}},
        VideoLayout{"Y211", MakeFourCC('Y', '2', '1', '1'), 4, 2,
            {149, 152, 155, 158, 161, 164, 167, 170},
            {{{149, 152, 158}, {149, 152, 158}, {155, 152, 158}, {155, 152, 158}},
             {{161, 164, 170}, {161, 164, 170}, {167, 164, 170}, {167, 164, 170}}}},
        VideoLayout{"Y41P", MakeFourCC('Y', '4', '1', 'P'), 8, -2,
            {173, 176, 179, 182, 185, 188, 191, 194, 197, 200, 203, 206,
             209, 212, 215, 218, 221, 224, 227, 230, 233, 236, 239, 242},
            {{{176, 173, 179}, {182, 173, 179}, {188, 173, 179}, {194, 173, 179},
              {197, 185, 191}, {200, 185, 191}, {203, 185, 191}, {206, 185, 191}},
             {{212, 209, 215}, {218, 209, 215}, {224, 209, 215}, {230, 209, 215},
              {233, 221, 227}, {236, 221, 227}, {239, 221, 227}, {242, 221, 227}}}},
        // Words of lumas 31, 20, 10, 2 with U 40, V 20, and of lumas 0, 7, 16, 25 with U 63, V 0.
        VideoLayout{"CLJR", MakeFourCC('C', 'L', 'J', 'R'), 4, 2,
            {20, 250, 169, 18, 192, 15, 14, 204},
            {{{248, 160, 80}, {160, 160, 80}, {80, 160, 80}, {16, 160, 80}},
             {{0, 252, 0}, {56, 252, 0}, {128, 252, 0}, {200, 252, 0}}}},
        VideoLayout{"YUNV", MakeFourCC('Y', 'U', 'N', 'V'), 2, 2,
            {25, 28, 31, 34, 37, 40, 43, 46},
            {{{25, 28, 34}, {31, 28, 34}},
             {{37, 40, 46}, {43, 40, 46}}}},
        VideoLayout{"UYNV", MakeFourCC('U', 'Y', 'N', 'V'), 2, 2,
            {49, 52, 55, 58, 61, 64, 67, 70},
            {{{52, 49, 55}, {58, 49, 55}},
             {{64, 61, 67}, {70, 61, 67}}}},
        VideoLayout{"cyuvTopDown", MakeFourCC('c', 'y', 'u', 'v'), 2, -2,
            {73, 76, 79, 82, 85, 88, 91, 94},
            {{{76, 73, 79}, {82, 73, 79}},
             {{88, 85, 91}, {94, 85, 91}}}},
        VideoLayout{"cyuvBottomUp", MakeFourCC('c', 'y', 'u', 'v'), 2, 2,
            {97, 100, 103, 106, 109, 112, 115, 118},
            {{{112, 109, 115}, {118, 109, 115}},
             {{100, 97, 103}, {106, 97, 103}}}},
        VideoLayout{"IYUV", MakeFourCC('I', 'Y', 'U', 'V'), 2, 2,
            {121, 124, 127, 130, 133, 136},
            {{{121, 133, 136}, {124, 133, 136}},
             {{127, 133, 136}, {130, 133, 136}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// CLJR's brightest luma is white and its darkest black, with the neutral chroma 32; luma
// 16 is the middle grey of 8-bit luma 128.
TEST(DibVideo, CljrSpansTheWholeGreyRange) {
  const std::vector<std::uint8_t> header = Packed(4, 1, 16, MakeFourCC('C', 'L', 'J', 'R'), {});
  // V 32, U 32, lumas 31, 2, 16, 16: the word 0x8405F820.
  const std::uint8_t frame[] = {0x20, 0xF8, 0x05, 0x84};
  TRKBitmap b;
  // Luma 31 widens to 248, which the conversion clamps to 255, luma 2 to 16, which gives 0, and
  // luma 16 to 128, which gives 130; chroma 32 widens to the neutral 128.
  ASSERT_EQ(_CopyDIB2BitmapEx(header.data(), header.size(), &b, frame, sizeof frame), 16);
  EXPECT_TRUE(IsWhite(b, 0, 0));
  EXPECT_TRUE(IsBlack(b, 1, 0));
  for (int x : {2, 3}) EXPECT_EQ(Rgb(b.GetPixels_rk24RGB(x, 0)), std::tuple(130, 130, 130)) << x;
}

// x counts bytes, not pixels. The callers' rows have at most 12 bytes, so the step of 16 keeps the
// values in a bitmap distinct, and a value names its row and byte.
void Fill24(TBitmap& b, int w, int h) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<std::uint8_t*>(b.ScanLine(y));
    for (int x = 0; x < 3 * w; ++x) row[x] = static_cast<std::uint8_t>(16 * y + x);
  }
}

struct RefusedRect {
  const char* name;
  int x1, y1, x2, y2;
};

class CopyBitmapRectRefused : public ::testing::TestWithParam<RefusedRect> {};

TEST_P(CopyBitmapRectRefused, LeavesTheDestinationAlone) {
  const RefusedRect r = GetParam();
  TBitmap source, dest;
  Fill24(source, 4, 4);
  Fill24(dest, 2, 3);
  _CopyBitmapRect(&source, &dest, r.x1, r.y1, r.x2, r.y2);
  EXPECT_EQ(dest.Width(), 2);
  EXPECT_EQ(dest.Height(), 3);
  // Byte 5 ends the last row of the 2-pixel-wide destination, so the old pixels are checked at the
  // far end.
  EXPECT_EQ(static_cast<std::uint8_t*>(dest.ScanLine(2))[5], 16 * 2 + 5);
}

// The zero ends in the first two cases stand for the source's edges, so only the start is wrong: 5
// lies past the 4 columns, and 4 is the first row outside.
INSTANTIATE_TEST_SUITE_P(Rectangles, CopyBitmapRectRefused,
                         ::testing::Values(RefusedRect{"StartsRightOfTheSource", 5, 0, 0, 0}, RefusedRect{"StartsBelow", 0, 4, 0, 0},
                                           RefusedRect{"NegativeStart", -1, 0, 2, 2}, RefusedRect{"Reversed", 3, 0, 2, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CopyBitmapRect, EndsBeyondTheSourceMeanItsEdges) {
  TBitmap source, dest;
  Fill24(source, 4, 4);
  // x2 9 is cut to the width 4, and y2 0 stands for the height 4, leaving columns 1 to 3 and rows
  // 2 and 3. Destination row 1 is source row 3, and its first pixel starts at source byte 3: 16 *
  // 3 + 3 = 51.
  _CopyBitmapRect(&source, &dest, 1, 2, 9, 0);
  ASSERT_EQ(dest.Width(), 3);
  ASSERT_EQ(dest.Height(), 2);
  EXPECT_EQ(dest.PixelFormat(), pf24bit);
  EXPECT_EQ(static_cast<std::uint8_t*>(dest.ScanLine(1))[0], 16 * 3 + 3);
}

struct Copied {
  const char* name;
  TPixelFormat format;
  int width;
};

class CopyBitmapWhole : public ::testing::TestWithParam<Copied> {};

// Every byte of every row arrives, whatever the format stores per pixel: 16 bits for
// pf15bit (a 32-pixel row is 64 bytes, not the 60 of 15 bits) and 32 for the device format.
TEST_P(CopyBitmapWhole, CopiesEveryRowByte) {
  const Copied c = GetParam();
  TBitmap source, dest;
  source.SetPixelFormat(c.format);
  source.SetSize(c.width, 3);
  // The length comes from the bits a pixel occupies in memory, so the fill and the comparison
  // reach the end of each row.
  const auto rowBytes = static_cast<std::size_t>(DibRowLength(c.width, BitmapBitsPerPixel(c.format)));
  // Values run from 1 to at most 14 + 63 + 1 = 78, so none wraps, and neighbouring rows differ by
  // 7, so a row copied from the wrong place shows.
  for (int y = 0; y < 3; ++y)
    for (std::size_t i = 0; i < rowBytes; ++i)
      static_cast<std::uint8_t*>(source.ScanLine(y))[i] = static_cast<std::uint8_t>(7 * y + i + 1);
  RKCopyBitmap(&source, &dest);
  ASSERT_EQ(dest.PixelFormat(), c.format);
  ASSERT_EQ(dest.Width(), c.width);
  ASSERT_EQ(dest.Height(), 3);
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(std::memcmp(dest.ScanLine(y), source.ScanLine(y), rowBytes), 0) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, CopyBitmapWhole,
                         ::testing::Values(Copied{"Pf1bit", pf1bit, 40}, Copied{"Pf8bit", pf8bit, 5},
                                           Copied{"Pf15bitOf32Pixels", pf15bit, 32}, Copied{"Pf16bit", pf16bit, 32},
                                           Copied{"Pf24bit", pf24bit, 5}, Copied{"Pf32bit", pf32bit, 3},
                                           Copied{"Device", pfDevice, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
