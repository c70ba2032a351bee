// The frequency-domain image: the square and its placement, tiny sides, the zone filters,
// copies, refusals and coordinates outside the square. numpy checks the values themselves
// (check_fft_numpy.py).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/fft/Fft.h"
#include "imaging/processing/fft/FtImage.h"
#include "platform/rtl/core/SysUtils.h"

namespace {

// Pixel (x, y) holds red x * 7, green y * 11, blue x + y, all mod 256.
void Pattern(TRKBitmap& image, std::int32_t w, std::int32_t h) {
  image.Location = rkMemory;
  image.Allocate(w, h, rk24RGB);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      image.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(y * 11),
                                         static_cast<std::uint8_t>(x * 7)});
}

// Looks at the grey plane alone, so the image must have been built as rkitGrayscale; an RGB build
// has null grey pointers, which the loop would dereference. A coefficient counts as gone only when
// both parts are exactly 0, which is what the zone filters leave.
std::int32_t NonZeroCoefficients(TRKFtImage& ft) {
  std::int32_t n = 0;
  for (std::int32_t y = 0; y < ft.ImageSize; ++y)
    for (std::int32_t x = 0; x < ft.ImageSize; ++x) {
      const TRKComplexRefs c = ft.GetComplexImage(x, y);
      // The || yields 0 or 1, so a coefficient with both parts non-zero still adds just 1.
      n += *c.GrayReal != 0 || *c.GrayImaginary != 0;
    }
  return n;
}

// Compares the transform with the defining sum over all inputs, worked in double. The row holds n
// reals followed by n imaginaries, so element i has its imaginary part at n + i.
TEST(Fft, RowAgainstTheDefinition) {
  for (const std::int32_t n : {1, 2, 4, 8, 32}) {
    std::vector<float> row(2 * static_cast<std::size_t>(n));
    // The comma joins two assignments into the loop body. Reals run from -5 to 5 and imaginaries
    // from 0 to 2; i = 1 gives 37 % 11 - 5 = -1 and 1.
    for (std::int32_t i = 0; i < n; ++i) row[static_cast<std::size_t>(i)] = static_cast<float>((i * 37) % 11) - 5, row[static_cast<std::size_t>(n + i)] = static_cast<float>(i % 3);
    // Transform overwrites the row, so a copy is kept for the sum below and for the round trip at
    // the end.
    const std::vector<float> input = row;
    TRKFft(n).Transform(row.data(), -1);
    for (std::int32_t k = 0; k < n; ++k) {
      double re = 0, im = 0;
      for (std::int32_t j = 0; j < n; ++j) {
        // The product starts with a double, so k * j / n is not cut to an integer. The minus sign
        // matches direction -1.
        const double a = -2 * M_PI * k * j / n;
        const double xr = input[static_cast<std::size_t>(j)], xi = input[static_cast<std::size_t>(n + j)];
        // This is the complex product (xr + i xi)(cos a + i sin a), split into its two parts.
        re += xr * std::cos(a) - xi * std::sin(a), im += xr * std::sin(a) + xi * std::cos(a);
      }
      // The forward direction already carries the factor 1 / sqrt(n).
      EXPECT_NEAR(row[static_cast<std::size_t>(k)], re / std::sqrt(n), 1e-4) << n << " " << k;
      EXPECT_NEAR(row[static_cast<std::size_t>(n + k)], im / std::sqrt(n), 1e-4) << n << " " << k;
    }
    // With 1 / sqrt(n) applied in both directions the way back returns the input itself; a
    // transform scaled in neither would return it n times too large.
    TRKFft(n).Transform(row.data(), 1);
    for (std::size_t i = 0; i < row.size(); ++i) EXPECT_NEAR(row[i], input[i], 1e-4) << n;
  }
}

TEST(Fft, LengthsOtherThanPowersOfTwoAreRefused) {
  // Covers a negative and a zero length, odd lengths up to the largest integer, and even ones such
  // as 12 and 1000 that halving alone would not refuse at once.
  for (const std::int32_t n : {-1, 0, 3, 12, 1000, INT32_MAX})
    EXPECT_THROW(TRKFft{n}, Exception) << n;
  EXPECT_EQ(TRKFft(1 << 10).Length(), 1 << 10);
}

// The longer side, 100, rounds up to the power of two 128. The margins are split evenly: (128 -
// 100) / 2 = 14 across and (128 - 60) / 2 = 34 down.
TEST(FtImage, SquareHoldsTheImageAtItsCentre) {
  TRKBitmap image, back;
  Pattern(image, 100, 60);
  TRKFtImage ft;
  ft.BuildFT(&image, rkitRGB);
  EXPECT_EQ(ft.ImageSize, 128);
  EXPECT_EQ(ft.OffsetX, 14);
  EXPECT_EQ(ft.OffsetY, 34);
  // The way back cuts the margins off again, so the result has the source's 100 x 60 and not 128 x
  // 128.
  ft.BuildBitmap(&back);
  EXPECT_EQ(back.Width, 100);
  EXPECT_EQ(back.Height, 60);
  EXPECT_EQ(back.PixelFormat, rk24RGB);
}

// Side 1 is the identity; side 2 transforms exactly (its cosine is computed, not shifted).
TEST(FtImage, TinySides) {
  TRKBitmap one;
  one.Allocate(1, 1, rk24RGB);
  one.SetPixels_rk24RGB(0, 0, TRGB{0, 0, 200});
  // The same object is built twice here, so the second BuildFT must replace the side-1 square with
  // one of side 2.
  TRKFtImage ft;
  ft.BuildFT(&one, rkitGrayscale);
  ASSERT_EQ(ft.ImageSize, 1);
  // Red 200 alone reads as 1.0, since the plane is scaled to 1 before the transform.
  EXPECT_FLOAT_EQ(*ft.GetComplexImage(0, 0).GrayReal, 1.0f);

  TRKBitmap two;
  two.Allocate(2, 2, rk24RGB);
  const std::uint8_t v[2][2] = {{100, 0}, {0, 0}};
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 2; ++x) two.SetPixels_rk24RGB(x, y, TRGB{v[y][x], v[y][x], v[y][x]});
  ft.BuildFT(&two, rkitGrayscale);
  ASSERT_EQ(ft.ImageSize, 2);
  // One bright corner: every coefficient has magnitude 1 / 2 (unitary, scaled to 1).
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 2; ++x) {
      const TRKComplexRefs c = ft.GetComplexImage(x, y);
      // The magnitude is compared because the sign differs from one coefficient to another. The
      // corner counts as 1 after scaling, and two passes of 1 / sqrt(2) make it 1 / 2.
      EXPECT_NEAR(std::hypot(*c.GrayReal, *c.GrayImaginary), 0.5, 1e-6) << x << "," << y;
    }
  TRKBitmap back;
  ft.BuildBitmap(&back);
  // The bright corner went in as 100 and comes back as 255: the picture returns stretched to the
  // full range, not at its old level.
  EXPECT_EQ(back.GetPixels_rk24RGB(0, 0).r, 255);
  EXPECT_EQ(back.GetPixels_rk24RGB(1, 1).r, 0);
}

TEST(FtImage, EmptyImagesGiveEmptyResults) {
  TRKBitmap empty;
  // One pixel wide and no rows: the square still gets side 1 from the width, while the picture
  // built back keeps height 0.
  empty.Allocate(1, 0, rk24RGB);
  TRKFtImage ft, copy;
  ft.BuildFT(&empty, rkitGrayscale);
  EXPECT_EQ(ft.ImageSize, 1);
  TRKBitmap back;
  ft.BuildBitmap(&back);
  EXPECT_EQ(back.Height, 0);
  // This image was never built. Copying it must work, and asking for a coefficient must give null
  // pointers, since there is no square to cut the coordinates to.
  TRKFtImage blank;
  copy.Assign(blank);
  EXPECT_EQ(copy.ImageSize, 0);
  EXPECT_EQ(copy.GetComplexImage(0, 0).GrayReal, nullptr);
  copy.GetFTImage(&back);
  EXPECT_EQ(back.Width, 0);
}

// Runs each filter on a fresh copy of one 16 x 16 transform and counts the coefficients that
// survive, so no case sees what an earlier one cleared.
TEST(FtImage, ZoneFilters) {
  TRKBitmap image;
  Pattern(image, 16, 16);
  TRKFtImage ft;
  ft.BuildFT(&image, rkitGrayscale);
  const std::int32_t all = NonZeroCoefficients(ft);
  // Of 256 coefficients more than 200 must be non-zero; with a nearly empty transform the cases
  // that expect 0 or 1 would prove little.
  ASSERT_GT(all, 200);
  struct Case {
    const char* name;
    // A plain function pointer suffices because the lambdas capture nothing; a case that needs a
    // local variable would not convert.
    void (*filter)(TRKFtImage&);
    std::int32_t expected;  // non-zero coefficients left; -1: all but the centre
  } cases[] = {
      {"HiPass 0 takes the centre", [](TRKFtImage& f) { f.HiPass(0); }, -1},
      {"LoPass 0 keeps the centre", [](TRKFtImage& f) { f.LoPass(0); }, 1},
      {"HiPass N takes everything", [](TRKFtImage& f) { f.HiPass(16); }, 0},
      {"ClearZone of the whole square", [](TRKFtImage& f) { f.ClearZone(0, 0, 15, 15); }, 0},
      {"ClearZone reversed does nothing", [](TRKFtImage& f) { f.ClearZone(5, 0, 4, 15); }, all},
      {"ClearZone far outside is cut to the square", [](TRKFtImage& f) { f.ClearZone(-100, -100, 100000, 100000); }, 0},
  };
  for (const Case& c : cases) {
    TRKFtImage copy;
    copy.Assign(ft);
    c.filter(copy);
    EXPECT_EQ(NonZeroCoefficients(copy), c.expected < 0 ? all - 1 : c.expected) << c.name;
    // Checked after each filter, this shows that Assign copies the planes: with shared ones,
    // clearing the copy would clear the source as well.
    EXPECT_EQ(NonZeroCoefficients(ft), all) << c.name << ": the source changed";
  }
  TRKFtImage centre;
  centre.Assign(ft);
  centre.HiPass(0);
  // For side 16 the zero frequency lies at (8, 8), the middle of the square, not at the corner.
  const TRKComplexRefs c = centre.GetComplexImage(8, 8);
  EXPECT_EQ(*c.GrayReal, 0.0f);
}

TEST(FtImage, CoordinatesOutsideTheSquareAreCut) {
  TRKBitmap image;
  Pattern(image, 8, 8);
  TRKFtImage ft;
  ft.BuildFT(&image, rkitRGB);
  // Comparing pointers shows that (-5, 1000) lands on the very cell (0, 7) of the side-8 square,
  // not merely on an equal value.
  EXPECT_EQ(ft.GetComplexImage(-5, 1000).RedReal, ft.GetComplexImage(0, 7).RedReal);
  EXPECT_EQ(ft.GetComplexImage(3, 3).GrayReal, nullptr);
  EXPECT_NE(ft.GetComplexImage(3, 3).BlueImaginary, nullptr);
}

// Refusal is silent: BuildFT does not throw but leaves side 0 and an unknown type, so callers have
// to look at ImageSize. One source is a pixel too wide, the other has the wrong pixel format.
TEST(FtImage, RefusedSources) {
  TRKBitmap wide;
  wide.Allocate(kMaxFtImageSize + 1, 1, rk24RGB);
  TRKFtImage ft;
  ft.BuildFT(&wide, rkitGrayscale);
  EXPECT_EQ(ft.ImageSize, 0);
  EXPECT_EQ(ft.ImageType, rkitUnknown);
  TRKBitmap grey;
  grey.Allocate(8, 8, rk8g);
  ft.BuildFT(&grey, rkitGrayscale);
  EXPECT_EQ(ft.ImageSize, 0);
}

TEST(FtImage, UnknownTypeBuildsNoPlane) {
  TRKBitmap image, back;
  Pattern(image, 8, 8);
  TRKFtImage ft;
  // The size is taken over although no plane exists, so BuildBitmap must cope with null planes and
  // still give a picture 8 wide.
  ft.BuildFT(&image, rkitUnknown);
  EXPECT_EQ(ft.GetComplexImage(0, 0).GrayReal, nullptr);
  EXPECT_EQ(ft.GetComplexImage(0, 0).RedReal, nullptr);
  ft.BuildBitmap(&back);
  EXPECT_EQ(back.Width, 8);
}

TEST(FtImage, ProgressCoversThePlanes) {
  TRKBitmap image;
  Pattern(image, 4, 4);
  TRKFtImage ft;
  std::vector<std::int32_t> seen;
  ft.OnProgress = [&](TObject*, std::int32_t p) { seen.push_back(p); };
  ft.BuildFT(&image, rkitRGB);
  // Three planes of side 4 make 12 steps, and step i reports i * 100 / 12 cut down: step 5 gives
  // 41. Reports come before the work is complete, so 100 does not appear.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 8, 16, 25, 33, 41, 50, 58, 66, 75, 83, 91}));
}

}  // namespace
