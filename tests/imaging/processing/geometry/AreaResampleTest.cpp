/*
 * Checks the area resampler on copying at scale one, bicubic output range, refusal of one-bit
 * sources and progress steps. Each case sizes the destination first, since its dimensions set the
 * scale, then calls _RKQResample and looks at the pixels or the reported steps.
 */
#include "imaging/processing/geometry/AreaResample.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ResampleTestRasters.h"
#include "tests/support/RasterStorage.h"

using namespace resample_test;

namespace {

// The pixels' bytes, row padding left out.
std::vector<std::uint8_t> PixelBytes(TRKBitmap& b) {
  std::vector<std::uint8_t> bytes;
  // Three bytes a pixel are taken, so this suits 24-bit rasters only; padding could differ even
  // where the pixels agree.
  for (int y = 0; y < b.Height; ++y) bytes.insert(bytes.end(), b.GetScanLine(y), b.GetScanLine(y) + 3 * b.Width);
  return bytes;
}

TEST(AreaResample, ScaleOneCopiesEveryPixelInBothModes) {
  for (const int mode : {0, kAreaBicubic}) {
    TRKBitmap source, dest;
    Make(source, 13, 7, rk24RGB);
    model_test::Pattern(source, 5);
    Make(dest, 13, 7, rk24RGB);
    _RKQResample(&source, &dest, mode, {}, nullptr);
    EXPECT_EQ(PixelBytes(dest), PixelBytes(source)) << mode;
  }
}

TEST(AreaResample, BicubicOvershootStaysInsideTheByteRange) {
  Grey edge(6, std::vector<int>(8, 0));
  for (int y = 0; y < 6; ++y)
    for (int x = 4; x < 8; ++x) edge[y][x] = 255;
  for (const Grey& source : {edge, Grey(6, std::vector<int>(8, 255))}) {
    TRKBitmap from, dest;
    FillGrey(from, source);
    Make(dest, 29, 17, rk24RGB);
    _RKQResample(&from, &dest, kAreaBicubic, {}, nullptr);
    // A wrapped undershoot would show as a light pixel left of a darker one.
    for (const auto& row : ReadGrey(dest)) EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
  }
}

TEST(AreaResample, OneBitSourcesAreRefused) {
  TRKBitmap source, dest;
  FillBits(source, {"#.#.", ".#.#"});
  Make(dest, 2, 1, rk24RGB);
  // The fill marks the destination, so a refusal shows as untouched 9s.
  dest.Fill(0x090909);
  _RKQResample(&source, &dest, 0, {}, nullptr);
  EXPECT_EQ(ReadGrey(dest), (Grey{{9, 9}}));
}

TEST(AreaResample, ProgressCountsDestinationRows) {
  TRKBitmap source, dest;
  FillGrey(source, {{0, 1}, {2, 3}, {4, 5}});
  Make(dest, 5, 3, rk24RGB);
  std::vector<int> seen;
  _RKQResample(&source, &dest, 0, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  // Three rows at 100 / 3 each, cut to whole numbers: 33.3, 66.7, 100. The five columns add no
  // steps.
  EXPECT_EQ(seen, (std::vector<int>{33, 66, 100}));
}

}  // namespace
