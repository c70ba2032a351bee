// Painting the single-image view: the picture rendered into a bitmap (background, image,
// selection fill, grid), the copy onto the control, and the paint lock.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/views/single/RKLayer.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/imaging/views/ViewTestValues.h"

namespace {

using view_test::kBackground;
using view_test::kComplement;

class RastekViewPaint : public ViewFixture {
 protected:
  // A view without a frame or bars whose client area is exactly width x height.
  void SetClient(int width, int height) {
    view->SetBorderStyle(bsNone);
    view->SetScrollBars(ssNone);
    view->SetBounds(0, 0, width, height);
    ASSERT_EQ(view->ClientWidth(), width);
    ASSERT_EQ(view->ClientHeight(), height);
  }
  // The picture PaintToEx renders at the client size, over a marker.
  void Render(TBitmap& bitmap, const TRect* update = nullptr) {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(view->ClientWidth(), view->ClientHeight());
    for (int y = 0; y < bitmap.Height(); ++y) std::memset(bitmap.ScanLine(y), 0x55, static_cast<std::size_t>(bitmap.Width()) * 3);
    view->PaintToEx(&bitmap, nullptr, update);
  }
  static TColor At(TBitmap& bitmap, int x, int y) {
    const auto* p = static_cast<std::uint8_t*>(bitmap.ScanLine(y)) + 3 * x;
    return p[2] | (p[1] << 8) | (p[0] << 16);
  }
  // The image pixel as a colour (the fixture's pattern: blue x, green y, red x + y).
  static TColor ImageAt(int x, int y) { return ((x + y) & 0xFF) | ((y & 0xFF) << 8) | ((x & 0xFF) << 16); }
};

TEST_F(RastekViewPaint, AnImageSmallerThanTheClientShowsTheChessboardAroundIt) {
  SetClient(40, 20);
  SetImage(10, 6);
  view->SetBackGround(kBackground);
  view->SetBackgroundStyle(rkbsChessboard);
  TBitmap bitmap;
  Render(bitmap);
  ASSERT_EQ(view->OffsetX, 15);
  ASSERT_EQ(view->OffsetY, 7);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool image = x >= 15 && x < 25 && y >= 7 && y < 13;
      const TColor expected = image ? ImageAt(x - 15, y - 7) : (x / 16 + y / 16) % 2 == 0 ? kComplement : kBackground;
      ASSERT_EQ(At(bitmap, x, y), expected) << x << ", " << y;
    }
  }
}

TEST_F(RastekViewPaint, AnOpaqueImageFillingTheClientDrawsNoBackground) {
  SetClient(30, 20);
  SetImage(64, 64);
  view->SetBackgroundStyle(rkbsDiagonals);
  TBitmap bitmap;
  Render(bitmap);
  ASSERT_EQ(view->OffsetX, 0);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) ASSERT_EQ(At(bitmap, x, y), ImageAt(x + view->FirstCol, y + view->FirstRow)) << x << ", " << y;
  }
}

TEST_F(RastekViewPaint, AnUpdateRectangleLimitsWhatIsRendered) {
  SetClient(40, 20);
  SetImage(10, 6);
  view->SetBackGround(kBackground);
  TBitmap bitmap;
  const TRect update{0, 0, 17, 9};  // Right and Bottom included; the image starts at 15, 7
  Render(bitmap, &update);
  EXPECT_EQ(At(bitmap, 14, 9), kBackground);
  EXPECT_EQ(At(bitmap, 17, 9), ImageAt(2, 2));
  EXPECT_EQ(At(bitmap, 18, 9), 0x555555);
  EXPECT_EQ(At(bitmap, 17, 10), 0x555555);
  EXPECT_EQ(At(bitmap, 14, 10), 0x555555);
}

// The grid inverts one line of pixels at every bitmap row and column edge from 400 % on.
TEST_F(RastekViewPaint, TheGridShowsAt400PercentAndNotAt399) {
  SetClient(100, 100);
  SetImage(20, 20);
  view->SetDisplayGrid(true);
  for (const double zoom : {399.0, 400.0}) {
    SCOPED_TRACE(zoom);
    view->SetZoom(zoom);
    view->SetViewXY(0, 0);
    TBitmap withGrid;
    Render(withGrid);
    view->SetDisplayGrid(false);
    TBitmap plain;
    Render(plain);
    view->SetDisplayGrid(true);
    int differing = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (At(withGrid, x, y) == At(plain, x, y)) continue;
        ++differing;
        ASSERT_EQ(At(withGrid, x, y), ~At(plain, x, y) & 0xFFFFFF);
      }
    }
    if (zoom < 400) {
      EXPECT_EQ(differing, 0);
      continue;
    }
    // Lines on every column and row edge of the visible part; where two cross, the pixel is
    // inverted twice.
    for (int c = view->FirstCol; c < view->FirstCol + view->VisibleCols; ++c) {
      const int x = view->XBmp2Scr(c);
      const int y = view->YBmp2Scr(view->FirstRow) + 1;
      EXPECT_NE(At(withGrid, x, y), At(plain, x, y)) << "column " << c;
      EXPECT_EQ(At(withGrid, x + 1, y), At(plain, x + 1, y)) << "column " << c;
    }
    for (int r = view->FirstRow; r < view->FirstRow + view->VisibleRows; ++r) {
      const int y = view->YBmp2Scr(r);
      const int x = view->XBmp2Scr(view->FirstCol) + 1;
      EXPECT_NE(At(withGrid, x, y), At(plain, x, y)) << "row " << r;
    }
    const int x0 = view->XBmp2Scr(view->FirstCol), y0 = view->YBmp2Scr(view->FirstRow);
    EXPECT_EQ(At(withGrid, x0, y0), At(plain, x0, y0));
  }
}

TEST_F(RastekViewPaint, TheFilledSelectionShowsInverted) {
  SetClient(40, 20);
  SetImage(10, 6);
  view->SelectionBase = rksbBitmap;
  view->Select(2, 1, 4, 3, rkspReplace);  // pixels 2..4 x 1..3
  view->SetSelectionOptions(view->SelectionOptions() | rksoFilled);
  TBitmap bitmap;
  Render(bitmap);
  EXPECT_EQ(At(bitmap, 15 + 3, 7 + 2), ~ImageAt(3, 2) & 0xFFFFFF);
  EXPECT_EQ(At(bitmap, 15 + 5, 7 + 2), ImageAt(5, 2));
}

TEST_F(RastekViewPaint, TheControlShowsTheRenderedPicture) {
  SetClient(40, 20);
  SetImage(10, 6);
  view->SetBackGround(kBackground);
  view->SetBackgroundStyle(rkbsVertical);
  view->TCustomControl::Update();
  TBitmap expected;
  Render(expected);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{8, 19}, std::pair{16, 8}, std::pair{39, 19}}) {
    EXPECT_EQ(view->Canvas()->Pixels(x, y), At(expected, x, y)) << x << ", " << y;
  }
}

// Without an image the control shows its background, never the back buffer's first black;
// the styles that crop to the image show their plain colour. A blanked view holds one pixel
// of its background colour.
TEST_F(RastekViewPaint, AnEmptyViewShowsItsBackground) {
  const struct {
    TRKBackgroundStyle style;
    bool chessboard;
  } cases[] = {{rkbsSolid, false}, {rkbsCropped, false}, {rkbsCropShadow, false}, {rkbsChessboard, true}};
  for (const bool blanked : {false, true}) {
    for (const auto& c : cases) {
      if (blanked && (c.style == rkbsCropped || c.style == rkbsCropShadow)) continue;
      SCOPED_TRACE(testing::Message() << "style " << int(c.style) << (blanked ? ", blanked" : ", new"));
      view = new TRastekView(form);
      view->SetParent(form);
      SetClient(40, 20);
      view->SetBackGround(kBackground);
      view->SetBackgroundStyle(c.style);
      if (blanked) view->Blank();
      view->TCustomControl::Update();
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
          const TColor expected = c.chessboard && (x / 16 + y / 16) % 2 == 0 ? kComplement : kBackground;
          ASSERT_EQ(view->Canvas()->Pixels(x, y), expected) << x << ", " << y;
        }
      }
    }
  }
}

TEST_F(RastekViewPaint, WhileLockedPaintFiresOnPaintButCopiesNothing) {
  SetClient(40, 20);
  SetImage(10, 6);
  view->SetBackGround(kBackground);
  view->TCustomControl::Update();
  ASSERT_EQ(view->Canvas()->Pixels(0, 0), kBackground);
  int paints = 0;
  view->OnPaint = [&](TObject*) { ++paints; };
  view->LockPaint();
  view->SetBackGround(clWhite);
  view->TCustomControl::Update();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(view->Canvas()->Pixels(0, 0), kBackground);
  view->UnLockPaint();
  view->TCustomControl::Update();
  EXPECT_EQ(view->Canvas()->Pixels(0, 0), clWhite);
}

// The back buffer has the control's 32-bit format: every case renders there the colours it
// renders into a 24-bit bitmap, with an opaque fourth byte.
TEST_F(RastekViewPaint, A32BitBitmapGetsTheColoursOfA24BitOne) {
  struct Case {
    double zoom;
    TRKBackgroundStyle style;
    bool grid;
    TRKSelectionOptions fill;
    TRKPixelFormat format;
    bool alpha;
  };
  const Case cases[] = {
      {100, rkbsSolid, false, 0, rk24RGB, false},          {12.5, rkbsChessboard, false, 0, rk24RGB, false},
      {33, rkbsCropShadow, false, rksoFilled, rk24RGB, false}, {800, rkbsSolid, true, rksoMarkOuter, rk24RGB, false},
      {150, rkbsGradient, false, 0, rk8g, false},          {50, rkbsDiagCross, false, 0, rk24RGB, true},
  };
  SetClient(61, 37);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    SetImage(90, 50);
    TRKBitmap* raster = view->GetRKBitmap();
    if (c.format != rk24RGB) raster->SetPixelFormat(c.format);
    if (c.alpha) {
      TRKBitmap* alpha = raster->GetAlphaChannel();
      for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 90; ++x) alpha->SetPixels_rk8(x, y, static_cast<std::uint8_t>(x * 3));
      alpha->Full = false;
    }
    view->SetEnableAlphaChannel(c.alpha);
    view->SetBackgroundStyle(c.style);
    view->SetDisplayGrid(c.grid);
    view->SetZoom(c.zoom);
    view->SelectionBase = rksbBitmap;
    view->Select(20, 10, 60, 30, rkspReplace);
    view->SetSelectionOptions(view->SelectionOptions() | c.fill);
    TBitmap narrow;
    Render(narrow);
    TBitmap wide;
    wide.SetPixelFormat(pf32bit);
    wide.SetSize(61, 37);
    view->PaintToEx(&wide, nullptr, nullptr);
    for (int y = 0; y < 37; ++y) {
      const auto* p = static_cast<std::uint8_t*>(wide.ScanLine(y));
      for (int x = 0; x < 61; ++x, p += 4) {
        ASSERT_EQ(p[2] | (p[1] << 8) | (p[0] << 16), At(narrow, x, y)) << x << ", " << y;
        ASSERT_EQ(p[3], 255) << x << ", " << y;
      }
    }
    view->DeSelect();
    view->SetSelectionOptions(view->SelectionOptions() & ~c.fill);
  }
}

// A layer of the stack as the tests build it: its own pattern, opacity, visibility, and an
// alpha channel when alphaSeed is not 0.
struct LayerCase {
  int transparency;
  bool visible;
  int alphaSeed;
};

class RastekViewLayerPaint : public RastekViewPaint {
 protected:
  static std::uint8_t Channel(int layer, int x, int y, int c) { return static_cast<std::uint8_t>(x * (7 + c) + y * (11 - c) + layer * 50 + c * 30); }
  static std::uint8_t AlphaAt(int seed, int x, int y) { return static_cast<std::uint8_t>(x * seed + y * 10); }
  // Replaces the stack by layers of width x height drawn with the cases' patterns.
  void BuildStack(const std::vector<LayerCase>& layers, int width, int height) {
    while (view->GetLayersCount() > 1) view->LayersRemove(view->GetLayersCount() - 1);
    view->GetRKBitmap()->Allocate(width, height, rk24RGB);
    for (std::size_t k = 0; k < layers.size(); ++k) {
      if (k > 0) view->LayersAdd();
      TRKBitmap* raster = view->GetRKBitmap();
      raster->RemoveAlphaChannel();
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const int i = static_cast<int>(k);
          raster->SetPixels_rk24RGB(x, y, TRGB{Channel(i, x, y, 0), Channel(i, x, y, 1), Channel(i, x, y, 2)});
        }
      }
      if (layers[k].alphaSeed != 0) {
        TRKBitmap* alpha = raster->GetAlphaChannel();
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) alpha->SetPixels_rk8(x, y, AlphaAt(layers[k].alphaSeed, x, y));
        alpha->Full = false;
      }
      view->GetLayer(static_cast<int>(k))->Transparency = layers[k].transparency;
      view->GetLayer(static_cast<int>(k))->Visible = layers[k].visible;
    }
    view->Update();
  }
  // The renderer's blend: d moves towards s by a / 256 of the way, rounded down.
  static int Blend(int d, int s, int a) { return d + static_cast<int>(std::floor(a * (s - d) / 256.0)); }
  // The pixel the stack shows at client (x, y) over the solid background colour (or the
  // marker where the lowest layer hides the background), bottom layer first.
  TColor Expected(const std::vector<LayerCase>& layers, bool alphaOn, bool background, int x, int y) const {
    const TColor under = background ? kBackground : 0x555555;
    const int bx = x - view->OffsetX + view->FirstCol, by = y - view->OffsetY + view->FirstRow;
    const bool inside = x >= view->OffsetX && x < view->OffsetX + view->PaintWidth && y >= view->OffsetY &&
                        y < view->OffsetY + view->PaintHeight;
    int bgr[3] = {static_cast<int>((under >> 16) & 0xFF), static_cast<int>((under >> 8) & 0xFF), static_cast<int>(under & 0xFF)};
    for (std::size_t k = 0; inside && k < layers.size(); ++k) {
      if (!layers[k].visible) continue;
      const bool alpha = alphaOn && layers[k].alphaSeed != 0;
      const int a = alpha ? std::min(layers[k].transparency, int{AlphaAt(layers[k].alphaSeed, bx, by)}) : layers[k].transparency;
      for (int c = 0; c < 3; ++c) {
        const int s = Channel(static_cast<int>(k), bx, by, c);
        bgr[c] = a == 255 && !alpha ? s : Blend(bgr[c], s, a);
      }
    }
    return bgr[2] | (bgr[1] << 8) | (bgr[0] << 16);
  }
};

// The visible layers are drawn bottom to top with their opacities and, when in use, their
// alpha channels; hidden ones are skipped.
TEST_F(RastekViewLayerPaint, TheVisibleLayersAreDrawnBottomToTopWithTheirOpacity) {
  const struct {
    const char* name;
    std::vector<LayerCase> layers;
    bool alphaOn;
    int width, height;  // 10 x 6 lies inside the client area, 64 x 64 covers it
    bool background;
  } cases[] = {
      {"opaque under half", {{255, true, 0}, {128, true, 0}}, false, 10, 6, true},
      {"middle hidden", {{255, true, 0}, {128, false, 0}, {200, true, 0}}, false, 10, 6, true},
      {"three translucent", {{90, true, 0}, {128, true, 0}, {30, true, 0}}, false, 10, 6, true},
      {"alpha channels", {{255, true, 3}, {255, true, 17}, {180, true, 29}}, true, 10, 6, true},
      {"alpha not in use", {{100, true, 3}, {255, true, 17}}, false, 10, 6, true},
      {"all hidden", {{255, false, 0}, {255, false, 0}}, false, 10, 6, true},
      {"opaque lowest covers", {{255, true, 0}, {128, true, 0}}, false, 64, 64, false},
      {"hidden lowest covers", {{255, false, 0}, {128, true, 0}}, false, 64, 64, true},
      {"translucent lowest covers", {{128, true, 0}, {255, true, 0}}, false, 64, 64, true},
      {"lowest alpha covers", {{255, true, 5}}, true, 64, 64, true},
  };
  SetClient(40, 20);
  view->SetBackGround(kBackground);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetEnableAlphaChannel(c.alphaOn);
    BuildStack(c.layers, c.width, c.height);
    TBitmap bitmap;
    Render(bitmap);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) ASSERT_EQ(At(bitmap, x, y), Expected(c.layers, c.alphaOn, c.background, x, y)) << x << ", " << y;
    }
  }
}

// A smaller layer is widened with transparent pixels of the background colour: with the alpha
// channels in use the layer below shows there, without them that colour.
TEST_F(RastekViewLayerPaint, ASmallerUpperLayerLetsTheLowerThroughWhereItWasWidened) {
  SetClient(40, 20);
  view->SetBackGround(kBackground);
  BuildStack({{255, true, 0}, {255, true, 0}}, 10, 6);
  view->GetRKBitmap()->Allocate(4, 3, rk24RGB);  // the upper layer, current
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) view->GetRKBitmap()->SetPixels_rk24RGB(x, y, TRGB{1, 2, 3});
  for (const bool alphaOn : {true, false}) {
    SCOPED_TRACE(alphaOn);
    view->SetEnableAlphaChannel(alphaOn);
    TBitmap bitmap;
    Render(bitmap);
    ASSERT_EQ(view->GetLayer(1)->Bitmap->Width, 10);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 10; ++x) {
        const TColor lower = Channel(0, x, y, 2) | (Channel(0, x, y, 1) << 8) | (Channel(0, x, y, 0) << 16);
        // Blended with alpha 255, the upper layer's own pixels come within one step of it.
        const TColor upper = alphaOn ? Blend(Channel(0, x, y, 2), 3, 255) | (Blend(Channel(0, x, y, 1), 2, 255) << 8) |
                                           (Blend(Channel(0, x, y, 0), 1, 255) << 16)
                                     : TColor{0x010203};
        const TColor expected = x < 4 && y < 3 ? upper : alphaOn ? lower : kBackground;
        ASSERT_EQ(At(bitmap, 15 + x, 7 + y), expected) << x << ", " << y;
      }
    }
  }
}

TEST_F(RastekViewPaint, TheChessboardSizeIsStoredAsGiven) {
  view->SetChessboardStyle(0, fpCross);
  EXPECT_EQ(view->ChessboardSize(), 0);
  EXPECT_EQ(view->ChessboardPattern(), fpCross);
}

// The picture the view renders now, 24-bit at the client size, row after row.
std::vector<std::uint8_t> Picture(TRastekView& view) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(view.ClientWidth(), view.ClientHeight());
  view.PaintToEx(&bitmap, nullptr, nullptr);
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* row = static_cast<std::uint8_t*>(bitmap.ScanLine(y));
    bytes.insert(bytes.end(), row, row + static_cast<std::ptrdiff_t>(bitmap.Width()) * 3);
  }
  return bytes;
}

using RastekViewDelays = ClockedViewFixture;

TEST_F(RastekViewDelays, AScrollDrawsUnfilteredForTheDelayThenTheFilteredPicture) {
  window.SetImage(400, 300);
  view->SetZoom(50);
  view->SetViewXY(10, 10);
  const std::vector<std::uint8_t> plain = Picture(*view);
  view->SetZoomFilter(rfFastLinear);
  const std::vector<std::uint8_t> filtered = Picture(*view);
  ASSERT_NE(plain, filtered);
  view->DelayZoomFilter = true;
  view->SetViewXY(0, 0);
  view->SetViewXY(10, 10);
  EXPECT_GT(view->FilterCountdown(), 0);
  EXPECT_TRUE(view->AnimationTimer()->Enabled());
  EXPECT_EQ(Picture(*view), plain);
  clock->Advance(210 * 4);
  EXPECT_EQ(view->FilterCountdown(), 0);
  EXPECT_EQ(Picture(*view), filtered);
  clock->Advance(210 * 3);
  EXPECT_FALSE(view->AnimationTimer()->Enabled());  // nothing left to count or march
}

TEST_F(RastekViewDelays, AtZoom100OrWithoutDelayTheFilterCountdownStaysAt0) {
  window.SetImage(400, 300);
  view->SetZoomFilter(rfFastLinear);
  view->DelayZoomFilter = true;
  view->SetViewXY(10, 10);  // at 100 % nothing is filtered anyway
  EXPECT_EQ(view->FilterCountdown(), 0);
  view->DelayZoomFilter = false;
  view->SetZoom(50);
  EXPECT_EQ(view->FilterCountdown(), 0);
  EXPECT_EQ(view->OutlineCountdown(), view->OutlineDelayTicks - 1);  // one step at the repaint
}

// Right after a scroll the marching outline waits for the outline countdown.
TEST_F(RastekViewDelays, TheSelectionOutlineShowsOnlyAfterTheOutlineDelay) {
  window.SetImage(400, 300);
  view->SelectionBase = rksbBitmap;
  view->SetSelectionOptions(rksoAnimated);  // no grips, which show at once
  view->Select(20, 20, 60, 60, rkspReplace);
  const auto outlinePixels = [&] {
    const std::vector<std::uint8_t> picture = Picture(*view);
    int differing = 0;
    for (int y = 0; y < view->ClientHeight(); ++y) {
      for (int x = 0; x < view->ClientWidth(); ++x) {
        const std::uint8_t* p = picture.data() + (static_cast<std::size_t>(y) * view->ClientWidth() + x) * 3;
        if (view->Canvas()->Pixels(x, y) != static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16))) ++differing;
      }
    }
    return differing;
  };
  view->SetViewXY(5, 5);
  EXPECT_EQ(outlinePixels(), 0);
  clock->Advance(210 * 2);
  EXPECT_EQ(view->OutlineCountdown(), 0);
  EXPECT_GT(outlinePixels(), 0);
}

}  // namespace
