#pragma once
// A shown form holding a single-image view, and a way to give the view an image of a size;
// the clocked fixture runs the view's timers on a virtual clock that the test steps.

#include <gtest/gtest.h>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/app/Forms.h"
#include "tests/support/VirtualClockScope.h"

class ViewWindow {
 public:
  ViewWindow() {
    form->SetBounds(0, 0, 900, 700);
    view->SetParent(form);
    form->Show();
  }

  // A 24-bit image whose pixel (x, y) holds blue x, green y, red x + y (all mod 256).
  void SetImage(std::int32_t width, std::int32_t height) {
    TRKBitmap* raster = view->GetRKBitmap();
    raster->Allocate(width, height, rk24RGB);
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x)
        raster->SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                             static_cast<std::uint8_t>(x + y)});
    }
    view->Update();
  }

  int argc = 1;
  char arg0[12] = "views_tests";
  char* argv[2] = {arg0, nullptr};
  TApplication app{argc, argv};
  TForm* form = new TForm(&app);
  TRastekView* view = new TRastekView(form);
};

class ViewFixture : public ::testing::Test, public ViewWindow {};

// The clock comes first, so that the view's timers run on it.
class ClockedViewFixture : public ::testing::Test {
 protected:
  VirtualClockScope clock;
  ViewWindow window;
  TRastekView* view = window.view;
};
