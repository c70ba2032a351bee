// The colour quantiser's choice of way and its palettes.

#include <gtest/gtest.h>

#include <vector>

#include "imaging/model/color/ColorReduction.h"

#include "imaging/model/color/MedianCut.h"
#include "imaging/model/color/NeuralQuantizer.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"
#include "tests/imaging/model/color/QuantizerFixtures.h"

namespace {

using quantizer_test::Photograph;
using quantizer_test::RasterOf;

// Marks entries that the quantiser did not write. It is neither a grey of the ramp nor a multiple
// of eight as median cut gives, so it cannot pass for either.
const TRGB kUntouched{1, 2, 3};

// The size of the map is also the upper limit for the colour count: a map of 16 refuses a count of
// 17.
std::vector<TRGB> Palette(std::size_t n) { return std::vector<TRGB>(n, kUntouched); }

TEST(Quantizer, FewColoursGiveThemInOrderOfFirstAppearance) {
  const std::vector<TRGB> colors = {{10, 20, 30}, {0, 0, 0}, {255, 255, 255}, {9, 9, 200}, {50, 60, 70}};
  // Row 0 shows colours 0, 1, 0, 2; row 1 shows 3, 4, 4, 1.
  TRKBitmap b;
  RasterOf(b, 4, {colors[0], colors[1], colors[0], colors[2], colors[3], colors[4], colors[4], colors[1]});
  auto map = Palette(16);
  TRKQuantizer q(b, map, 16);
  // Five distinct colours fit in 16 entries, so they are taken as they are, without any reduction.
  EXPECT_TRUE(q.ExactColors());
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(EqualRGB(map[i], colors[i])) << i;
    EXPECT_EQ(q.GetRGBIndex(colors[i]), i);
  }
  for (int i = 5; i < 16; ++i) EXPECT_TRUE(EqualRGB(map[i], kUntouched)) << i;
  // With an exact palette a colour that the image does not hold gets -1, not the nearest entry.
  EXPECT_EQ(q.GetRGBIndex(TRGB{1, 1, 1}), -1);
}

TEST(Quantizer, OneColourFillsOneEntry) {
  TRKBitmap b;
  RasterOf(b, 2, {{5, 6, 7}, {5, 6, 7}});
  auto map = Palette(2);
  TRKQuantizer q(b, map, 2);
  EXPECT_TRUE(EqualRGB(map[0], TRGB{5, 6, 7}));
  EXPECT_TRUE(EqualRGB(map[1], kUntouched));
}

TEST(Quantizer, GreyImagesAtTwoHundredFiftySixColoursGetTheRamp) {
  TRKBitmap b;
  std::vector<TRGB> pixels;
  // A hundred distinct greys, 0, 2, 4 up to 198.
  for (int i = 0; i < 100; ++i) pixels.push_back(TRGB{std::uint8_t(i * 2), std::uint8_t(i * 2), std::uint8_t(i * 2)});
  RasterOf(b, 10, pixels);
  auto map = Palette(256);
  TRKQuantizer q(b, map, 256);
  EXPECT_TRUE(q.Grey());
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(EqualRGB(map[i], TRGB{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)}));
  // On the ramp the index is one channel of the colour, here the 30, and not a mean, which would
  // be 20.
  EXPECT_EQ(q.GetRGBIndex(CreateRGB(30, 20, 10)), 30);

  // One entry fewer and the ramp no longer applies. The greys are then numbered by first
  // appearance, so 198, the hundredth, has index 99.
  auto map255 = Palette(255);
  TRKQuantizer exact(b, map255, 255);
  EXPECT_FALSE(exact.Grey());
  EXPECT_TRUE(exact.ExactColors());
  EXPECT_EQ(exact.GetRGBIndex(TRGB{198, 198, 198}), 99);
}

TEST(Quantizer, PhotographsBelowOneHundredTwentyEightColoursTakeMedianCut) {
  TRKBitmap b;
  Photograph(b, 96, 64);
  // A pure white pixel tests the top of the range, where 255 falls to the grid value 31 * 8 = 248.
  b.SetPixels_rk24RGB(0, 0, TRGB{255, 255, 255});
  auto map = Palette(64);
  TRKQuantizer q(b, map, 64);
  EXPECT_FALSE(q.ExactColors());
  EXPECT_EQ(q.Method(), kMedianCutMethod);
  for (const TRGB& c : map)
    for (std::uint8_t v : {c.b, c.g, c.r}) {
      // Median cut works on a grid of 5 bits per channel, so its values are multiples of eight. An
      // entry left at kUntouched would fail here, so this also shows that all 64 were filled.
      EXPECT_EQ(v % 8, 0);
      EXPECT_LE(v, 248);
    }
  TRGB white = map[q.GetRGBIndex(TRGB{255, 255, 255})];
  EXPECT_TRUE(white.r <= 248 && white.g <= 248 && white.b <= 248);
}

TEST(Quantizer, PhotographsFromOneHundredTwentyEightColoursTakeTheNetwork) {
  // 128 is the first count that goes to the network. At 256 the colours of the photograph also
  // keep it from the grey ramp.
  for (int ncol : {128, 256}) {
    TRKBitmap b;
    Photograph(b, 96, 64);
    auto map = Palette(ncol);
    TRKQuantizer q(b, map, ncol);
    EXPECT_EQ(q.Method(), kNeuralMethod);
    EXPECT_FALSE(q.ExactColors());
    EXPECT_FALSE(q.Grey());
  }
}

TEST(Quantizer, MedianCutStopsWhenNoBoxCanBeSplit) {
  // 100 colours in three cells of the 5-bit grid.
  std::vector<TRGB> pixels;
  // The first two channels repeat after 64 steps, but 64 is not a multiple of 3, so the repeat
  // lands in another case. All 100 colours are thus distinct, too many for an exact palette of 64.
  for (int i = 0; i < 100; ++i) {
    auto v = static_cast<std::uint8_t>(i % 8);
    switch (i % 3) {
      case 0: pixels.push_back(TRGB{v, std::uint8_t(i / 8 % 8), 0}); break;
      case 1: pixels.push_back(TRGB{std::uint8_t(64 + v), std::uint8_t(i / 8 % 8), 128}); break;
      default: pixels.push_back(TRGB{std::uint8_t(200 + v), std::uint8_t(i / 8 % 8), 248}); break;
    }
  }
  TRKBitmap b;
  RasterOf(b, 10, pixels);
  auto map = Palette(64);
  TRKQuantizer q(b, map, 64);
  ASSERT_EQ(q.Method(), kMedianCutMethod);
  // Three occupied cells allow three boxes at most, so the other 61 entries stay as they were.
  for (int i = 3; i < 64; ++i) EXPECT_TRUE(EqualRGB(map[i], kUntouched)) << i;
  // Box means on the grid: the cells' own corners.
  EXPECT_TRUE(EqualRGB(map[q.GetRGBIndex(pixels[0])], TRGB{0, 0, 0}));
  // Pixel 1 is 65, 0, 128 and falls to the corner 64, 0, 128. The entry is found through
  // GetRGBIndex, so the test does not depend on the order of the boxes.
  EXPECT_TRUE(EqualRGB(map[q.GetRGBIndex(pixels[1])], TRGB{64, 0, 128}));
  EXPECT_TRUE(EqualRGB(map[q.GetRGBIndex(pixels[2])], TRGB{200, 0, 248}));
}

struct FactorCase {
  std::int32_t quality;
  // 64 bits wide, because the largest case, 4000000000, does not fit in 32.
  std::int64_t pixels;
  std::int32_t factor;
};

// With quality -1 the factor follows the pixel count: 1 at 1999, 2 at 2000, 29 at 315076, and 30
// from 315077 on, still 30 at four thousand million. A quality from 0 to 100 sets it instead: 30
// at 0, 15 at 50 and 1 at 100.
TEST(NeuralQuantizer, SamplingFactor) {
  const FactorCase cases[] = {
      {-1, 1999, 1},  {-1, 2000, 2},        {-1, 10000, 3},  {-1, 150000, 15}, {-1, 315076, 29},
      {-1, 315077, 30}, {-1, 4000000000, 30}, {50, 100, 15}, {100, 100, 1},    {0, 100, 30},
  };
  for (const auto& c : cases) EXPECT_EQ(NeuralSampleFactor(c.quality, c.pixels), c.factor) << c.quality << " " << c.pixels;
}

TEST(Quantizer, RejectsWhatItCannotQuantise) {
  TRKBitmap grey;
  grey.Allocate(2, 2, rk8g);
  auto map = Palette(16);
  EXPECT_THROW(TRKQuantizer(grey, map, 16), Exception);
  TRKBitmap b;
  Photograph(b, 8, 8);
  // The raster is valid from here on, so each refusal comes from the one argument out of range: no
  // colours, more colours than the map of 16 holds, and a quality on either side of the range.
  EXPECT_THROW(TRKQuantizer(b, map, 0), Exception);
  EXPECT_THROW(TRKQuantizer(b, map, 17), Exception);
  EXPECT_THROW(TRKQuantizer(b, map, 16, 101), Exception);
  EXPECT_THROW(TRKQuantizer(b, map, 16, -2), Exception);
}

TEST(Quantizer, AnEmptyColourMapIsToldAsSuch) {
  TRKBitmap b;
  Photograph(b, 8, 8);
  auto none = Palette(0);
  try {
    // A count of 1 is positive but also more than the empty map holds. The message checked below
    // shows that the empty map is what gets reported.
    TRKQuantizer(b, none, 1);
    ADD_FAILURE() << "an empty colour map was taken";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "The colour quantiser needs a colour map of at least one entry");
  }
}

// Arguments that both the quantiser and the network refuse before reading a pixel.
struct BadArguments {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  TRKPixelFormat format;
  std::int32_t ncol;
  // Kept apart from ncol so that a case can ask for more colours than the map has, such as 256
  // with 4 entries.
  std::size_t paletteSize;
  std::int32_t quality;
};

class QuantizerArgumentsRefused : public ::testing::TestWithParam<BadArguments> {};

TEST_P(QuantizerArgumentsRefused, ByTheQuantizerAndTheNetwork) {
  const BadArguments& a = GetParam();
  TRKBitmap b;
  if (a.format == rk24RGB) {
    Photograph(b, 64, 64);
  } else {
    // The pixels are left unset here, since the refusal must come from the format alone.
    b.Allocate(64, 64, a.format);
  }
  auto map = Palette(a.paletteSize);
  EXPECT_THROW(TRKQuantizer(b, map, a.ncol, a.quality), Exception);
  // The network takes the quality before the colour count, the quantiser the other way round. Both
  // are integers, so a swap would compile unnoticed.
  EXPECT_THROW(TNeuralQuantizer(b, map, a.quality, a.ncol), Exception);
}

// Each case has one argument out of range and the others valid, so a refusal can be traced to that
// argument.
INSTANTIATE_TEST_SUITE_P(
    Arguments, QuantizerArgumentsRefused,
    ::testing::Values(BadArguments{"EightBitGrey", rk8g, 256, 256, kAutomaticQuality},
                      BadArguments{"NoColours", rk24RGB, 0, 256, kAutomaticQuality},
                      BadArguments{"NegativeColours", rk24RGB, -5, 256, kAutomaticQuality},
                      BadArguments{"MoreColoursThanThePalette", rk24RGB, 256, 4, kAutomaticQuality},
                      BadArguments{"QualityGivingFactorZero", rk24RGB, 256, 256, 104},
                      BadArguments{"QualityJustAboveRange", rk24RGB, 256, 256, 101},
                      BadArguments{"QualityFarAboveRange", rk24RGB, 256, 256, 1000},
                      BadArguments{"QualityBelowAutomatic", rk24RGB, 256, 256, -2}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return info.param.name; });

TEST(MedianCut, RefusesRastersOfOtherThanThreeBytesPerPixel) {
  TRKBitmap grey;
  grey.Location = rkMemory;
  grey.Allocate(100, 100, rk8g);
  auto map = Palette(16);
  EXPECT_THROW(CreateMedianCutQuantizer(grey, map, 16), Exception);
}

// A photograph of tens of thousands of distinct colours, so that many share a slot of the
// quantiser's memory of answers, in more rows than one thread maps, in memory (mapped on
// several threads) and in a file (mapped on one): every pixel gets exactly the network's
// own search of its colour.
class MappedPhotograph : public ::testing::TestWithParam<TRKLocation> {
 protected:
  static constexpr std::int32_t kWidth = 384;
  static constexpr std::int32_t kHeight = 256;

  // Builds the reference once per test: the network fills palette_, and its answer for every pixel
  // goes into searched_, because the network itself is gone when SetUp returns.
  void SetUp() override {
    Photograph(original_, kWidth, kHeight);
    TNeuralQuantizer network(original_, palette_, kAutomaticQuality, 256);
    searched_.resize(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) {
        TRGB c = original_.GetPixels_rk24RGB(x, y);
        searched_[static_cast<std::size_t>(y) * kWidth + x] = network.Search(c.b, c.g, c.r);
      }
  }

  void CopyOriginalTo(TRKBitmap& b) {
    b.Location = GetParam();
    if (GetParam() == rkFile) b.MemoryThreshold = 0;  // else a raster this small stays in memory
    b.Allocate(kWidth, kHeight, rk24RGB);
    // Allocate can settle on another place than the one asked for, so this makes sure that the
    // file case really runs on a file.
    ASSERT_EQ(b.Location, GetParam());
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) b.SetPixels_rk24RGB(x, y, original_.GetPixels_rk24RGB(x, y));
  }

  // Row by row, with the same index as SetUp uses to store the answers.
  std::int32_t Searched(std::int32_t x, std::int32_t y) const {
    return searched_[static_cast<std::size_t>(y) * kWidth + x];
  }

  TRKBitmap original_;
  std::vector<TRGB> palette_ = std::vector<TRGB>(256);
  std::vector<std::int32_t> searched_;
};

TEST_P(MappedPhotograph, ToPaletteIndicesIsThePlainSearch) {
  TRKBitmap b;
  CopyOriginalTo(b);
  b.SetPixelFormat(rk8p);
  // Indices can be compared only if both palettes agree, so a difference here ends the test before
  // any pixel is looked at.
  for (std::int32_t i = 0; i < 256; ++i) ASSERT_TRUE(EqualRGB(b.GetPalette(i), palette_[i])) << i;
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) ASSERT_EQ(b.GetPixels_rk8(x, y), Searched(x, y)) << x << " " << y;
}

TEST_P(MappedPhotograph, ToPaletteColoursIsThePlainSearchWithProgressRowByRow) {
  TRKBitmap b;
  CopyOriginalTo(b);
  std::vector<std::int32_t> reports;
  TRKProgressEvent progress = [&](TObject*, std::int32_t percent) { reports.push_back(percent); };
  std::vector<TRGB> palette(256);
  // The raster stays 24-bit and its pixels are replaced by palette colours, so the check below
  // compares colours, not indices.
  _ConvertToEx(b, 256, palette.data(), progress, nullptr);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x)
      ASSERT_TRUE(EqualRGB(b.GetPixels_rk24RGB(x, y), palette_[Searched(x, y)])) << x << " " << y;
  ASSERT_EQ(reports.size(), std::size_t{kHeight});
  // Reports must come in row order, one per row, even when several threads map the rows. The half
  // row added to the height keeps the last one below 100: row 0 gives 0.39, cut to 0, and row 255
  // gives 99.8, cut to 99.
  for (std::int32_t y = 0; y < kHeight; ++y)
    EXPECT_EQ(reports[y], static_cast<std::int32_t>(100.0 / (kHeight + 0.5) * (y + 1))) << y;
}

INSTANTIATE_TEST_SUITE_P(Storage, MappedPhotograph, ::testing::Values(rkMemory, rkFile),
                         [](const ::testing::TestParamInfo<TRKLocation>& info) {
                           return info.param == rkMemory ? "Memory" : "File";
                         });

TEST(Quantizer, EmptyImageHasAnEmptyExactPalette) {
  TRKBitmap b;
  b.Allocate(0, 0, rk24RGB);
  auto map = Palette(4);
  // No pixels means no colours, which fit in any map, so the exact way is taken and nothing is
  // written.
  TRKQuantizer q(b, map, 4);
  EXPECT_TRUE(q.ExactColors());
  EXPECT_TRUE(EqualRGB(map[0], kUntouched));
}

}  // namespace
