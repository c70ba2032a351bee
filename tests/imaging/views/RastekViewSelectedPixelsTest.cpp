// The pixels under the single-image view's selection: copied out, coloured, given alpha.

#include "tests/imaging/views/ViewFixture.h"

namespace {

class RastekViewSelectedPixels : public ViewFixture {
 protected:
  RastekViewSelectedPixels() {
    SetImage(10, 8);
    view->SelectionBase = rksbBitmap;
  }
  // Repeats the fixture's pattern of blue x, green y and red x + y, so each pixel tells where it
  // came from. In a 10 x 8 image no sum reaches the byte limit.
  static TRGB ImageAt(int x, int y) {
    return TRGB{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x + y)};
  }
  static bool Same(const TRGB& a, const TRGB& b) { return a.b == b.b && a.g == b.g && a.r == b.r; }
};

TEST_F(RastekViewSelectedPixels, CopiesHoldTheMasksBoxFromTheImage) {
  // Both corners are inclusive: columns 2 to 4 and rows 1 to 3 give 3 x 3, and pixel (0, 0) of the
  // copy is (2, 1) of the image.
  view->Select(2, 1, 4, 3, rkspReplace);
  TRKBitmap raster;
  view->CopySelectionToRKBitmap(&raster);
  ASSERT_EQ(raster.Width, 3);
  ASSERT_EQ(raster.Height, 3);
  EXPECT_TRUE(Same(raster.GetPixels_rk24RGB(0, 0), ImageAt(2, 1)));
  EXPECT_TRUE(Same(raster.GetPixels_rk24RGB(2, 2), ImageAt(4, 3)));

  TBitmap bitmap;
  view->CopySelectionToBitmap(&bitmap);
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
  // Three bytes a pixel, stored blue, green, red. Row 2, column 1 of the copy is (2 + 1, 1 + 2) =
  // (3, 3) in the image.
  const auto* p = static_cast<std::uint8_t*>(bitmap.ScanLine(2)) + 3 * 1;
  EXPECT_TRUE(Same(TRGB{p[0], p[1], p[2]}, ImageAt(3, 3)));
}

TEST_F(RastekViewSelectedPixels, WithoutASelectionAssigningGivesTheWholeImage) {
  TBitmap bitmap;
  view->AssignSelTo(&bitmap);
  EXPECT_EQ(bitmap.Width(), 10);
  EXPECT_EQ(bitmap.Height(), 8);
  TRastekView other(nullptr);
  view->Select(2, 1, 4, 3, rkspReplace);
  // With a selection, the other view receives just its box as its whole image.
  view->AssignSelTo(&other);
  EXPECT_EQ(other.ImageWidth, 3);
  EXPECT_TRUE(Same(other.GetRKBitmap()->GetPixels_rk24RGB(0, 0), ImageAt(2, 1)));
}

TEST_F(RastekViewSelectedPixels, ColourAndAlphaGoOnlyUnderTheSelection) {
  view->Select(2, 1, 4, 3, rkspReplace);
  view->SetSelectedPixelsColor(TRGB{1, 2, 3});
  EXPECT_TRUE(Same(view->GetRKBitmap()->GetPixels_rk24RGB(3, 2), (TRGB{1, 2, 3})));
  EXPECT_TRUE(Same(view->GetRKBitmap()->GetPixels_rk24RGB(5, 2), ImageAt(5, 2)));
  view->SetSelectedAreaAlpha(10);
  EXPECT_EQ(view->GetAlphaChannel()->GetPixels_rk8(3, 2), 10);
  EXPECT_EQ(view->GetAlphaChannel()->GetPixels_rk8(5, 2), 255);
  // This call picks by alpha, so it relies on the 10 set just before: (4, 3) falls within 0 to 20,
  // while (5, 2) still has 255 and keeps its colour.
  view->SetAlphaRangePixelsColor(0, 20, TRGB{9, 9, 9});
  EXPECT_TRUE(Same(view->GetRKBitmap()->GetPixels_rk24RGB(4, 3), (TRGB{9, 9, 9})));
  EXPECT_TRUE(Same(view->GetRKBitmap()->GetPixels_rk24RGB(5, 2), ImageAt(5, 2)));
}

}  // namespace
