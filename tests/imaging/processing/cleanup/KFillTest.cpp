// The kFill filter: the small cases of lone pixels, thin lines, the frame and the pass
// schedule, and its refusals.

#include <gtest/gtest.h>

#include "imaging/processing/cleanup/KFill.h"
#include "imaging/processing/cleanup/KFillTables.h"
#include "tests/imaging/processing/cleanup/OneBitPicture.h"

namespace {

using Rows = std::vector<std::string>;

Rows Filled(const Rows& before, std::int32_t passes, std::int32_t k = 3, bool invert = false) {
  TRKBitmap raster;
  one_bit::Draw(raster, before);
  _kf_kfill(&raster, true, true, passes, k, invert);
  return one_bit::Picture(raster);
}

TEST(KFill, LonePixelsAreFilled) {
  // A lone black pixel goes in the second (white) pass, a lone white one in the first.
  const Rows blackSpeck{".......", ".......", "...#...", ".......", "......."};
  const Rows whiteSpeck{"#######", "#######", "###.###", "#######", "#######"};
  EXPECT_EQ(Filled(blackSpeck, 1), blackSpeck);
  EXPECT_EQ(Filled(blackSpeck, 2), (Rows{".......", ".......", ".......", ".......", "......."}));
  EXPECT_EQ(Filled(whiteSpeck, 1), (Rows{"#######", "#######", "#######", "#######", "#######"}));
}

// The ring of an inner pixel of a one-pixel line holds two white groups; the ends hold one.
TEST(KFill, OnePixelLinesKeepTheirInside) {
  const Rows before{"..........", "..........", "..######..", "..........", ".........."};
  const Rows after = Filled(before, 10);
  for (std::size_t x = 3; x <= 6; ++x) EXPECT_EQ(after[2][x], '#') << x;
}

TEST(KFill, FrameNeverChanges) {
  const Rows before{"#.#.#.#", ".......", "#.....#", ".......", "#.#.#.#"};
  for (const bool invert : {false, true}) {
    const Rows after = Filled(before, 5, 3, invert);
    EXPECT_EQ(after.front(), before.front()) << invert;
    EXPECT_EQ(after.back(), before.back()) << invert;
    for (std::size_t y = 0; y < before.size(); ++y) {
      EXPECT_EQ(after[y].front(), before[y].front()) << y << " " << invert;
      EXPECT_EQ(after[y].back(), before[y].back()) << y << " " << invert;
    }
  }
}

TEST(KFill, InvertSwapsTheRolesOfTheColours) {
  const Rows blackSpeck{".......", ".......", "...#...", ".......", "......."};
  // Inverted, the black speck is a white one in black and goes in the first pass.
  EXPECT_EQ(Filled(blackSpeck, 1, 3, true)[2], ".......");
}

TEST(KFill, LargerWindowsFillLargerSpecks) {
  const Rows before{"........", "........", "...##...", "...##...", "........", "........"};
  EXPECT_EQ(Filled(before, 4, 3), before);
  EXPECT_EQ(Filled(before, 4, 4), (Rows{"........", "........", "........", "........", "........", "........"}));
}

TEST(KFill, RefusedArgumentsChangeNothing) {
  const Rows before{"#######", "#######", "###.###", "#######", "#######"};
  for (const std::int32_t k : {2, 6, -1}) EXPECT_EQ(Filled(before, 3, k), before) << k;
  EXPECT_EQ(Filled(before, 0), before);
  TRKBitmap grey;
  grey.Allocate(5, 5, rk8g);
  grey.Fill(0);
  grey.SetPixels_rk8(2, 2, 255);
  _kf_kfill(&grey, true, true, 3, 3, false);
  EXPECT_EQ(grey.GetPixels_rk8(2, 2), 255);
}

// Ring patterns of the 3 x 3 window, bit 0 the top-left corner, clockwise.
TEST(KFillTables, GroupsCornersAndCounts) {
  const TKFillTables t = BuildKFillTables(3, TKFillRules{});
  EXPECT_EQ(t.whiteFill[0xFF], 1);  // all white
  EXPECT_EQ(t.blackFill[0x00], 1);  // all black
  EXPECT_EQ(t.blackFill[0x01], 0);  // strict black fill needs every ring pixel black
  // Top row and bottom row white: two groups.
  EXPECT_EQ(t.whiteFill[0b0111'0111], 0);
  const TKFillTables loose = BuildKFillTables(3, TKFillRules{false, false});
  EXPECT_EQ(loose.whiteFill[0b0111'0111], 1);
  // Five white pixels (3k - 4) fill only with exactly two white corners: positions 1 to 5
  // hold the corners 2 and 4, positions 0 to 4 the corners 0, 2 and 4.
  EXPECT_EQ(t.whiteFill[0b0011'1110], 1);
  EXPECT_EQ(t.whiteFill[0b0001'1111], 0);
}

}  // namespace
