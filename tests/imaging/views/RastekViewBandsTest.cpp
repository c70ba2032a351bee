// The single-image view renders its back buffer in bands on several threads: the control
// shows, byte for byte, what one call of PaintToEx renders on the calling thread alone.

#include <cstring>

#include "imaging/views/single/RKLayer.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

class RastekViewBands : public ViewFixture {
 protected:
  RastekViewBands() {
    view->SetBorderStyle(bsNone);
    view->SetScrollBars(ssNone);
    view->SetBounds(0, 0, 301, 203);
  }
  // Two layers over the fixture's pattern: a translucent one with an alpha channel.
  void AddTranslucentLayer() {
    view->LayersAdd();
    TRKBitmap* raster = view->GetRKBitmap();
    TRKBitmap* alpha = raster->GetAlphaChannel();
    for (int y = 0; y < raster->Height; ++y) {
      for (int x = 0; x < raster->Width; ++x) {
        raster->SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(y * 5), static_cast<std::uint8_t>(x * 3), 200});
        alpha->SetPixels_rk8(x, y, static_cast<std::uint8_t>(x + 2 * y));
      }
    }
    alpha->Full = false;
    view->GetLayer(1)->Transparency = 170;
  }
};

TEST_F(RastekViewBands, TheControlShowsWhatOneThreadRenders) {
  const struct {
    double zoom;
    TRKBackgroundStyle style;
    bool grid;
  } cases[] = {{100, rkbsSolid, false},    {33, rkbsChessboard, false},    {800, rkbsSolid, true},
               {250, rkbsDiagCross, false}, {12.5, rkbsCropShadow, false}, {20, rkbsDiagonals, false},
               {25, rkbsGradient, false}};
  SetImage(900, 700);
  AddTranslucentLayer();
  view->SetEnableAlphaChannel(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    view->SetBackgroundStyle(c.style);
    view->SetDisplayGrid(c.grid);
    view->SetZoom(c.zoom);
    view->SetViewXY(37, 21);
    view->TCustomControl::Update();
    TBitmap alone;
    alone.SetPixelFormat(pf32bit);
    alone.SetSize(view->ClientWidth(), view->ClientHeight());
    view->PaintToEx(&alone, nullptr, nullptr);
    const TDibSurface shown = view->Canvas()->Surface();
    ASSERT_EQ(shown.Width, alone.Width());
    ASSERT_EQ(shown.Height, alone.Height());
    for (int y = 0; y < alone.Height(); ++y) {
      ASSERT_EQ(std::memcmp(shown.Row(y), alone.ScanLine(y), static_cast<std::size_t>(alone.Width()) * 4), 0) << "row " << y;
    }
  }
}

}  // namespace
