// The edge map: where edges fall, the fixed white column and row, what is refused, thinning
// and progress.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/edges/EdgeDetect.h"

namespace {

// A dark square on a light ground.
void Square(TRKBitmap& image, std::int32_t size, std::int32_t from, std::int32_t to) {
  // The dark square is half open: from 20 to 40 covers columns and rows 20 to 39. Whatever the
  // image held before is replaced.
  image.Location = rkMemory;
  image.Allocate(size, size, rk24RGB);
  for (std::int32_t y = 0; y < size; ++y)
    for (std::int32_t x = 0; x < size; ++x) {
      const bool inside = x >= from && x < to && y >= from && y < to;
      image.SetPixels_rk24RGB(x, y, inside ? TRGB{30, 30, 30} : TRGB{220, 220, 220});
    }
}

// A set bit is white in the map, so an edge pixel is a cleared bit.
bool Black(TRKBitmap& map, std::int32_t x, std::int32_t y) { return !map.GetPixels_rk1g(x, y); }

std::int32_t CountBlack(TRKBitmap& map) {
  std::int32_t n = 0;
  for (std::int32_t y = 0; y < map.Height; ++y)
    for (std::int32_t x = 0; x < map.Width; ++x) n += Black(map, x, y);
  return n;
}

std::vector<std::uint8_t> Bits(TRKBitmap& map) {
  std::vector<std::uint8_t> out;
  for (std::int32_t y = 0; y < map.Height; ++y) {
    const std::uint8_t* row = map.GetScanLine(y);
    // Copies only the bytes that hold pixels, 7 for a width of 50, so row padding cannot make two
    // equal maps differ.
    out.insert(out.end(), row, row + (map.Width + 7) / 8);
  }
  return out;
}

// Defaults let a test vary one setting. Note that the detector takes the ratio before the
// smoothing, the reverse of the order here.
void Detect(TRKBitmap& source, TRKBitmap& dest, std::int32_t thin = 0, double smoothing = 0.9,
            std::int32_t window = 7, double ratio = 0.99) {
  TProgressRec quiet;
  _RKEdgeDetect_ShenCastan(&source, &dest, ratio, smoothing, window, thin, true, quiet);
}

TEST(EdgeDetect, EdgesFollowTheSquareOutline) {
  TRKBitmap image, map;
  Square(image, 60, 20, 40);
  Detect(image, map);
  ASSERT_EQ(map.PixelFormat, rk1g);
  ASSERT_EQ(map.Width, 60);
  ASSERT_EQ(map.Height, 60);
  std::int32_t near = 0, far = 0;
  for (std::int32_t y = 0; y < 60; ++y)
    for (std::int32_t x = 0; x < 60; ++x) {
      if (!Black(map, x, y)) continue;
      // The outline lies on columns and rows 20 and 39, with two pixels of slack. The further
      // limit of 17 to 42 matters because (20, 5) is on the line of an edge but far from the
      // square, and must count as far.
      const bool nearOutline = std::abs(x - 20) <= 2 || std::abs(x - 39) <= 2 || std::abs(y - 20) <= 2 || std::abs(y - 39) <= 2;
      (nearOutline && x >= 17 && x <= 42 && y >= 17 && y <= 42 ? near : far) += 1;
    }
  // The outline of a 20 x 20 square has 76 pixels, so more than 60 means that most of it was
  // found.
  EXPECT_GT(near, 60);
  EXPECT_EQ(far, 0);
}

TEST(EdgeDetect, FirstColumnAndLastRowStayWhite) {
  TRKBitmap image, map;
  // Called only to allocate the image; the loop below overwrites each pixel with a checkerboard of
  // 4-pixel blocks, whose edges run right up to the border.
  Square(image, 40, 0, 40);
  for (std::int32_t y = 0; y < 40; ++y)
    for (std::int32_t x = 0; x < 40; ++x)
      image.SetPixels_rk24RGB(x, y, (x / 4 + y / 4) % 2 ? TRGB{0, 0, 0} : TRGB{255, 255, 255});
  Detect(image, map);
  // Without some edges in the map, the white column and row would prove nothing.
  EXPECT_GT(CountBlack(map), 0);
  for (std::int32_t y = 0; y < 40; ++y) EXPECT_FALSE(Black(map, 0, y)) << y;
  for (std::int32_t x = 0; x < 40; ++x) EXPECT_FALSE(Black(map, x, 39)) << x;
}

TEST(EdgeDetect, SourceMayBeTheDestination) {
  TRKBitmap image, map;
  Square(image, 50, 10, 30);
  Detect(image, map);
  // The 24-bit source is replaced by its own 1-bit map, so the detector must finish reading the
  // pixels before it reshapes the destination.
  Detect(image, image);
  EXPECT_EQ(Bits(image), Bits(map));
}

TEST(EdgeDetect, ThinningKeepsLessOfEachChain) {
  TRKBitmap image, none, one, two;
  Square(image, 60, 15, 45);
  Detect(image, none, 0);
  Detect(image, one, 1);
  Detect(image, two, 2);
  // A value of 1 keeps each edge pixel, exactly like 0; thinning starts at 2, where the chains get
  // shorter but must not vanish.
  EXPECT_EQ(Bits(one), Bits(none));
  EXPECT_LT(CountBlack(two), CountBlack(none));
  EXPECT_GT(CountBlack(two), 0);
}

TEST(EdgeDetect, RefusedInputsLeaveTheDestinationAlone) {
  TRKBitmap image, dest;
  Square(image, 30, 10, 20);
  // The size and format differ from any map of the 30 x 30 source, so a destination that was
  // touched shows at once.
  dest.Allocate(5, 5, rk8g);
  // Smoothing must lie strictly between 0 and 1. Both ends are refused, and so is NaN.
  for (const double smoothing : {0.0, 1.0, -0.5, 1.5, static_cast<double>(NAN)}) {
    Detect(image, dest, 0, smoothing);
    EXPECT_EQ(dest.PixelFormat, rk8g) << smoothing;
    EXPECT_EQ(dest.Width, 5) << smoothing;
  }
  TRKBitmap grey;
  grey.Allocate(30, 30, rk8g);
  // The settings are valid here; the refusal comes from the source, which is not 24-bit.
  Detect(grey, dest);
  EXPECT_EQ(dest.PixelFormat, rk8g);
}

TEST(EdgeDetect, ImageWithoutPixelsGivesAnEmptyMap) {
  TRKBitmap image, map;
  image.Allocate(0, 0, rk24RGB);
  image.PixelFormat = rk24RGB;
  Detect(image, map);
  EXPECT_EQ(map.Width, 0);
  EXPECT_EQ(map.Height, 0);
}

// Window sizes far beyond the image cost no more than the image itself; odd ratios end.
TEST(EdgeDetect, ExtremeWindowAndRatioFinish) {
  TRKBitmap image, map;
  Square(image, 40, 10, 30);
  Detect(image, map, 0, 0.9, 1'000'000'000);
  EXPECT_EQ(map.Width, 40);
  Detect(image, map, 0, 0.9, -7);
  EXPECT_EQ(map.Width, 40);
  EXPECT_EQ(CountBlack(map), 0);  // an empty window gives no gradient anywhere
  Detect(image, map, 0, 0.9, 7, NAN);
  EXPECT_EQ(map.Width, 40);
}

TEST(EdgeDetect, ReportsSixSteps) {
  TRKBitmap image, map;
  Square(image, 20, 5, 15);
  std::vector<std::int32_t> seen;
  TProgressRec progress{[&](TObject*, std::int32_t p) { seen.push_back(p); }};
  _RKEdgeDetect_ShenCastan(&image, &map, 0.99, 0.9, 7, 0, true, progress);
  // Each step reports its number x 100 / 6 with the fraction dropped: 1 gives 16, 4 gives 66 and 6
  // gives 100.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{16, 33, 50, 66, 83, 100}));
}

}  // namespace
