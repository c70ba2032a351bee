// The single-image view's zoom arithmetic against exact fractions: at a whole zoom every
// column shows as wide as the zoom, a fitted image fills its area, and client points beyond
// the painted area map by the exact quotient.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/imaging/views/ViewFixture.h"
#include "tests/imaging/views/ViewTestValues.h"

namespace {

using view_test::kBackground;
using view_test::ZoomSixths;

class RastekViewExactZoom : public ViewFixture {
 protected:
  RastekViewExactZoom() {
    view->SetBorderStyle(bsNone);
    view->SetBackGround(kBackground);
  }

  void RepaintWhole() {
    view->UpdateRect(TRect{0, 0, view->ClientWidth(), view->ClientHeight()});
    TCustomControl* control = view;
    control->TCustomControl::Update();
  }

  // The widths of the runs of equal pixels along client row y over the painted columns that
  // show (the test image has no two equal neighbours along a row).
  std::vector<std::int32_t> ShownColumnWidths(std::int32_t y) {
    std::vector<std::int32_t> widths;
    TCanvas& canvas = *view->Canvas();
    const std::int32_t end = std::min(view->OffsetX + view->PaintWidth, view->ClientWidth());
    for (std::int32_t x = view->OffsetX; x < end; ++x) {
      if (x == view->OffsetX || canvas.Pixels(x, y) != canvas.Pixels(x - 1, y)) widths.push_back(0);
      ++widths.back();
    }
    return widths;
  }
};

TEST_F(RastekViewExactZoom, AtAWholeZoomEveryColumnIsAsWideAsTheZoom) {
  view->SetBounds(0, 0, 260, 200);
  SetImage(300, 220);
  for (int zoom = 100; zoom <= 800; zoom += 100) {
    for (const std::int32_t origin : {0, 7, 31}) {
      view->SetZoom(zoom);
      view->SetViewXY(origin, origin);
      RepaintWhole();
      const std::vector<std::int32_t> widths = ShownColumnWidths(view->OffsetY + view->PaintHeight / 2);
      ASSERT_FALSE(widths.empty());
      // The last column may be cut by the client area's edge.
      for (std::size_t i = 0; i + 1 < widths.size(); ++i) {
        ASSERT_EQ(widths[i], zoom / 100) << "zoom " << zoom << " origin " << origin << " column " << i;
      }
      ASSERT_LE(widths.back(), zoom / 100);
    }
  }
}

TEST_F(RastekViewExactZoom, AFittedImageFillsItsArea) {
  // Widths above 100 keep the half-pixel scroll margin under one zoomed pixel, so no bar.
  view->SetBounds(0, 0, 200, 200);
  for (std::int32_t width = 101; width <= 400; ++width) {
    SetImage(width, width / 2);
    view->Fit();
    RepaintWhole();
    const std::string where = "image width " + std::to_string(width) + ", zoom " + std::to_string(view->Zoom);
    ASSERT_EQ(view->ClientWidth(), 200) << where;
    ASSERT_EQ(view->OffsetX, 0) << where;
    ASSERT_EQ(view->PaintWidth, 200) << where;
    const std::int32_t y = view->OffsetY + view->PaintHeight / 2;
    for (std::int32_t x = 0; x < 200; ++x) ASSERT_NE(view->Canvas()->Pixels(x, y), kBackground) << where << " x " << x;
  }
}

TEST_F(RastekViewExactZoom, PointsBeyondThePaintedAreaMapByTheExactQuotient) {
  view->SetBounds(0, 0, 260, 200);
  SetImage(300, 220);
  for (const double zoom : {33.0, 150.0, 250.0, 2000.0 / 3}) {
    const std::int64_t sixths = ZoomSixths(zoom);
    view->SetZoom(zoom);
    for (std::int32_t origin = 0; origin <= 40; origin += 3) {
      view->SetViewXY(origin, 0);
      for (std::int32_t x = -60; x < view->ClientWidth() + 60; ++x) {
        const std::int64_t d = x - view->OffsetX;
        if (d >= 0 && d < view->PaintWidth) continue;
        // Trunc(d x 100 / zoom + FirstCol), toward zero as the division of whole numbers.
        const auto expected = static_cast<std::int32_t>((d * 600 + view->FirstCol * sixths) / sixths);
        ASSERT_EQ(view->XScr2Bmp(x), expected) << "zoom " << zoom << " origin " << view->ViewX << " x " << x;
      }
    }
  }
}

}  // namespace
