// Painting the single-image view: the picture rendered into a bitmap (background, image,
// selection fill, grid), the copy onto the control, and the paint lock.

#include <cstring>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

constexpr TColor kBackground = 0x302010;
constexpr TColor kComplement = 0xCFDFEF;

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
