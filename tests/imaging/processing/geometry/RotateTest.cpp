#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/geometry/Flip.h"
#include "imaging/processing/geometry/NearestRotate.h"
#include "imaging/processing/geometry/QualityRotate.h"
#include "imaging/processing/geometry/QuarterTurn.h"
#include "imaging/processing/geometry/ShearRotate.h"
#include "ResampleTestRasters.h"
#include "tests/support/RasterStorage.h"

using namespace resample_test;

namespace {

// A value per pixel that no two pixels of a small raster share (1 bit: a pattern).
int Tag(int x, int y) { return 1 + x + 7 * y; }

int ValueAt(TRKBitmap& b, int x, int y) {
  switch (b.PixelFormat) {
    case rk1g: return b.GetPixels_rk1g(x, y);
    case rk16g: return b.GetPixels_rk16g(x, y);
    case rk24RGB: {
      const TRGB c = b.GetPixels_rk24RGB(x, y);
      return c.b | c.g << 8 | c.r << 16;
    }
    default: return b.GetPixels_rk8(x, y);
  }
}

void Tagged(TRKBitmap& b, int w, int h, TRKPixelFormat f) {
  Make(b, w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = Tag(x, y);
      switch (f) {
        case rk1g: b.SetPixels_rk1g(x, y, (v * 5 + y) % 3 == 0); break;
        case rk16g: b.SetPixels_rk16g(x, y, static_cast<std::uint16_t>(v * 257)); break;
        case rk24RGB: b.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(v), 7, static_cast<std::uint8_t>(255 - v)}); break;
        default: b.SetPixels_rk8(x, y, static_cast<std::uint8_t>(v));
      }
    }
}

bool SameImage(TRKBitmap& a, TRKBitmap& b) {
  if (a.Width != b.Width || a.Height != b.Height || a.PixelFormat != b.PixelFormat) return false;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (ValueAt(a, x, y) != ValueAt(b, x, y)) return false;
  return true;
}

struct TurnCase {
  const char* name;
  TRKPixelFormat format;
};

class QuarterTurnTest : public ::testing::TestWithParam<TurnCase> {};

// 9 x 5 crosses byte and tile boundaries in neither direction evenly.
TEST_P(QuarterTurnTest, MovesEveryPixelExactly) {
  TRKBitmap source, ccw, cw, half;
  Tagged(source, 9, 5, GetParam().format);
  _Rot90Ex(&source, &ccw);
  _Rot90oEx(&source, &cw);
  RotateHalfTurn(&source, &half);
  ASSERT_EQ(ccw.Width, 5);
  ASSERT_EQ(ccw.Height, 9);
  ASSERT_EQ(cw.Width, 5);
  ASSERT_EQ(half.Width, 9);
  EXPECT_EQ(ccw.PixelFormat, GetParam().format);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) {
      const int v = ValueAt(source, x, y);
      EXPECT_EQ(ValueAt(ccw, y, 8 - x), v) << x << "," << y;
      EXPECT_EQ(ValueAt(cw, 4 - y, x), v) << x << "," << y;
      EXPECT_EQ(ValueAt(half, 8 - x, 4 - y), v) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, QuarterTurnTest,
                         ::testing::Values(TurnCase{"OneBit", rk1g}, TurnCase{"Palette", rk8p},
                                           TurnCase{"Grey16", rk16g}, TurnCase{"Rgb", rk24RGB}),
                         [](const auto& info) { return info.param.name; });

TEST(QuarterTurn, CrossesTilesOfALargeRaster) {
  TRKBitmap source, turned;
  Tagged(source, 150, 70, rk24RGB);
  _Rot90oEx(&source, &turned);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 150; ++x) ASSERT_EQ(ValueAt(turned, 69 - y, x), ValueAt(source, x, y)) << x << "," << y;
}

TEST(QuarterTurn, KeepsThePalette) {
  TRKBitmap source, turned;
  Tagged(source, 3, 2, rk8p);
  source.SetPalette(5, TRGB{1, 2, 3});
  _Rot90Ex(&source, &turned);
  EXPECT_EQ(turned.GetPalette(5).r, 3);
}

struct ShearAngle {
  const char* name;
  double angle;
  bool ccw;
};

class ShearQuarterTest : public ::testing::TestWithParam<ShearAngle> {};

// Whole quarter turns are done exactly and no shear blends anything.
TEST_P(ShearQuarterTest, IsTheExactQuarterTurn) {
  for (bool antiAlias : {false, true}) {
    TRKBitmap image, expected;
    Tagged(image, 9, 5, rk24RGB);
    if (GetParam().ccw)
      _Rot90Ex(&image, &expected);
    else
      _Rot90oEx(&image, &expected);
    _RotateEx(&image, GetParam().angle, antiAlias, TRGB{}, {}, nullptr);
    EXPECT_TRUE(SameImage(image, expected)) << antiAlias;
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, ShearQuarterTest,
                         ::testing::Values(ShearAngle{"Plus90", 90, true}, ShearAngle{"Minus90", -90, false},
                                           ShearAngle{"Plus450", 450, true}, ShearAngle{"Plus270", 270, false}),
                         [](const auto& info) { return info.param.name; });

struct ShearSize {
  const char* name;
  double angle;
  int w, h, w2, h2;
};

class ShearSizeTest : public ::testing::TestWithParam<ShearSize> {};

TEST_P(ShearSizeTest, GrowsToTheThirdShearsSize) {
  TRKBitmap image;
  Tagged(image, GetParam().w, GetParam().h, rk24RGB);
  _RotateEx(&image, GetParam().angle, true, TRGB{}, {}, nullptr);
  EXPECT_EQ(image.Width, GetParam().w2);
  EXPECT_EQ(image.Height, GetParam().h2);
}

// 30 degrees on 100 x 50: t = tan 15, s = sin 30; W1 = 114, dy = 7, H1 = 108, dx = 14,
// H2 = 94, W2 = 112. The shears are symmetric in the sign of the angle; 120 turns a quarter
// first and shears the 50 x 100 result by 30.
INSTANTIATE_TEST_SUITE_P(Angles, ShearSizeTest,
                         ::testing::Values(ShearSize{"Plus30", 30, 100, 50, 112, 94},
                                           ShearSize{"Minus30", -30, 100, 50, 112, 94},
                                           ShearSize{"Plus120", 120, 100, 50, 95, 112}),
                         [](const auto& info) { return info.param.name; });

TEST(ShearRotate, CutsTheAngleToThousandths) {
  TRKBitmap a, b;
  Tagged(a, 20, 12, rk24RGB);
  Tagged(b, 20, 12, rk24RGB);
  _RotateEx(&a, 10.0005, true, TRGB{}, {}, nullptr);
  _RotateEx(&b, 10, true, TRGB{}, {}, nullptr);
  EXPECT_TRUE(SameImage(a, b));
}

// Blending a colour with itself gives it back exactly, odd values too.
TEST(ShearRotate, LeavesAnglesWithoutDirectionAlone) {
  for (double angle : {1e306, -1e306, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    TRKBitmap image;
    Tagged(image, 9, 5, rk24RGB);
    _RotateEx(&image, angle, true, TRGB{}, {}, nullptr);
    EXPECT_EQ(image.Width, 9) << angle;
  }
}

TEST(ShearRotate, FillsTheCornersWithTheBackgroundAndKeepsTheMiddle) {
  for (bool antiAlias : {false, true}) {
    TRKBitmap image;
    Make(image, 40, 30, rk24RGB);
    image.Fill(0x214161);  // red 0x61, green 0x41, blue 0x21
    _RotateEx(&image, 25, antiAlias, TRGB{9, 8, 7}, {}, nullptr);
    const TRGB corner = image.GetPixels_rk24RGB(0, 0);
    EXPECT_EQ(corner.b, 9) << antiAlias;
    EXPECT_EQ(corner.r, 7) << antiAlias;
    const TRGB middle = image.GetPixels_rk24RGB(image.Width / 2, image.Height / 2);
    EXPECT_EQ(middle.r, 0x61) << antiAlias;
    EXPECT_EQ(middle.b, 0x21) << antiAlias;
  }
}

TEST(ShearRotate, ReportsEveryRowAndColumnOfTheThreeShears) {
  TRKBitmap image;
  Tagged(image, 100, 50, rk24RGB);
  std::vector<int> reports;
  _RotateEx(&image, 30, true, TRGB{}, [&](TObject*, std::int32_t p) { reports.push_back(p); }, nullptr);
  // H0 + W1 + H2 = 50 + 114 + 94 units of 100 / 258.
  ASSERT_EQ(reports.size(), 258u);
  EXPECT_EQ(reports.front(), 0);
  EXPECT_EQ(reports[50], 19);  // Trunc(50 x 100 / 258)
  EXPECT_EQ(reports.back(), 99);
}

// The rows of 8-bit and 16-bit rasters are no 1-bit rows: the 1-bit rotator must not read
// them.
TEST(ShearRotate, LeavesOtherDepthsToTheirOwnRotators) {
  for (TRKPixelFormat f : {rk8g, rk8p, rk16g}) {
    TRKBitmap image, original;
    Tagged(image, 9, 5, f);
    Tagged(original, 9, 5, f);
    _RotateEx(&image, 30, false, TRGB{}, {}, nullptr);
    EXPECT_TRUE(SameImage(image, original)) << f;
  }
}

TEST(ShearRotate, TurnsOneByteRastersWithTheirPalette) {
  TRKBitmap image, source, expected;
  Tagged(image, 9, 5, rk8p);
  image.SetPalette(3, TRGB{10, 20, 30});
  Tagged(source, 9, 5, rk8p);
  _Rot90Ex(&source, &expected);
  _RotateEx8(&image, 90, true, 0, {}, nullptr);
  EXPECT_TRUE(SameImage(image, expected));
  _RotateEx8(&image, 20, true, 0, {}, nullptr);
  EXPECT_EQ(image.PixelFormat, rk8p);
  EXPECT_EQ(image.GetPalette(3).r, 30);
}

// Grey levels v * 257 turn as the bytes v do, every sample at its full depth: the same
// levels where nothing is blended; where neighbours are, the bytes are rounded after each
// of the three shears, whose weights reach up to half a pixel beyond the two they blend, so
// that they may stray by two and a half levels.
TEST(ShearRotate, TurnsSixteenBitGreyAsItsBytesAtFullDepth) {
  for (const double angle : {90.0, 25.0, -140.0}) {
    for (const bool antiAlias : {false, true}) {
      SCOPED_TRACE(std::to_string(angle) + (antiAlias ? " blended" : ""));
      TRKBitmap deep, bytes;
      Tagged(deep, 30, 20, rk16g);
      Tagged(bytes, 30, 20, rk8g);
      _RotateEx16(&deep, angle, antiAlias, 0x8080, {}, nullptr);
      _RotateEx8(&bytes, angle, antiAlias, 0x80, {}, nullptr);
      ASSERT_EQ(deep.PixelFormat, rk16g);
      ASSERT_EQ(deep.Width, bytes.Width);
      ASSERT_EQ(deep.Height, bytes.Height);
      int worst = 0;
      for (int y = 0; y < deep.Height; ++y)
        for (int x = 0; x < deep.Width; ++x)
          worst = std::max(worst, std::abs(deep.GetPixels_rk16g(x, y) - 257 * bytes.GetPixels_rk8(x, y)));
      EXPECT_LE(worst, antiAlias ? 257 * 5 / 2 : 0);
    }
  }
}

TEST(NearestRotate, OneBitBy45GrowsToElevenSquare) {
  // b = -45 degrees: c = 0.7071, sn = -0.7071, Trunc(5.6568 + 5.6568) = 11.
  TRKBitmap image;
  Make(image, 8, 8, rk1g);
  image.Fill(1);
  TProgressRec progress;
  std::vector<int> reports;
  progress.OnProgress = [&](TObject*, std::int32_t p) { reports.push_back(p); };
  _rotate1bitEx(&image, 45, 0, progress);
  EXPECT_EQ(image.Width, 11);
  EXPECT_EQ(image.Height, 11);
  EXPECT_EQ(image.PixelFormat, rk1g);
  EXPECT_TRUE(image.GetPixels_rk1g(5, 5));
  EXPECT_FALSE(image.GetPixels_rk1g(0, 0));
  ASSERT_EQ(reports.size(), 11u);
  EXPECT_EQ(reports.back(), 90);  // Trunc(10 x 100 / 11)
}

TEST(NearestRotate, TurnsExactAnglesExactly) {
  TRKBitmap image, source, expected;
  Tagged(image, 9, 5, rk8g);
  Tagged(source, 9, 5, rk8g);
  RotateHalfTurn(&source, &expected);
  _rotate8bit(&image, -180, 0);
  EXPECT_TRUE(SameImage(image, expected));
}

// Near a quarter turn a one-pixel-thin raster would be cut to no columns.
TEST(NearestRotate, NeverLosesTheLastPixel) {
  TRKBitmap image;
  Make(image, 1, 1, rk8g);
  image.SetPixels_rk8(0, 0, 77);
  _rotate8bit(&image, 89.99, 0);
  ASSERT_EQ(image.Width, 1);
  ASSERT_EQ(image.Height, 1);
}

// At angle 0 the padded canvas is one pixel narrower than the padded image, so every
// output pixel samples halfway between two source pixels: x + 0.5.
TEST(QualityRotate, BicubicRingingBelowZeroIsBlack) {
  TRKBitmap image;
  Make(image, 20, 9, rk24RGB);
  image.Fill(0);
  image.FillRect(0, 0, 9, 8, 0xFFFFFF);
  _RKQRotate(&image, 0, 0, rkrBicubic, {}, nullptr);
  ASSERT_EQ(image.Width, 19);
  ASSERT_EQ(image.Height, 8);
  // At 8.5 the taps 7 .. 10 sum 255 x 1.125 (limited), at 9.5 255 x 0.5, at 10.5 the white
  // tap 9 weighs -0.125: -31 is black, not 31.
  const int y = 4;
  EXPECT_EQ(image.GetPixels_rk24RGB(8, y).g, 255);
  EXPECT_EQ(image.GetPixels_rk24RGB(9, y).g, 127);
  EXPECT_EQ(image.GetPixels_rk24RGB(10, y).g, 0);
  EXPECT_EQ(image.GetPixels_rk24RGB(11, y).g, 0);
}

TEST(QualityRotate, BilinearTruncatesTheMean) {
  TRKBitmap image;
  FillGrey(image, {{10, 21, 40}, {10, 21, 40}, {10, 21, 40}});
  _RKQRotate(&image, 0, 0, rkrBilinear, {}, nullptr);
  ASSERT_EQ(image.Width, 2);
  EXPECT_EQ(ReadGrey(image)[0], (std::vector<int>{15, 30}));
}

TEST(QualityRotate, NeverReturnsLessThanOnePixel) {
  TRKBitmap image;
  FillGrey(image, {{200}});
  _RKQRotate(&image, 5, 0, rkrBicubic, {}, nullptr);
  EXPECT_EQ(image.Width, 1);
  EXPECT_EQ(image.Height, 1);
  EXPECT_EQ(image.PixelFormat, rk24RGB);
}

TEST(QualityRotate, FastModeAndOtherFormatsChangeNothing) {
  TRKBitmap image, grey;
  Tagged(image, 9, 5, rk24RGB);
  _RKQRotate(&image, 12.5, 0, rkrFast, {}, nullptr);
  EXPECT_EQ(image.Width, 9);
  Tagged(grey, 9, 5, rk8g);
  _RKQRotate(&grey, 12.5, 0, rkrBilinear, {}, nullptr);
  EXPECT_EQ(grey.Width, 9);
  _RKQRotate8(&grey, 12.5, 0, rkrBilinear);
  EXPECT_GT(grey.Width, 9);
}

// Rasters on file storage hand out one row at a time; every rotation reaches them so.
class RotateOnFileTest : public model_test::TempFolderTest {};

TEST_F(RotateOnFileTest, GivesWhatMemoryRastersGive) {
  using Turn = void (*)(TRKBitmap*);
  const std::pair<TRKPixelFormat, Turn> turns[] = {
      {rk24RGB, [](TRKBitmap* b) { _RotateEx(b, 30, true, TRGB{1, 2, 3}, {}, nullptr); }},
      {rk24RGB, [](TRKBitmap* b) { _RotateEx(b, -100, false, TRGB{}, {}, nullptr); }},
      {rk24RGB, [](TRKBitmap* b) { _RKQRotate(b, 12.5, 0, rkrBicubic, {}, nullptr); }},
      {rk8g, [](TRKBitmap* b) { _rotate8bit(b, 20, 9); }},
      {rk1g, [](TRKBitmap* b) { _RotateEx(b, 33, false, TRGB{255, 255, 255}, {}, nullptr); }},
      {rk8p, [](TRKBitmap* b) { _FlipEx(b, fdHorizontal); }},
  };
  for (const auto& [format, turn] : turns) {
    TRKBitmap inMemory, onFile, pattern;
    Tagged(pattern, 19, 11, format);
    inMemory.Assign(&pattern);
    model_test::Place(onFile, model_test::Storage::File);
    onFile.Allocate(19, 11, format);
    pattern.CopyRectTo(&onFile, 0, 0, 0, 0, 19, 11);
    turn(&inMemory);
    turn(&onFile);
    EXPECT_TRUE(SameImage(inMemory, onFile)) << format;
  }
}

}  // namespace
