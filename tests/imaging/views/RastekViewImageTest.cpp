// The single-image view's image: copying in, clearing, the alpha channel, and the zoom that
// fits it.

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/ScreenMetrics.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

using RastekViewImage = ViewFixture;

// One Assign brings over the image, the background and both resolutions, yet OnImageChange fires
// only once for it. SetImage gives each pixel blue x, green y and red x + y, so the red of (5, 3)
// is 8.
TEST_F(RastekViewImage, AssigningAnotherViewCopiesImageBackgroundAndResolution) {
  SetImage(6, 4);
  view->SetBackGround(clRed);
  view->SetDPI(300, 150);
  TRastekView copy(nullptr);
  int changes = 0;
  copy.OnImageChange = [&](TObject*) { ++changes; };
  copy.Assign(view);
  EXPECT_EQ(copy.ImageWidth, 6);
  EXPECT_EQ(copy.GetRKBitmap()->GetPixels_rk24RGB(5, 3).r, 8);
  EXPECT_EQ(copy.Background, clRed);
  EXPECT_EQ(copy.DPIX, 300);
  EXPECT_EQ(copy.DPIY, 150);
  EXPECT_EQ(changes, 1);
  copy.Assign(nullptr);  // clears to the background
  EXPECT_EQ(copy.GetRKBitmap()->GetPixels_rk24RGB(0, 0).r, 255);
  EXPECT_EQ(copy.GetRKBitmap()->GetPixels_rk24RGB(0, 0).g, 0);
}

// The background is set before Blank because the pixel that stays takes its colour. GetIsEmpty
// then reports true although the bitmap still measures 1 by 1.
TEST_F(RastekViewImage, BlankLeavesOnePixelOfBackground) {
  SetImage(6, 4);
  EXPECT_FALSE(view->GetIsEmpty());
  view->SetBackGround(clWhite);
  view->Blank();
  EXPECT_TRUE(view->GetIsEmpty());
  EXPECT_EQ(view->ImageWidth, 1);
  EXPECT_EQ(view->GetRKBitmap()->GetPixels_rk24RGB(0, 0).b, 255);
}

// At alpha 128 the red gives (8 - 255) x 128 / 256 = -123.5, which goes down to -124, so 131 is
// expected; cutting toward zero would give 132. At alpha 255 the blue gives -249.02, taken down to
// -250, and so the opaque pixel keeps its 5 exactly.
TEST_F(RastekViewImage, MergingTheAlphaChannelBlendsOntoTheBackground) {
  const struct {
    const char* name;
    std::uint8_t alpha;
    TRGB expected;  // of the pixel (5, 3): blue 5, green 3, red 8, on white
  } rows[] = {
      {"transparent", 0, {255, 255, 255}},
      {"opaque", 255, {5, 3, 8}},  // c = bg + floor((c - bg) x 255 / 256), toward minus infinity
      {"half", 128, {130, 129, 131}},
  };
  for (const auto& row : rows) {
    // The image is built anew for each row, since merging writes the blended colours into the
    // pixels and drops the channel.
    SetImage(6, 4);
    view->SetBackGround(clWhite);
    view->GetAlphaChannel()->Fill(row.alpha);
    view->RemoveAlphaChannel(true);
    EXPECT_FALSE(view->GetHasAlphaChannel()) << row.name;
    const TRGB c = view->GetRKBitmap()->GetPixels_rk24RGB(5, 3);
    EXPECT_EQ(c.b, row.expected.b) << row.name;
    EXPECT_EQ(c.g, row.expected.g) << row.name;
    EXPECT_EQ(c.r, row.expected.r) << row.name;
  }
}

TEST_F(RastekViewImage, TheOptimalZoomShrinksOrStretchesOnlyWhenAsked) {
  // Without border and bars the client area is the full 200 x 100, so the fit is the smaller of
  // 200 / 4 and 100 / 1.
  view->SetBorderStyle(bsNone);
  view->SetScrollBars(ssNone);
  view->SetBounds(0, 0, 200, 100);
  SetImage(400, 100);
  const double fit = view->GetFitValue();
  EXPECT_DOUBLE_EQ(fit, 50);
  // The sizes passed in only choose between the view's own fit value and 100. "Smaller, stretch"
  // therefore expects the 50 of the 400 x 100 image in the view, not the 200 that its own sizes
  // would give. With no width available the answer is 100, even with both flags set.
  const struct {
    const char* name;
    std::int32_t w, h, aw, ah;
    bool stretch, shrink;
    double expected;
  } rows[] = {
      {"larger, shrink", 400, 100, 200, 100, false, true, fit},
      {"larger, no shrink", 400, 100, 200, 100, true, false, 100},
      {"smaller, stretch", 100, 50, 200, 100, true, false, fit},
      {"smaller, no stretch", 100, 50, 200, 100, false, true, 100},
      {"height decides", 100, 400, 200, 100, false, true, fit},
      {"nothing available", 400, 100, 0, 100, true, true, 100},
  };
  for (const auto& row : rows) {
    EXPECT_DOUBLE_EQ(view->GetOptimalZoom(row.w, row.h, row.aw, row.ah, row.stretch, row.shrink), row.expected)
        << row.name;
  }
}

TEST_F(RastekViewImage, FittingToTheWidthFillsTheClientAreaThatIsLeft) {
  view->SetBorderStyle(bsNone);
  view->SetBounds(0, 0, 200, 100);
  SetImage(100, 400);
  // Near 200 % the image is several times higher than the view, so the vertical bar comes in and
  // takes some of the width. The zoomed width has to match what is left, not the full 200.
  view->FitToWidth();
  EXPECT_TRUE(view->ScrollBarVisible(SB_VERT));
  EXPECT_FALSE(view->ScrollBarVisible(SB_HORZ));
  EXPECT_EQ(view->ZoomedWidth, view->ClientWidth());
  // The height decides here: 100 / 4 = 25 against 200 / 1 for the width. At 25 % the image is
  // exactly 100 high, so the bar that FitToWidth brought in goes.
  view->Fit();
  EXPECT_DOUBLE_EQ(view->Zoom, 25);
  EXPECT_FALSE(view->ScrollBarVisible(SB_VERT));
}

// Bars shown for the zoom before must not count against the fitted zoom: the image fills
// the client area that the control has without them (or with them, where they always
// show), at the first call, as a second call leaves it.
TEST_F(RastekViewImage, FitFillsTheAreaWithoutBarsAfterAnyZoom) {
  const struct {
    const char* name;
    TBorderStyle border;
    bool barsAlwaysVisible;
    std::int32_t viewWidth, viewHeight, imageWidth, imageHeight;
    double zoomBefore;
  } rows[] = {
      {"both bars, the width decides", bsSingle, false, 420, 330, 97, 61, 700},
      {"both bars, the height decides", bsSingle, false, 400, 300, 90, 120, 900},
      {"both bars, no border", bsNone, false, 420, 330, 97, 61, 700},
      {"only the horizontal bar", bsSingle, false, 420, 330, 200, 40, 300},
      {"only the vertical bar", bsSingle, false, 420, 330, 40, 200, 300},
      {"a zoom between whole per cents", bsSingle, false, 420, 330, 97, 61, 1000.0 / 3},
      {"zoomed out, no bars", bsSingle, false, 420, 330, 97, 61, 50},
      {"already fitted", bsSingle, false, 420, 330, 97, 61, 428.86597938144331},
      {"bars that always show stay and count", bsSingle, true, 420, 330, 97, 61, 700},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    view->SetBorderStyle(row.border);
    view->SetScrollBarsAlwaysVisible(row.barsAlwaysVisible);
    view->SetBounds(0, 0, row.viewWidth, row.viewHeight);
    SetImage(row.imageWidth, row.imageHeight);
    // This zoom decides which bars are up when Fit starts: at 700 % the 97 x 61 image measures 679
    // x 427, too large for 420 x 330 both ways.
    view->SetZoom(row.zoomBefore);
    // With edges of 2 and a bar of 17 the frame is 21, an odd number: a view 420 wide then has a
    // fit area of 400 but a client width of 399.
    const std::int32_t frame = (row.border == bsSingle ? 2 * kClientEdgeSize : 0) +
                               (row.barsAlwaysVisible ? kScrollBarSize : 0);
    // The fit counts half the frame on each side, whole pixels each.
    const std::int32_t areaWidth = row.viewWidth - frame / 2 * 2, areaHeight = row.viewHeight - frame / 2 * 2;
    // For 97 x 61 in a bordered 420 x 330 view these are 416 / 0.97 = 428.87 and 326 / 0.61 =
    // 534.43. The smaller one is the zoom at which both directions fit.
    const double widthFit = areaWidth / (row.imageWidth / 100.0), heightFit = areaHeight / (row.imageHeight / 100.0);
    view->Fit();
    EXPECT_DOUBLE_EQ(view->Zoom, std::min(widthFit, heightFit));
    EXPECT_EQ(view->ScrollBarVisible(SB_HORZ), row.barsAlwaysVisible);
    EXPECT_EQ(view->ScrollBarVisible(SB_VERT), row.barsAlwaysVisible);
    EXPECT_EQ(view->ClientWidth(), row.viewWidth - frame);
    EXPECT_EQ(view->ClientHeight(), row.viewHeight - frame);
    // Only the direction that decided fills its area and starts at offset 0; the other may have
    // room left over.
    if (widthFit < heightFit) {
      EXPECT_EQ(view->ZoomedWidth, areaWidth);
      EXPECT_EQ(view->OffsetX, 0);
    } else {
      EXPECT_EQ(view->ZoomedHeight, areaHeight);
      EXPECT_EQ(view->OffsetY, 0);
    }
    const double first = view->Zoom;
    // This call starts from the bars the first one left, so a first zoom reckoned with the old
    // bars would change here.
    view->Fit();
    EXPECT_DOUBLE_EQ(view->Zoom, first);
  }
}

TEST_F(RastekViewImage, ZoomingAtAPointBringsItToTheCentre) {
  view->SetBorderStyle(bsNone);
  view->SetBounds(0, 0, 200, 200);
  SetImage(400, 400);
  // The point is in bitmap pixels and the zoom in per cent. At 200 % the point lies 300 across and
  // 100 down in an 800 x 800 image, far enough from every edge that the scroll limits do not keep
  // it from the centre.
  view->ZoomAt(150, 50, 200);
  EXPECT_EQ(view->Zoom, 200);
  // Bitmap (150, 50) lands at the client centre, give or take the origin's step back to a
  // pixel boundary.
  EXPECT_LE(std::abs(view->XBmp2Scr(150) - view->ClientWidth() / 2), 1);
  EXPECT_LE(std::abs(view->YBmp2Scr(50) - view->ClientHeight() / 2), 1);
}

}  // namespace
