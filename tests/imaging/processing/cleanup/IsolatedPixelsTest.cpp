// Speck removal: counts over the 3 x 3 neighbourhood inside the rectangle only.

#include <gtest/gtest.h>

#include "imaging/processing/cleanup/IsolatedPixels.h"
#include "tests/imaging/processing/cleanup/OneBitPicture.h"

namespace {

using Rows = std::vector<std::string>;

// The colour is that of the specks to remove, 1 for white and 0 for black. A pixel goes when its 3
// x 3 neighbourhood, itself included, holds at most size pixels of that colour.
struct Case {
  const char* name;
  std::int32_t colour, size;
  Rows before, after;
};

// A lone pixel counts 1 and each pixel of a pair counts 2, so size 1 takes only the first and size
// 2 takes both. Nothing counts less than 1, so size 0 removes nothing.
const Case kCases[] = {
    {"white lone pixel turns black, pair stays", 1, 1,
     {"######", "#.####", "######", "###..#", "######"},
     {"######", "######", "######", "###..#", "######"}},
    {"size 2 also takes a touching pair", 1, 2,
     {"######", "#.####", "######", "###..#", "######"},
     {"######", "######", "######", "######", "######"}},
    {"black specks turn white", 0, 1,
     {"......", ".#....", "......", "...##.", "......"},
     {"......", "......", "......", "...##.", "......"}},
    {"size 0 changes nothing", 0, 0,
     {"......", ".#....", "......"},
     {"......", ".#....", "......"}},
    {"a diagonal pair counts each other", 0, 1,
     {"......", ".#....", "..#...", "......"},
     {"......", ".#....", "..#...", "......"}},
};

TEST(RemoveIsolatedPixels, Cases) {
  for (const Case& c : kCases) {
    // The filter works in place, so each case draws its own raster.
    TRKBitmap raster;
    one_bit::Draw(raster, c.before);
    _RKRemoveIsolatedPixels1Bit(&raster, 0, 0, raster.Width, raster.Height, c.colour, c.size);
    EXPECT_EQ(one_bit::Picture(raster), c.after) << c.name;
  }
}

// The speck at column 2 has a neighbour at column 1, which lies outside the rectangle.
TEST(RemoveIsolatedPixels, NeighboursOutsideTheRectangleDoNotCount) {
  TRKBitmap raster;
  one_bit::Draw(raster, {".....", ".##..", "....."});
  // The right and bottom edges of 100 lie far beyond the 5 x 3 raster and have to be cut to it.
  // Column 2 then counts only itself and goes, while column 1 is outside and stays.
  _RKRemoveIsolatedPixels1Bit(&raster, 2, 0, 100, 100, 0, 1);
  EXPECT_EQ(one_bit::Picture(raster), (Rows{".....", ".#...", "....."}));
}

TEST(RemoveIsolatedPixels, OtherFormatsAreLeftAlone) {
  TRKBitmap raster;
  raster.Allocate(4, 4, rk8g);
  raster.Fill(0);
  // On a 1-bit raster this lone white pixel would be removed by colour 1 and size 1, so its
  // survival shows that the format is checked.
  raster.SetPixels_rk8(1, 1, 255);
  _RKRemoveIsolatedPixels1Bit(&raster, 0, 0, 4, 4, 1, 1);
  EXPECT_EQ(raster.GetPixels_rk8(1, 1), 255);
}

}  // namespace
