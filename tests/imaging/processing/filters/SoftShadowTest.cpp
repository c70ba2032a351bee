/*
 * Checks the two soft-shadow calls by the alpha and colour they leave behind. One takes a shadow
 * colour and can enlarge the raster; the other works from a rectangle, casts black and returns a
 * margin. The cases build small rasters, give them full or partial alpha, run a call in place and
 * read pixels back.
 */
#include "imaging/processing/filters/SoftShadow.h"

#include <gtest/gtest.h>

#include "imaging/model/support/PixelFunctions.h"
#include "tests/imaging/processing/filters/FilterTestRasters.h"

namespace {

constexpr TRGB kShadow{10, 20, 30};

// Every alpha byte of the raster, top row first.
std::vector<int> AlphaBytes(TRKBitmap& b) {
  std::vector<int> bytes;
  for (std::int32_t y = 0; y < b.Height; ++y)
    for (std::int32_t x = 0; x < b.Width; ++x) bytes.push_back(b.GetAlpha(x, y));
  return bytes;
}

}  // namespace

TEST(SoftShadow, AdaptSizeGrowsByTheMarginAndCentresThePicture) {
  TRKBitmap b;
  filter_test::MakeGrey(b, {{200, 200}, {200, 200}});
  // The margin of 18 is split evenly, so the 2x2 picture starts at 18 / 2 = 9 and covers 9 .. 10
  // both ways.
  _RKAddSoftShadow(&b, 2, 3, -4, true, kShadow, nullptr, nullptr);
  // 2 x max(3, 4) + Trunc(2 x 5).
  EXPECT_EQ(b.Width, 20);
  EXPECT_EQ(b.Height, 20);
  EXPECT_EQ(b.GetPixels_rk24RGB(9, 9).r, 200);
  EXPECT_EQ(b.GetPixels_rk24RGB(10, 10).r, 200);
  EXPECT_EQ(b.GetAlpha(9, 9), 255);
  // The shadow shows in the margin, shifted right and up.
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(12, 7), kShadow));
  EXPECT_GT(b.GetAlpha(12, 7), 0);
  // The unblurred shadow covers columns 12 .. 13 and rows 5 .. 6, so the bottom left corner lies
  // beyond its blur.
  EXPECT_EQ(b.GetAlpha(0, 19), 0);
}

TEST(SoftShadow, AnOpaquePictureCastsNoVisibleShadowInAnyFormat) {
  for (TRKPixelFormat format : {rk24RGB, rk8g, rk8p, rk16g, rk1g}) {
    TRKBitmap b;
    b.Allocate(6, 5, format);
    const std::vector<std::uint8_t> before = filter_test::PixelBytes(b);
    _RKAddSoftShadow(&b, 1.5, 2, 1, false, kShadow, nullptr, nullptr);
    EXPECT_EQ(AlphaBytes(b), std::vector<int>(30, 255)) << format;
    // The other formats are held to their alpha only, not to unchanged pixel bytes.
    if (format == rk24RGB || format == rk8g) {
      EXPECT_EQ(filter_test::PixelBytes(b), before) << format;
    }
  }
}

TEST(SoftShadow, AnOffsetPastTheImageLeavesNoStrayColumn) {
  TRKBitmap b;
  filter_test::MakeGrey(b, {{50, 50, 50, 50}, {50, 50, 50, 50}});
  for (std::int32_t x = 0; x < 4; ++x)
    for (std::int32_t y = 0; y < 2; ++y) b.SetAlpha(x, y, x == 0 ? 255 : 0);
  // Column 0 would land on column 7 of a row 4 wide; wrapped round, it would show up at 7 - 4 = 3,
  // the pixel read below.
  _RKAddSoftShadow(&b, 0, 7, 0, false, kShadow, nullptr, nullptr);
  EXPECT_EQ(AlphaBytes(b), (std::vector<int>{255, 0, 0, 0, 255, 0, 0, 0}));
  EXPECT_EQ(b.GetPixels_rk24RGB(3, 0).r, 50);
  const std::int32_t margin = _RKAddSoftShadowRect(&b, 0, -9, 0, 1, 0, 2, 1);
  EXPECT_EQ(margin, 16);
  EXPECT_EQ(AlphaBytes(b), (std::vector<int>{255, 0, 0, 0, 255, 0, 0, 0}));
}

TEST(SoftShadow, RectangleFormReturnsItsMargin) {
  TRKBitmap b;
  b.Allocate(9, 9, rk24RGB);
  EXPECT_EQ(_RKAddSoftShadowRect(&b, 0, 0, 0, 3, 3, 5, 5), 1);
  EXPECT_EQ(_RKAddSoftShadowRect(&b, 1.9, 2, -1, 3, 3, 5, 5), 13);
}

TEST(SoftShadow, RectangleFormCastsABlackShadowBesideAnOpaqueSquare) {
  TRKBitmap b;
  filter_test::MakeGrey(b, filter_test::GreyRows(8, std::vector<int>(8, 99)));
  for (std::int32_t y = 0; y < 8; ++y)
    for (std::int32_t x = 0; x < 8; ++x) b.SetAlpha(x, y, x >= 2 && x <= 4 && y >= 2 && y <= 4 ? 255 : 0);
  _RKAddSoftShadowRect(&b, 0, 1, 1, 2, 2, 4, 4);
  // The box blur of the opaque square, shifted by (1, 1), shows black past its edges.
  EXPECT_EQ(b.GetPixels_rk24RGB(5, 5).r, 0);
  // (5, 5) looks back to (4, 4), whose 3x3 box holds 4 opaque pixels of 9: 1020 / 9, cut to 113.
  EXPECT_EQ(b.GetAlpha(5, 5), 255 * 4 / 9);
  EXPECT_EQ(b.GetPixels_rk24RGB(3, 3).r, 99);
  EXPECT_EQ(b.GetAlpha(3, 3), 255);
  EXPECT_EQ(b.GetPixels_rk24RGB(0, 0).r, 99);
  EXPECT_EQ(b.GetAlpha(0, 0), 0);
}
