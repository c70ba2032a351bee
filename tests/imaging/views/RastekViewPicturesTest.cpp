// The single-image view's picture drawn elsewhere: onto another canvas, blended through the
// alpha channel, and as the two pictures of a transition.

#include <cstring>

#include "platform/gfx/Canvas.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

TColor At(TBitmap& bitmap, int x, int y) {
  const auto* p = static_cast<std::uint8_t*>(bitmap.ScanLine(y)) + 3 * x;
  return p[2] | (p[1] << 8) | (p[0] << 16);
}

using RastekViewPictures = ViewFixture;

TEST_F(RastekViewPictures, DrawToCopiesTheVisiblePartAtTheExtent) {
  SetImage(300, 200);
  view->SetBorderStyle(bsNone);
  view->SetScrollBars(ssNone);
  view->SetBounds(0, 0, 60, 40);
  view->SetZoom(200);
  view->SetViewXY(20, 10);  // bitmap pixel (10, 5) at the top-left
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(80, 50);
  view->DrawTo(target.Canvas());
  EXPECT_EQ(At(target, 0, 0), (10 + 5) | (5 << 8) | (10 << 16));
  EXPECT_EQ(At(target, 59, 39), (39 + 24) | (24 << 8) | (39 << 16));
  EXPECT_EQ(At(target, 60, 0), 0);  // nothing beyond the extent
}

TEST_F(RastekViewPictures, CopyToBitmapWithAlphaBlendsThroughTheAlphaChannel) {
  TRKBitmap* raster = view->GetRKBitmap();
  raster->Allocate(2, 1, rk24RGB);
  raster->Fill(0xFFFFFF);
  TRKBitmap* alpha = raster->GetAlphaChannel();
  alpha->SetPixels_rk8(0, 0, 255);
  alpha->SetPixels_rk8(1, 0, 0);
  alpha->Full = false;
  view->Update();
  TBitmap dest;
  dest.SetPixelFormat(pf24bit);
  dest.SetSize(4, 1);
  view->CopyToBitmapWithAlpha(&dest, 1, 0);
  EXPECT_EQ(At(dest, 0, 0), 0);
  EXPECT_GT(At(dest, 1, 0) & 0xFF, 0xF0);  // opaque white, within the blend's rounding
  EXPECT_EQ(At(dest, 2, 0), 0);            // transparent: what was there
}

using RastekViewTransition = ClockedViewFixture;

TEST_F(RastekViewTransition, ARunLocksPaintingFromThePreparedPictureToTheNewOneAndUpdatesAtTheEnd) {
  window.SetImage(10, 10);
  view->SetBackGround(clRed);
  view->PrepareTransition();
  view->SetBackGround(clLime);
  int paints = 0;
  view->OnPaint = [&](TObject*) { ++paints; };
  view->RunTransition(rkttCrossDissolve, 500);
  EXPECT_TRUE(view->GetTransitionRunning());
  EXPECT_GT(view->PaintLock, 0);
  clock->Advance(1000);
  EXPECT_FALSE(view->GetTransitionRunning());
  EXPECT_EQ(view->PaintLock, 0);
  view->TCustomControl::Update();
  EXPECT_EQ(view->Canvas()->Pixels(0, 0), clLime);
}

}  // namespace
