/*
 * Checks in-place mirroring across pixel formats by marking a few pixels, flipping and reading
 * them at their mirrored positions. A horizontal flip takes column x to Width - 1 - x, a vertical
 * one does the same for rows, and successive flips of one image add up.
 */
#include "imaging/processing/geometry/Flip.h"

#include <gtest/gtest.h>

#include "imaging/model/raster/RKBitmap.h"
#include "ResampleTestRasters.h"

using namespace resample_test;

namespace {

TEST(Flip, MovesColumnZeroOfAThirteenPixelOneBitRowToColumnTwelve) {
  TRKBitmap image;
  // Thirteen one-bit pixels leave 3 bits of their second byte unused, so merely reversing the
  // bytes and their bits would put the row 3 columns off.
  Make(image, 13, 2, rk1g);
  image.Fill(0);
  image.SetPixels_rk1g(0, 0, true);
  image.SetPixels_rk1g(4, 1, true);
  _FlipEx(&image, fdHorizontal);
  for (int x = 0; x < 13; ++x) {
    EXPECT_EQ(image.GetPixels_rk1g(x, 0), x == 12) << x;
    EXPECT_EQ(image.GetPixels_rk1g(x, 1), x == 8) << x;
  }
}

TEST(Flip, MirrorsRgbRowsAndColumns) {
  TRKBitmap image;
  FillGrey(image, {{1, 2, 3}, {4, 5, 6}});
  _FlipEx(&image, fdHorizontal);
  EXPECT_EQ(ReadGrey(image), (Grey{{3, 2, 1}, {6, 5, 4}}));
  _FlipEx(&image, fdVertical);
  EXPECT_EQ(ReadGrey(image), (Grey{{6, 5, 4}, {3, 2, 1}}));
}

TEST(Flip, MirrorsOneByteAndSixteenBitPixels) {
  TRKBitmap grey, deep;
  Make(grey, 3, 1, rk8g);
  Make(deep, 2, 1, rk16g);
  for (int x = 0; x < 3; ++x) grey.SetPixels_rk8(x, 0, static_cast<std::uint8_t>(x + 1));
  deep.SetPixels_rk16g(0, 0, 0x1234);
  deep.SetPixels_rk16g(1, 0, 0xABCD);
  _FlipEx(&grey, fdHorizontal);
  _FlipEx(&deep, fdHorizontal);
  EXPECT_EQ(grey.GetPixels_rk8(0, 0), 3);
  // A pixel moves whole: reversing the row byte by byte would give 0xCDAB here.
  EXPECT_EQ(deep.GetPixels_rk16g(0, 0), 0xABCD);
  EXPECT_EQ(deep.GetPixels_rk16g(1, 0), 0x1234);
}

// Transparency belongs to its pixel: a flip that left the alpha plane behind would show the
// mirrored image through the unmirrored mask.
TEST(Flip, MirrorsTheAlphaChannelWithThePixels) {
  TRKBitmap image;
  FillGrey(image, {{1, 2}, {3, 4}});
  // Only this pixel gets its own alpha; its neighbour reads 255, which the flip brings to (0, 0).
  image.SetAlpha(0, 0, 10);
  _FlipEx(&image, fdHorizontal);
  ASSERT_TRUE(image.GetHasAlphaChannel());
  EXPECT_EQ(image.GetAlpha(1, 0), 10);
  EXPECT_EQ(image.GetAlpha(0, 0), 255);
  _FlipEx(&image, fdVertical);
  EXPECT_EQ(image.GetAlpha(1, 1), 10);
}

}  // namespace
