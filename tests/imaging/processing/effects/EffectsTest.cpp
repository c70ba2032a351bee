/*
 * Checks three effects that change a raster in place: a coloured light, a magnifying lens and a
 * wave. Most tests fill a small raster with noise, copy its bytes, run an effect and compare, so
 * arguments that should do nothing must leave the bytes as they were. Others compute single pixels
 * by hand or collect the progress values. Calls with extreme integers follow to show that
 * positions and sizes are held within the image.
 */
#include "imaging/processing/effects/Effects.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "imaging/model/support/PixelFunctions.h"
#include "tests/imaging/processing/filters/FilterTestRasters.h"

using filter_test::PixelBytes;

namespace {

// The order is blue, green, red, so the red used in the hand-made sums is 240.
constexpr TRGB kOrange = {40, 160, 240};

}  // namespace

TEST(BumpMapping, ALightOnAFlatWhitePicture) {
  TRKBitmap b;
  // Nine rows of 21 white pixels. An even picture has no slopes, so the result depends only on the
  // distance from the light at (10, 4).
  filter_test::MakeGrey(b, filter_test::GreyRows(9, std::vector<int>(21, 255)));
  TProgressRec progress;
  _BumpMapping(&b, 10, 4, 8, 8, 0, kOrange, 0, 0, 21, 9, progress);
  // Full strength at the light's centre, nothing at LightWidth to its right; to its left
  // the slope index stops at 255, one short of the table's end, so a glimmer is left.
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(10, 4), kOrange));
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(18, 4), CreateRGB(0, 0, 0)));
  // A table value of 2 accounts for this glimmer: red 240 x 2 / 255 rounds to 2, green 160 x 2 /
  // 255 to 1, and blue 40 x 2 / 255 to 0.
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(2, 4), CreateRGB(2, 1, 0)));
  // Halfway: the table gives Trunc(0.5 x 256) = 128.
  EXPECT_EQ(b.GetPixels_rk24RGB(14, 4).r, static_cast<int>(std::nearbyint(128 * 240 / 255.0)));
}

TEST(BumpMapping, HundredPercentOrNoLightOrNoRectangleKeepsThePicture) {
  TRKBitmap b;
  filter_test::MakeNoise(b, 30, 20, 8);
  const auto before = PixelBytes(b);
  TProgressRec progress;
  // Four ways to do nothing: a share of 100 percent, a light without width, one without height,
  // and a rectangle whose end (2, 2) lies before its start (4, 4).
  _BumpMapping(&b, 10, 10, 20, 20, 100, kOrange, 0, 0, 30, 20, progress);
  _BumpMapping(&b, 3, 3, 0, 5, 0, kOrange, 0, 0, 30, 20, progress);
  _BumpMapping(&b, 3, 3, 5, 0, 0, kOrange, 0, 0, 30, 20, progress);
  _BumpMapping(&b, 3, 3, 5, 5, 0, kOrange, 4, 4, 2, 2, progress);
  EXPECT_EQ(PixelBytes(b), before);
  // Extreme positions and shares are held, not overflowed.
  _BumpMapping(&b, INT_MIN, INT_MAX, 1, -1, INT_MAX, kOrange, 0, 0, 30, 20, progress);
  // These calls come after the comparison because they may change the picture; they only have to
  // return.
  _BumpMapping(&b, INT_MAX, INT_MIN, -1, 1, INT_MIN, kOrange, 0, 0, 30, 20, progress);
}

TEST(Lens, RefractionOneOrBelowKeepsThePicture) {
  // A refraction of 1 bends nothing, and smaller or negative values are treated the same way
  // instead of shrinking the picture.
  for (double refraction : {1.0, 0.5, -3.0}) {
    TRKBitmap b;
    filter_test::MakeNoise(b, 41, 29, 2);
    const auto before = PixelBytes(b);
    TProgressRec progress;
    _lens(&b, 20, 14, 30, 20, refraction, progress);
    EXPECT_EQ(PixelBytes(b), before) << refraction;
  }
}

TEST(Lens, ChangesOnlyTheBoxCutToTheImage) {
  TRKBitmap b, before;
  filter_test::MakeNoise(b, 40, 30, 6);
  before.Assign(&b);
  std::vector<std::int32_t> seen;
  TProgressRec progress;
  progress.OnProgress = [&](TObject*, std::int32_t p) { seen.push_back(p); };
  // The box: columns 35 - 10 = 25 .. 39 (cut), rows 3 .. 13.
  _lens(&b, 35, 8, 20, 10, 1.8, progress);
  bool changed = false;
  for (std::int32_t y = 0; y < 30; ++y)
    for (std::int32_t x = 0; x < 40; ++x) {
      const bool same = EqualRGB(b.GetPixels_rk24RGB(x, y), before.GetPixels_rk24RGB(x, y));
      // The box is 20 x 10 around (35, 8), so its rows are 8 - 5 = 3 up to 12. Columns end at the
      // image's last, 39, so there is no right limit to test.
      if (x < 25 || y < 3 || y >= 13) {
        EXPECT_TRUE(same) << x << "," << y;
      }
      changed = changed || !same;
    }
  // Guards against a lens that does nothing, which would satisfy the checks outside the box.
  EXPECT_TRUE(changed);
  ASSERT_EQ(seen.size(), 14u);
  // The last report is 1400 / 14.5 = 96.6, cut to 96, so a progress display must not wait for 100.
  EXPECT_EQ(seen.back(), static_cast<std::int32_t>(14 * 100 / 14.5));
}

TEST(Lens, EmptyOrNegativeBoxesAndTinyImagesDoNothing) {
  struct Case {
    const char* name;
    std::int32_t x, y, width, height, imageWidth, imageHeight;
  } cases[] = {
      {"negative width", 10, 10, -8, 8, 20, 20},
      {"negative height", 10, 10, 8, -8, 20, 20},
      {"width 1", 10, 10, 1, 8, 20, 20},
      {"outside", 500, 10, 8, 8, 20, 20},
      {"one column", 0, 5, 8, 8, 1, 20},
      {"one row", 5, 0, 8, 8, 20, 1},
      {"huge", INT_MAX, INT_MIN, INT_MAX, INT_MAX, 20, 20},
  };
  for (const Case& c : cases) {
    TRKBitmap b;
    filter_test::MakeNoise(b, c.imageWidth, c.imageHeight, 4);
    const auto before = PixelBytes(b);
    TProgressRec progress;
    _lens(&b, c.x, c.y, c.width, c.height, 2, progress);
    // The huge box may cover the image and alter it, so for that case it is enough that the call
    // returns.
    if (std::string(c.name) != "huge") {
      EXPECT_EQ(PixelBytes(b), before) << c.name;
    }
  }
}

TEST(Wave, ZeroAmplitudeOrWaveLengthAndTinyImagesKeepThePicture) {
  struct Case {
    const char* name;
    std::int32_t amplitude, waveLength, width, height;
  } cases[] = {
      {"amplitude 0", 0, 10, 12, 9}, {"wave length 0", 5, 0, 12, 9},
      {"one column", 5, 10, 1, 9},   {"one row", 5, 10, 12, 1},
  };
  for (const Case& c : cases) {
    // Both edge modes must stop at the same conditions; a wave length of 0 in particular cannot be
    // divided by.
    for (bool reflective : {false, true}) {
      TRKBitmap b;
      filter_test::MakeNoise(b, c.width, c.height, 7);
      const auto before = PixelBytes(b);
      TProgressRec progress;
      _wave(&b, c.amplitude, c.waveLength, 30, reflective, progress);
      EXPECT_EQ(PixelBytes(b), before) << c.name;
    }
  }
}

TEST(Wave, ReflectiveAtTheCrestKeepsTheCentreAndReportsRows) {
  TRKBitmap b;
  filter_test::MakeNoise(b, 9, 9, 1);
  // Copied before the call, because the wave overwrites the raster it reads from.
  const TRGB centre = b.GetPixels_rk24RGB(4, 4);
  std::vector<std::int32_t> seen;
  TProgressRec progress;
  progress.OnProgress = [&](TObject*, std::int32_t p) { seen.push_back(p); };
  _wave(&b, 1, 4, 90, true, progress);
  // At the centre the sine is sin(90 degrees) = 1: the pixel keeps its own colour.
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(4, 4), centre));
  // Each row reports before its work as row x 100 / 9, from 0 to 800 / 9 = 88, so 100 is not
  // reached.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 11, 22, 33, 44, 55, 66, 77, 88}));
}

TEST(Wave, ExtremeArgumentsStayInsideTheImage) {
  TRKBitmap b;
  filter_test::MakeNoise(b, 7, 5, 2);
  TProgressRec progress;
  // The largest amplitude with the shortest wave throws source positions far outside the 7 x 5
  // image, and the second call swaps the extremes and turns reflection on. Both must return with
  // the raster's size intact.
  _wave(&b, INT_MAX, 1, INT_MIN, false, progress);
  _wave(&b, INT_MIN, INT_MAX, 0, true, progress);
  EXPECT_EQ(b.Width, 7);
}
