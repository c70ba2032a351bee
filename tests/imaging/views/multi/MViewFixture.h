#pragma once
// A shown form holding a multi-image view, with ways to paint it now and to let its
// background loads settle (by pumping messages until none is pending, never by waiting a
// time).

#include <gtest/gtest.h>

#include <thread>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/multi/RastekMView.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/app/Forms.h"

class MViewWindow {
 public:
  MViewWindow() {
    form->SetBounds(0, 0, 700, 500);
    view->SetParent(form);
    view->SetBounds(0, 0, 400, 300);
    form->Show();
  }

  // Paints what is marked now (the view's own Update is its re-layout).
  void Repaint() {
    view->Invalidate();
    view->TCustomControl::Update();
  }
  void Settle() {
    while (view->GetPendingLoadCount() > 0) {
      app.ProcessMessages();
      std::this_thread::yield();
    }
    app.ProcessMessages();
  }
  // A pixel of the view's surface, in client coordinates.
  TColor PixelAt(int x, int y) {
    const TDibSurface surface = view->Canvas()->Surface();
    const std::uint8_t* p = surface.Row(y) + 4 * x;
    return static_cast<TColor>(p[2] | p[1] << 8 | p[0] << 16);
  }
  // Covers the surface with Color, as no painting of the view would leave it.
  void Scribble(TColor Color) {
    view->Canvas()->Brush.Color = Color;
    view->Canvas()->FillRect(TRect{0, 0, view->ClientWidth(), view->ClientHeight()});
  }
  // Paints and settles until every visible image has its picture.
  void LoadVisible() {
    for (;;) {
      Repaint();
      Settle();
      bool missing = false;
      for (std::int32_t i = 0; i < view->GetImageCount(); ++i) missing |= view->IsVisible(i) && !view->HasPicture(i);
      if (!missing) return;
    }
  }

  int argc = 1;
  char arg0[12] = "mview_tests";
  char* argv[2] = {arg0, nullptr};
  TApplication app{argc, argv};
  TForm* form = new TForm(&app);
  TRastekMView* view = new TRastekMView(form);
};

class MViewFixture : public ::testing::Test, public MViewWindow {};

// A solid 24-bit raster.
inline void SolidRaster(TRKBitmap& Raster, std::int32_t Width, std::int32_t Height, TColor Color) {
  Raster.Allocate(Width, Height, rk24RGB);
  Raster.Fill(static_cast<std::int32_t>(Color));
}
