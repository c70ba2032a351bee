// Resolution correction: the image is resized along one side so that both resolutions
// become the kept side's, and resolutions that would empty the image or ask for gigabytes
// are refused.

#include <gtest/gtest.h>

#include "imaging/io/component/RastekIO.h"

namespace {

// Runs the correction over a table of sizes and resolutions, then looks at what it does to pixels,
// palette and alpha. A row holds the state before and the state expected after; Prepare writes the
// first half to the raster and to IOParams, and Expect compares both with the second half. In a
// refused case the two halves are equal.
struct DpiCase {
  const char* name;
  std::int32_t width, height, dpiX, dpiY;
  std::int32_t newWidth, newHeight, newDpiX, newDpiY;
};

class AdjustDPI : public ::testing::Test {
 protected:
  void Prepare(const DpiCase& c, TRKPixelFormat Format) {
    io.GetRKBitmap()->Allocate(c.width, c.height, Format);
    io.IOParams->Width = c.width;
    io.IOParams->Height = c.height;
    io.IOParams->DpiX = c.dpiX;
    io.IOParams->DpiY = c.dpiY;
  }
  void Expect(const DpiCase& c) {
    EXPECT_EQ(io.GetRKBitmap()->Width, c.newWidth) << c.name;
    EXPECT_EQ(io.GetRKBitmap()->Height, c.newHeight) << c.name;
    EXPECT_EQ(io.IOParams->Width, c.newWidth) << c.name;
    EXPECT_EQ(io.IOParams->Height, c.newHeight) << c.name;
    EXPECT_EQ(io.IOParams->DpiX, c.newDpiX) << c.name;
    EXPECT_EQ(io.IOParams->DpiY, c.newDpiY) << c.name;
  }

  TRastekIO io{nullptr};
};

TEST_F(AdjustDPI, KeepsTheLongerSideAndItsResolution) {
  // The longer side stays and the other is scaled by the ratio of the resolutions: 200 by 100 at
  // 100 by 50 gets 100 * 100 / 50 = 200 rows. The square case changes its width, 100 * 100 / 50 =
  // 200, and keeps its height. The refused cases would give 100 million rows, or half a row or a
  // third of a column, which round down to none.
  for (const DpiCase& c : {
           DpiCase{"wide, taller pixels", 200, 100, 100, 50, 200, 200, 100, 100},
           DpiCase{"wide, wider pixels", 200, 100, 50, 100, 200, 50, 50, 50},
           DpiCase{"tall", 100, 200, 50, 100, 200, 200, 100, 100},
           DpiCase{"square takes the width branch", 100, 100, 50, 100, 200, 100, 100, 100},
           DpiCase{"equal", 200, 100, 72, 72, 200, 100, 72, 72},
           DpiCase{"zero", 200, 100, 0, 72, 200, 100, 0, 72},
           DpiCase{"negative", 200, 100, 72, -5, 200, 100, 72, -5},
           DpiCase{"gigabytes refused", 200, 100, 1000000, 1, 200, 100, 1000000, 1},
           DpiCase{"no rows left refused", 200, 100, 1, 200, 200, 100, 1, 200},
           DpiCase{"no columns left refused", 100, 200, 300, 1, 100, 200, 300, 1},
       }) {
    // Filtering may change the pixels but not the resulting size or resolutions, so both settings
    // share one table.
    for (const bool filtered : {false, true}) {
      io.FilteredAdjustDPI = filtered;
      Prepare(c, rk8g);
      io.AdjustDPI();
      Expect(c);
    }
  }
}

TEST_F(AdjustDPI, StretchingKeepsThePaletteAndTheFormat) {
  const DpiCase c{"palette", 4, 2, 100, 50, 4, 4, 100, 100};
  Prepare(c, rk8p);
  // TRGB lists blue first, so this entry has blue 1 and red 3, as the checks below read it.
  io.GetRKBitmap()->SetPalette(5, TRGB{1, 2, 3});
  io.GetRKBitmap()->Fill(5);
  io.AdjustDPI();
  Expect(c);
  EXPECT_EQ(io.GetRKBitmap()->PixelFormat, rk8p);
  // Row 3 exists only after the stretch from 2 rows to 4; it must hold the index 5 itself, not a
  // blended value.
  EXPECT_EQ(io.GetRKBitmap()->GetPixels_rk8(3, 3), 5);
  const TRGB entry = io.GetRKBitmap()->GetPalette(5);
  EXPECT_EQ(entry.r, 3);
  EXPECT_EQ(entry.b, 1);
}

TEST_F(AdjustDPI, FilteringGivesTwentyFourBitsAndTheAlphaChannelFollows) {
  const DpiCase c{"filtered", 4, 2, 100, 50, 4, 4, 100, 100};
  io.FilteredAdjustDPI = true;
  Prepare(c, rk8g);
  // An even grey stays 200 under interpolation, so the check does not depend on the filter's
  // weights.
  io.GetRKBitmap()->Fill(200);
  io.GetRKBitmap()->SetAlpha(0, 1, 9);
  io.AdjustDPI();
  Expect(c);
  TRKBitmap& raster = *io.GetRKBitmap();
  EXPECT_EQ(raster.PixelFormat, rk24RGB);
  EXPECT_EQ(raster.GetPixels_rk24RGB(2, 2).g, 200);
  // Asserted rather than expected, because the next line dereferences the channel.
  ASSERT_TRUE(raster.GetHasAlphaChannel());
  EXPECT_EQ(raster.GetAlphaChannel()->Height, 4);
  // Old row 1 is new rows 2 and 3 (nearest neighbour).
  EXPECT_EQ(raster.GetAlpha(0, 3), 9);
  // New row 1 comes from old row 0, whose alpha was not set and so reads as opaque.
  EXPECT_EQ(raster.GetAlpha(0, 1), 255);
}

}  // namespace
