/*
 * Checks ResampleImage by its results: the size it settles on, the pixel format it leaves and the
 * values of chosen pixels. Each test builds a small raster with the shared helpers, resamples it
 * in place and reads the same object back. Size rules run as a parameterised suite, while the
 * other tests set filtered resampling against the plain stretch of rfNone.
 */
#include "imaging/processing/geometry/ResampleImage.h"

#include <gtest/gtest.h>

#include "ResampleTestRasters.h"

using namespace resample_test;

namespace {

struct NamedSizeCase {
  const char* name;
  int newWidth, newHeight;
  int w, h;
};

class ResampleImageSizeTest : public ::testing::TestWithParam<NamedSizeCase> {};

TEST_P(ResampleImageSizeTest, SpecialSizesFollowTheOtherSide) {
  const NamedSizeCase& c = GetParam();
  TRKBitmap image;
  Make(image, 200, 100, rk24RGB);
  image.Fill(0x405060);
  ResampleImage(&image, c.newWidth, c.newHeight, rfTriangle, {}, nullptr);
  EXPECT_EQ(image.Width, c.w);
  EXPECT_EQ(image.Height, c.h);
  // The far corner is read to show that the last row and column were written; green is the middle
  // byte of 0x405060.
  EXPECT_EQ(image.GetPixels_rk24RGB(c.w - 1, c.h - 1).g, 0x50);
}

// On the 200 x 100 source, -1 beside a positive side follows it: width 50 gives 100 x 50 / 200 =
// 25, and width 1 would give 0.5, held at 1. Zero keeps the source's side.
INSTANTIATE_TEST_SUITE_P(Cases, ResampleImageSizeTest,
                         ::testing::Values(NamedSizeCase{"KeepAspectSameHeight", -1, 0, 200, 100},
                                           NamedSizeCase{"KeepAspectHalfHeight", -1, 50, 100, 50},
                                           NamedSizeCase{"HeightFollowsKeptWidth", 0, -1, 200, 100},
                                           NamedSizeCase{"HeightFollowsWidth", 50, -1, 50, 25},
                                           NamedSizeCase{"AbsoluteValues", -30, -7, 200, 100},
                                           NamedSizeCase{"NegativeWidthTaken", -30, 7, 30, 7},
                                           NamedSizeCase{"NeverBelowOne", 1, -1, 1, 1},
                                           NamedSizeCase{"Explicit", 3, 4, 3, 4}),
                         [](const auto& info) { return info.param.name; });

TEST(ResampleImage, CaptionHoldsTheArgumentsAsGiven) {
  EXPECT_EQ(ResampleCaption(-3, -1), "Resample -3,-1");
  EXPECT_EQ(ResampleCaption(640, 480), "Resample 640,480");
}

TEST(ResampleImage, OneBitImagesBecomeGreyWithAFilterAndStayOneBitWithout) {
  TRKBitmap filtered, stretched;
  FillBits(filtered, {"#.", ".#"});
  FillBits(stretched, {"#.", ".#"});
  ResampleImage(&filtered, 3, 3, rfTriangle, {}, nullptr);
  ResampleImage(&stretched, 4, 4, rfNone, {}, nullptr);
  EXPECT_EQ(filtered.PixelFormat, rk24RGB);
  // Middle pixels weigh a set and a clear neighbour equally, and 255 / 2 is cut to 127.
  EXPECT_EQ(ReadGrey(filtered), (Grey{{255, 127, 0}, {127, 127, 127}, {0, 127, 255}}));
  EXPECT_EQ(stretched.PixelFormat, rk1g);
  EXPECT_TRUE(stretched.GetPixels_rk1g(1, 1));
  EXPECT_FALSE(stretched.GetPixels_rk1g(2, 1));
}

// The filters work on 24 bits; other images are converted rather than left with pixels
// nobody wrote.
TEST(ResampleImage, PaletteAndGreyImagesAreConvertedForTheFilters) {
  for (const TRKPixelFormat format : {rk8g, rk8p, rk16g}) {
    TRKBitmap image;
    Make(image, 4, 4, rk24RGB);
    image.Fill(0x808080);
    image.SetPixelFormat(format);
    ResampleImage(&image, 9, 9, rfMitchell, {}, nullptr);
    // Ends the test on a mismatch, because the next read uses the 24-bit accessor.
    ASSERT_EQ(image.PixelFormat, rk24RGB) << int(format);
    const TRGB corner = image.GetPixels_rk24RGB(8, 8);
    EXPECT_NEAR(corner.g, 0x80, 1) << int(format);
    EXPECT_EQ(corner.r, corner.b) << int(format);
  }
}

TEST(ResampleImage, AlphaChannelIsResampledFastWhenStretching) {
  TRKBitmap image;
  FillGrey(image, {{10, 20}});
  image.SetAlpha(0, 0, 0);
  image.SetAlpha(1, 0, 255);
  ResampleImage(&image, 4, 1, rfNone, {}, nullptr);
  EXPECT_EQ(ReadGrey(image), (Grey{{10, 10, 20, 20}}));
  ASSERT_TRUE(image.GetHasAlphaChannel());
  EXPECT_EQ(image.GetAlpha(0, 0), 0);
  // Alpha is blended although the colours are copied: 1 x 2 / 4 = 0.5 lies halfway from 0 to 255,
  // while the grey there stays 10.
  EXPECT_EQ(image.GetAlpha(1, 0), 127);
  EXPECT_EQ(image.GetAlpha(3, 0), 255);
}

}  // namespace
