#include "imaging/processing/filters/GaussianBlur.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

#include "tests/imaging/processing/filters/FilterTestRasters.h"
#include "tests/support/RasterStorage.h"

using filter_test::GreyRows;
using filter_test::MakeGrey;
using filter_test::ReadGrey;

TEST(GaussKernel, RadiusOneKeepsNineTapsSummingTo65535) {
  const TGaussKernel k = BuildGaussKernel(1);
  EXPECT_EQ(k.HalfWidth, 4);
  EXPECT_EQ(k.At(4), 9);
  EXPECT_EQ(k.At(-4), 9);
  EXPECT_EQ(k.At(5), 0);
  EXPECT_EQ(std::accumulate(k.Weights.begin(), k.Weights.end(), 0), 65535);
}

TEST(GaussKernel, WeightsStayNearOneForEveryRadius) {
  for (double r : {0.01, 0.5, 2.0, 10.0, 33.3, 1e6, std::numeric_limits<double>::infinity()}) {
    const TGaussKernel k = BuildGaussKernel(r);
    const std::int32_t sum = std::accumulate(k.Weights.begin(), k.Weights.end(), 0);
    EXPECT_LE(std::abs(sum - 65536), 101) << r;
    EXPECT_GE(k.HalfWidth, 1) << r;
    EXPECT_LE(k.HalfWidth, kGaussMaxTaps) << r;
  }
}

TEST(GaussianBlur, FlatPicturesStayFlat) {
  for (double r : {0.3, 1.0, 2.5, 10.0, 1e9}) {
    for (int v : {0, 1, 128, 254, 255}) {
      TRKBitmap b;
      MakeGrey(b, GreyRows(5, std::vector<int>(7, v)));
      _RKGBlur(&b, r, nullptr, nullptr);
      EXPECT_EQ(ReadGrey(b), GreyRows(5, std::vector<int>(7, v))) << r << " " << v;
    }
  }
}

TEST(GaussianBlur, SpreadsAPointByTheKernel) {
  TRKBitmap b;
  MakeGrey(b, {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, rk8g);
  b.SetPixels_rk8(5, 0, 255);
  _RKGBlur(&b, 1, nullptr, nullptr);
  // One row: the vertical pass sees each sample alone and keeps it.
  const TGaussKernel k = BuildGaussKernel(1);
  for (std::int32_t x = 0; x < 11; ++x) {
    const std::int32_t d = x - 5;
    const std::uint32_t expected = (32768u + 255u * static_cast<std::uint32_t>(std::abs(d) <= 4 ? k.At(d) : 0)) >> 16;
    EXPECT_EQ(b.GetPixels_rk8(x, 0), expected) << x;
  }
}

TEST(GaussianBlur, NothingForOtherRadiiAndFormats) {
  for (double r : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    TRKBitmap b;
    MakeGrey(b, {{0, 255, 0}});
    _RKGBlur(&b, r, nullptr, nullptr);
    EXPECT_EQ(ReadGrey(b), (GreyRows{{0, 255, 0}})) << r;
  }
  TRKBitmap one;
  MakeGrey(one, {{77}});
  _RKGBlur(&one, 5, nullptr, nullptr);
  EXPECT_EQ(ReadGrey(one), (GreyRows{{77}}));
  TRKBitmap bits;
  bits.Allocate(8, 1, rk1g);
  bits.GetScanLine(0)[0] = 0x18;
  _RKGBlur(&bits, 3, nullptr, nullptr);
  EXPECT_EQ(bits.GetScanLine(0)[0], 0x18);
}

TEST(GaussianBlur, ProgressRunsOverRowsThenColumns) {
  TRKBitmap b;
  filter_test::MakeNoise(b, 10, 10, 1);
  std::vector<std::int32_t> seen;
  _RKGBlur(&b, 2, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  std::vector<std::int32_t> expected;
  for (std::int32_t p = 0; p < 100; p += 5) expected.push_back(p);
  EXPECT_EQ(seen, expected);
}

TEST(GaussianBlur, RectangleNeitherReadsNorWritesOutside) {
  TRKBitmap b;
  MakeGrey(b, {{255, 255, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}}, rk8g);
  _RKGBlurRect8(&b, 1, 1, 2, 2, 3);
  EXPECT_EQ(ReadGrey(b), (GreyRows{{255, 255, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}}));
  b.SetPixels_rk8(1, 1, 200);
  _RKGBlurRect8(&b, 1, 1, 2, 1, 1);
  EXPECT_EQ(ReadGrey(b)[1], (std::vector<int>{255, 140, 60, 255}));
  EXPECT_EQ(ReadGrey(b)[2], (std::vector<int>{255, 0, 0, 255}));
}

TEST(GaussianBlur, SameBytesInEveryStorageAndOnThreads) {
  for (TRKPixelFormat format : {rk24RGB, rk8g}) {
    TRKBitmap memory, file;
    model_test::Place(memory, model_test::Storage::Memory);
    model_test::Place(file, model_test::Storage::File);
    filter_test::MakeNoise(memory, 403, 211, 9, format);
    filter_test::MakeNoise(file, 403, 211, 9, format);
    _RKGBlur(&memory, 4.5, nullptr, nullptr);
    _RKGBlur(&file, 4.5, nullptr, nullptr);
    EXPECT_EQ(filter_test::PixelBytes(memory), filter_test::PixelBytes(file));
  }
}
