// The component's rotation, mirroring and canvas resizing: which rotator each image meets,
// the alpha plane turned and mirrored with the pixels, and the calls that change nothing.

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/geometry/QualityRotate.h"
#include "platform/gfx/Bitmap.h"

namespace {

// A uniform mid-grey image with a component working on it. The component is given the raster's
// address, so the tests call proc and read the outcome from raster.
struct Fixture {
  explicit Fixture(TRKPixelFormat format, int w = 9, int h = 5) {
    raster.Location = rkMemory;
    raster.MemoryThreshold = INT32_MAX;
    raster.Allocate(w, h, format);
    // A 24-bit fill needs the grey in each of its three bytes, whereas the other formats take one
    // sample value.
    raster.Fill(format == rk24RGB ? 0x808080 : 0x80);
    proc.SetRKBitmap(&raster);
  }
  // Declared before proc so that it is built first and destroyed last, and the pointer proc holds
  // stays valid for its whole life.
  TRKBitmap raster;
  TRastekProc proc{nullptr};
};

TEST(RotateOperation, ByNinetyWithBicubicIsTheExactQuarterTurn) {
  Fixture f(rk24RGB);
  // Marks the top right corner. A quarter turn brings it to the top left of a 5 x 9 image, and its
  // colour must arrive unmixed although bicubic was asked for. TRGB lists blue first, so the 3 is
  // red.
  f.raster.SetPixels_rk24RGB(8, 0, TRGB{1, 2, 3});
  f.proc.Rotate(90, true, rkrBicubic, -1);
  ASSERT_EQ(f.raster.Width, 5);
  ASSERT_EQ(f.raster.Height, 9);
  EXPECT_EQ(f.raster.GetPixels_rk24RGB(0, 0).r, 3);
  ASSERT_EQ(f.proc.UndoCount(), 1);
  EXPECT_EQ(f.proc.UndoCaptions(0), "Rotate 90");
}

TEST(RotateOperation, TwelveAndAHalfTakesTheQualityPath) {
  Fixture f(rk24RGB, 40, 30);
  TRKBitmap expected;
  expected.Assign(&f.raster);
  // The same turn made directly on a copy supplies the expected size, so the test does not depend
  // on how the quality rotator rounds its canvas.
  _RKQRotate(&expected, 12.5, 0, rkrBilinear, {}, nullptr);
  f.proc.Rotate(12.5, true, rkrBilinear, 0);
  EXPECT_EQ(f.raster.Width, expected.Width);
  EXPECT_EQ(f.raster.Height, expected.Height);
  EXPECT_EQ(f.proc.UndoCaptions(0), "Rotate 12.5");
}

TEST(RotateOperation, TurnsTheAlphaPlaneAndLeavesUncoveredAlphaTransparent) {
  for (bool quality : {false, true}) {
    Fixture f(rk24RGB, 20, 10);
    // The raster has had no alpha plane so far and the result is used at once, so GetAlphaChannel
    // has to supply one here.
    f.raster.GetAlphaChannel()->Fill(255);
    f.proc.Rotate(30, quality, rkrBicubic, 0);
    ASSERT_TRUE(f.raster.GetHasAlphaChannel());
    TRKBitmap* alpha = f.raster.GetAlphaChannel();
    EXPECT_EQ(alpha->Width, f.raster.Width);
    EXPECT_EQ(alpha->Height, f.raster.Height);
    // The canvas grows to hold the tilted image, which leaves its corners uncovered. They must
    // read 0, while the centre, covered at any angle, keeps 255. Both rotators have to agree on
    // this.
    EXPECT_EQ(f.raster.GetAlpha(0, 0), 0) << quality;
    EXPECT_EQ(f.raster.GetAlpha(f.raster.Width / 2, f.raster.Height / 2), 255) << quality;
  }
}

// A 1-bit reading of byte rows would give a 1-bit image of stray bits.
TEST(RotateOperation, TurnsGreyAndPaletteImagesAsBytes) {
  for (TRKPixelFormat format : {rk8g, rk8p}) {
    Fixture f(format, 20, 10);
    f.proc.Rotate(30, true, rkrBilinear, 0);
    EXPECT_EQ(f.raster.PixelFormat, format);
    // All samples around the centre are 0x80, so interpolation must return exactly that value;
    // anything else means the bytes were read in another layout.
    EXPECT_EQ(f.raster.GetPixels_rk8(f.raster.Width / 2, f.raster.Height / 2), 0x80);
    // A plain bounding box would be 20 x cos 30 + 10 x sin 30 = 22.3 wide, so 24 also shows that
    // the shearing rotator was used.
    EXPECT_EQ(f.raster.Width, 24);  // the three shears of 20 x 10 by 30
  }
}

// Every sample keeps its 16 bits; the background is the grey of the colour given.
TEST(RotateOperation, TurnsSixteenBitGreyImages) {
  for (const bool antiAlias : {false, true}) {
    Fixture deep(rk16g, 20, 10);
    // The two bytes differ on purpose: a sample that passed through 8 bits could not come back as
    // 0xABCD.
    deep.raster.Fill(0xABCD);
    deep.proc.Rotate(30, antiAlias, rkrBicubic, 0x808080);
    EXPECT_EQ(deep.raster.PixelFormat, rk16g);
    EXPECT_EQ(deep.raster.Width, 24);  // the three shears of 20 x 10 by 30
    EXPECT_EQ(deep.raster.GetPixels_rk16g(deep.raster.Width / 2, deep.raster.Height / 2), 0xABCD);
    // The corner is uncovered, so it shows the background. Grey 0x80 widened to 16 bits is 128 x
    // 257 = 0x8080.
    EXPECT_EQ(deep.raster.GetPixels_rk16g(0, 0), 0x8080);
    EXPECT_EQ(deep.proc.UndoCaptions(0), "Rotate 30");
  }
}

TEST(RotateOperation, ChangesNothingForAngleZeroOrNoNumber) {
  // NaN and both infinities are treated like zero: the call returns before an undo entry is saved,
  // so the user gets no undo step that changes nothing.
  for (const double angle : {0.0, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    Fixture f(rk24RGB);
    f.proc.Rotate(angle, true, rkrBicubic, 0);
    EXPECT_EQ(f.proc.UndoCount(), 0) << angle;
    EXPECT_EQ(f.raster.Width, 9) << angle;
  }
}

TEST(FlipOperation, MirrorsWithoutAnUndoEntry) {
  Fixture f(rk24RGB, 3, 1);
  f.raster.SetPixels_rk24RGB(0, 0, TRGB{1, 1, 1});
  // Alpha is set on the same pixel as the colour, so both must land together at column 3 - 1 - 0 =
  // 2.
  f.raster.SetAlpha(0, 0, 7);
  f.proc.Flip(fdHorizontal);
  EXPECT_EQ(f.raster.GetPixels_rk24RGB(2, 0).r, 1);
  EXPECT_EQ(f.raster.GetAlpha(2, 0), 7);
  // Unlike Rotate and ImageResize, Flip saves no entry. Flipping the same way again brings the
  // picture back.
  EXPECT_EQ(f.proc.UndoCount(), 0);
}

TEST(ImageResizeOperation, PlacesTheImageOnALargerCanvas) {
  Fixture f(rk24RGB, 2, 2);
  // The colour value holds red in its lowest byte, so 0x0000FF reads back as r = 255.
  f.proc.SetBackground(0x0000FF);
  // Aligned right and bottom, the 2 x 2 image covers columns 2 to 3 and rows 1 to 2 of the 4 x 3
  // canvas; the rest, such as (0, 0), takes the background.
  f.proc.ImageResize(4, 3, rkhRight, rkvBottom);
  ASSERT_EQ(f.raster.Width, 4);
  ASSERT_EQ(f.raster.Height, 3);
  EXPECT_EQ(f.raster.GetPixels_rk24RGB(0, 0).r, 255);
  EXPECT_EQ(f.raster.GetPixels_rk24RGB(3, 2).r, 0x80);
  EXPECT_EQ(f.proc.UndoCaptions(0), "ImageResize 4,3");
}

TEST(ImageResizeOperation, SidesOfZeroOrLessChangeNothing) {
  // One bad side is enough to refuse the call, even when the other is valid, and no undo entry is
  // left behind.
  for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-4, 5}}) {
    Fixture f(rk24RGB);
    f.proc.ImageResize(w, h, rkhLeft, rkvTop);
    EXPECT_EQ(f.raster.Width, 9);
    EXPECT_EQ(f.proc.UndoCount(), 0);
  }
}

// The rotated image goes back into the framework bitmap the component works on.
TEST(RotateOperation, TurnsAnAttachedFrameworkBitmap) {
  for (bool quality : {false, true}) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(20, 10);
    TRastekProc proc(nullptr);
    proc.SetAttachedBitmap(&bitmap);
    proc.Rotate(30, quality, rkrBilinear, 0);
    // The component's raster and the attached bitmap must end with the same width; a turn applied
    // to the raster alone would leave the bitmap at 20.
    EXPECT_EQ(bitmap.Width(), proc.GetRKBitmap()->Width) << quality;
    EXPECT_GT(bitmap.Width(), 20) << quality;
    EXPECT_TRUE(bitmap.Modified());
  }
}

}  // namespace
