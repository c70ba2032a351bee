// Layout of the single-image view: zoomed sizes, centring, scroll limits, bars that come
// and go, and client-to-bitmap coordinates at every zoom, against the zoomed mapping
// itself (zoomed pixel s shows the first bitmap pixel b whose zoomed extent reaches s).

#include <QCoreApplication>
#include <cmath>
#include <functional>
#include <thread>

#include "platform/ui/desktop/WinUser.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/imaging/views/ViewTestValues.h"

namespace {

using view_test::UnzoomedTrunc;
using view_test::ZoomedTrunc;

// The bitmap pixel shown at zoomed pixel s.
std::int32_t ShownAt(std::int32_t s, double zoom, std::int32_t image) {
  std::int32_t b;
  if (zoom > 100) {
    b = UnzoomedTrunc(s, zoom);
  } else {
    b = 0;
    while (ZoomedTrunc(b, zoom) < s) ++b;
  }
  return std::min(b, image - 1);
}

class RastekViewLayout : public ViewFixture {
 protected:
  // Every painted client column shows what the zoomed mapping says, and the way back
  // lands on the column's first client pixel.
  void CheckColumns(double zoom, std::int32_t image, const char* where) {
    std::int32_t firstShowing = -1;
    std::int32_t previous = -1;
    for (std::int32_t x = view->OffsetX; x < view->OffsetX + view->PaintWidth; ++x) {
      const std::int32_t b = view->XScr2Bmp(x);
      ASSERT_EQ(b, ShownAt(view->ViewX + x - view->OffsetX, zoom, image)) << where << " x " << x;
      if (b != previous) firstShowing = x;
      previous = b;
      if (x > view->OffsetX || view->ViewX == view->QuantizeViewX(view->ViewX)) {
        ASSERT_EQ(view->XBmp2Scr(b), firstShowing) << where << " column " << b;
      }
    }
  }
};

TEST_F(RastekViewLayout, CoordinatesAndLimitsAtEveryZoom) {
  const double zooms[] = {12.5, 25, 33, 50, 100, 200, 250, 800};
  const struct {
    std::int32_t width, height;
  } images[] = {{300, 200}, {37, 23}, {2000, 1500}};
  const struct {
    std::int32_t width, height;
  } controls[] = {{105, 105}, {260, 140}};
  const std::int32_t bar = GetSystemMetrics(SM_CXVSCROLL);
  const std::int32_t edge = GetSystemMetrics(SM_CXEDGE);
  for (const auto& control : controls) {
    for (const auto& image : images) {
      for (double zoom : zooms) {
        view->SetBounds(0, 0, control.width, control.height);
        SetImage(image.width, image.height);
        view->SetViewXY(0, 0);
        view->SetZoom(zoom);
        view->SetViewXY(0, 0);
        const std::string where = "zoom " + std::to_string(zoom) + " image " + std::to_string(image.width) + "x" +
                                  std::to_string(image.height) + " control " + std::to_string(control.width);
        const std::int32_t zoomedWidth = static_cast<std::int32_t>(std::nearbyint(image.width * zoom / 100));
        const std::int32_t zoomedHeight = static_cast<std::int32_t>(std::nearbyint(image.height * zoom / 100));
        ASSERT_EQ(view->ZoomedWidth, zoomedWidth) << where;
        ASSERT_EQ(view->ZoomedHeight, zoomedHeight) << where;
        // A bar shows exactly when the image (with its half-pixel margin, and at least its
        // zoomed size) is wider than the client area that is left, unless the whole image
        // fits in the control.
        const std::int32_t scrollWidth = std::max(static_cast<std::int32_t>((image.width + 0.5L) * zoom / 100), zoomedWidth);
        const std::int32_t scrollHeight = std::max(static_cast<std::int32_t>((image.height + 0.5L) * zoom / 100), zoomedHeight);
        const bool vertical = view->ScrollBarVisible(SB_VERT);
        const bool horizontal = view->ScrollBarVisible(SB_HORZ);
        ASSERT_EQ(view->ClientWidth(), control.width - 2 * edge - (vertical ? bar : 0)) << where;
        ASSERT_EQ(view->ClientHeight(), control.height - 2 * edge - (horizontal ? bar : 0)) << where;
        const bool fitsControl = scrollWidth <= control.width && scrollHeight <= control.height;
        ASSERT_EQ(horizontal, !fitsControl && scrollWidth > view->ClientWidth()) << where;
        ASSERT_EQ(vertical, !fitsControl && scrollHeight > view->ClientHeight()) << where;
        // Centred when smaller than the client area.
        const std::int32_t extent = std::min(zoomedWidth, view->ClientWidth());
        ASSERT_EQ(view->OffsetX, (view->ClientWidth() - extent) / 2) << where;
        CheckColumns(zoom, image.width, (where + " at the origin").c_str());
        // The middle, then as far as the limits allow: the origin stays on a pixel's first
        // zoomed pixel, and the last column comes into view.
        view->SetViewXY(scrollWidth / 2, scrollHeight / 2);
        ASSERT_EQ(view->ViewX, view->QuantizeViewX(view->ViewX)) << where;
        CheckColumns(zoom, image.width, (where + " in the middle").c_str());
        view->SetViewXY(1 << 20, 1 << 20);
        CheckColumns(zoom, image.width, (where + " at the limit").c_str());
        const std::int32_t span = std::max(static_cast<std::int32_t>(std::ceil(100 / zoom)), 1);
        if (horizontal) {
          ASSERT_GE(view->XScr2Bmp(view->OffsetX + view->PaintWidth - 1), image.width - span) << where;
        }
        if (vertical) {
          ASSERT_GE(view->YScr2Bmp(view->OffsetY + view->PaintHeight - 1), image.height - span) << where;
        }
      }
    }
  }
}

TEST_F(RastekViewLayout, AHundredPercentImageWiderThanTheClientArea) {
  view->SetBorderStyle(bsNone);
  view->SetBounds(0, 0, 100, 217);
  SetImage(300, 200);
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
  view->GetMaxViewXY(maxX, maxY);
  EXPECT_EQ(view->ZoomedWidth, 300);
  EXPECT_EQ(maxX, 300 - view->ClientWidth());
  view->SetViewXY(37, 0);
  EXPECT_EQ(view->XScr2Bmp(0), view->ViewX);
  EXPECT_EQ(view->ViewX, 37);
}

TEST_F(RastekViewLayout, QuantizingKeepsTheOriginOnPixelStarts) {
  SetImage(300, 200);
  view->SetZoom(200);
  EXPECT_EQ(view->QuantizeViewX(5), 4);
  EXPECT_EQ(view->QuantizeViewX(-3), 0);
  view->SetZoom(50);
  EXPECT_EQ(view->XBmp2Scr(3) - view->OffsetX, 1);
}

TEST_F(RastekViewLayout, InvalidZoomsChangeNothing) {
  SetImage(300, 200);
  int changes = 0;
  view->OnViewChange = [&](TObject*, std::int32_t) { ++changes; };
  for (double zoom : {0.0, -5.0, 100.0, std::nan(""), HUGE_VAL, 1e12}) view->SetZoom(zoom);
  EXPECT_EQ(view->Zoom, 100);
  EXPECT_EQ(changes, 0);
}

TEST_F(RastekViewLayout, AutomaticZoomFitsAndNeverGoesBelowOnePercent) {
  view->SetBounds(0, 0, 105, 105);
  view->AutoFit = true;
  SetImage(1, 1);
  EXPECT_EQ(view->Zoom, 100);
  SetImage(20000, 100);
  EXPECT_EQ(view->Zoom, 1);
  SetImage(202, 50);
  EXPECT_DOUBLE_EQ(view->Zoom, 50);
}

TEST_F(RastekViewLayout, AlwaysVisibleBarsStayDisabledForASmallImage) {
  view->SetScrollBarsAlwaysVisible(true);
  SetImage(10, 10);
  EXPECT_TRUE(view->ScrollBarVisible(SB_HORZ));
  EXPECT_TRUE(view->ScrollBarVisible(SB_VERT));
  EXPECT_FALSE(view->ScrollBarEnabled(SB_HORZ));
  EXPECT_FALSE(view->ScrollBarEnabled(SB_VERT));
  view->SetScrollBarsAlwaysVisible(false);
  EXPECT_FALSE(view->ScrollBarVisible(SB_HORZ));
  EXPECT_EQ(view->ClientWidth(), view->Width() - 2 * GetSystemMetrics(SM_CXEDGE));
}

// An image that fits only without bars, then one that needs one bar, which then needs the
// other: the layout settles with the bars it needs.
TEST_F(RastekViewLayout, BarsThatAppearReRunTheLayout) {
  view->SetBounds(0, 0, 105, 105);
  SetImage(100, 100);
  EXPECT_FALSE(view->ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(view->ScrollBarVisible(SB_VERT));
  SetImage(100, 300);
  EXPECT_TRUE(view->ScrollBarVisible(SB_VERT));
  EXPECT_TRUE(view->ScrollBarVisible(SB_HORZ));  // the vertical bar left 84 columns for 100
  EXPECT_EQ(view->ClientWidth(), 84);
  view->SetScrollBars(ssVertical);
  EXPECT_FALSE(view->ScrollBarVisible(SB_HORZ));
  EXPECT_EQ(view->ClientHeight(), 101);
}

TEST_F(RastekViewLayout, AViewWithoutAWindowLaysOutAsFiftyByFifty) {
  TRastekView windowless(nullptr);
  windowless.GetRKBitmap()->Allocate(200, 100, rk24RGB);
  windowless.Update();
  EXPECT_EQ(windowless.GetClientWidth(), 50);
  EXPECT_EQ(windowless.GetClientHeight(), 50);
  EXPECT_FALSE(windowless.ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(windowless.ScrollBarVisible(SB_VERT));
  EXPECT_EQ(windowless.ExtentX, 50);
  windowless.SetViewXY(30, 10);
  EXPECT_EQ(windowless.XScr2Bmp(0), 30);
  EXPECT_EQ(windowless.DPIX, gSystemDPIX);
}

TEST_F(RastekViewLayout, PaintingDrawsTheVisiblePixelsAtTheZoom) {
  view->SetBorderStyle(bsNone);
  view->SetBounds(0, 0, 40, 30);
  SetImage(4, 2);
  view->SetBackGround(clBlack);
  view->SetZoom(300);
  view->TCustomControl::Update();
  TCanvas& canvas = *view->Canvas();
  // 12 x 6 zoomed pixels centred in 40 x 30, three client pixels to a bitmap pixel.
  ASSERT_EQ(view->OffsetX, 14);
  ASSERT_EQ(view->OffsetY, 12);
  const auto at = [](int x, int y) { return static_cast<TColor>(((x + y) & 0xFF) | ((y & 0xFF) << 8) | ((x & 0xFF) << 16)); };
  EXPECT_EQ(canvas.Pixels(13, 12), clBlack);
  EXPECT_EQ(canvas.Pixels(14, 12), at(0, 0));
  EXPECT_EQ(canvas.Pixels(16, 12), at(0, 0));
  EXPECT_EQ(canvas.Pixels(17, 12), at(1, 0));
  EXPECT_EQ(canvas.Pixels(25, 17), at(3, 1));
  EXPECT_EQ(canvas.Pixels(14, 14), at(0, 0));
  EXPECT_EQ(canvas.Pixels(14, 15), at(0, 1));
}

TEST_F(RastekViewLayout, PaintingAtAHundredPercentCopiesEveryPixel) {
  view->SetBorderStyle(bsNone);
  view->SetBounds(0, 0, 30, 10);
  SetImage(11, 3);
  view->TCustomControl::Update();
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 11; ++x) {
      const TColor expected = static_cast<TColor>(((x + y) & 0xFF) | (y << 8) | (x << 16));
      ASSERT_EQ(view->Canvas()->Pixels(view->OffsetX + x, view->OffsetY + y), expected) << x << "," << y;
    }
  }
}

TEST_F(RastekViewLayout, PaintingShowsEveryPixelFormat) {
  view->SetBorderStyle(bsNone);
  view->SetBounds(0, 0, 20, 20);
  view->SetLegacyBitmap(false);  // framework bitmaps hold no 16-bit grey
  TRKBitmap* raster = view->GetRKBitmap();
  const struct {
    const char* name;
    TRKPixelFormat format;
    std::function<void()> set;  // pixel (1, 0)
    TColor expected;
  } rows[] = {
      {"1 bit", rk1g, [&] { raster->SetPixels_rk1g(1, 0, true); }, 0xFFFFFF},
      {"8-bit grey", rk8g, [&] { raster->SetPixels_rk8(1, 0, 0x40); }, 0x404040},
      {"16-bit grey, by its high byte", rk16g, [&] { raster->SetPixels_rk16g(1, 0, 0x9A10); }, 0x9A9A9A},
      {"palette", rk8p,
       [&] {
         raster->SetPalette(7, TRGB{0x11, 0x22, 0x33});
         raster->SetPixels_rk8(1, 0, 7);
       },
       0x112233},
  };
  for (const auto& row : rows) {
    raster->Allocate(2, 1, row.format);
    row.set();
    view->Update();
    view->TCustomControl::Update();
    EXPECT_EQ(view->Canvas()->Pixels(view->OffsetX + 1, view->OffsetY), row.expected) << row.name;
    EXPECT_EQ(view->Canvas()->Pixels(view->OffsetX, view->OffsetY), 0) << row.name;
  }
}

TEST_F(RastekViewLayout, LegacyBitmapOffAndOnKeepsThePixelsAndTellsTheObservers) {
  SetImage(5, 3);
  int calls = 0;
  // The view tells its observers again when it is destroyed, after this body has returned
  // and calls is gone.
  view->RegisterBitmapChangeEvent([&](TObject*, bool destroying) {
    if (!destroying) ++calls;
  });
  ASSERT_NE(view->GetFBitmap(), nullptr);
  view->SetLegacyBitmap(false);
  EXPECT_EQ(view->GetFBitmap(), nullptr);
  EXPECT_EQ(view->GetRKBitmap()->GetPixels_rk24RGB(4, 2).r, 6);
  view->SetLegacyBitmap(true);
  ASSERT_NE(view->GetFBitmap(), nullptr);
  EXPECT_EQ(view->GetRKBitmap()->GetPixels_rk24RGB(4, 2).r, 6);
  EXPECT_EQ(view->GetFBitmap()->Width(), 5);
  EXPECT_EQ(calls, 2);
}

// A worker thread posts the update; it runs on the interface thread when the queue is
// served, not before.
TEST_F(RastekViewLayout, AnUpdatePostedFromAWorkerRunsOnTheInterfaceThread) {
  SetImage(10, 10);
  view->GetRKBitmap()->Allocate(64, 48, rk24RGB);
  std::thread worker([handle = view->Handle()] { PostMessage(handle, RKM_UPDATE, 0, 0); });
  worker.join();
  EXPECT_EQ(view->ImageWidth, 10);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(view->ImageWidth, 64);
  EXPECT_EQ(view->ImageHeight, 48);
}

}  // namespace
