// Scrolling the single-image view: the bar codes, thumb tracking, line steps that always
// reach the next row, and the wheel.

#include <QCoreApplication>
#include <QWheelEvent>

#include "tests/imaging/views/ViewFixture.h"

namespace {

// A 400 x 300 image in a 100 x 100 view without border: both bars, an 83 x 83 client area.
class RastekViewScroll : public ViewFixture {
 protected:
  RastekViewScroll() {
    view->SetBorderStyle(bsNone);
    view->SetBounds(0, 0, 100, 100);
    SetImage(400, 300);
  }

  // The code goes in the low word of wParam and the thumb position in the high word, as Windows
  // packs scroll messages. Dispatching straight to the view means no real bar has to be dragged.
  void Send(UINT msg, WORD code, WORD pos = 0) {
    TMessage m{msg, MAKEWPARAM(code, pos), 0, 0};
    view->Dispatch(m);
  }

  // The delta is the vertical angle, 120 for one notch. sendEvent delivers before it returns, so a
  // test can check the view on the next line.
  void Wheel(int delta) {
    QWheelEvent wheel(QPointF(10, 10), view->Widget()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->Widget(), &wheel);
  }
};

TEST_F(RastekViewScroll, ScrollCodesMoveTheOrigin) {
  // Stops here if the client height is off, because rows below build on it: page down gives 50 +
  // 83 = 133.
  ASSERT_EQ(view->ClientHeight(), 83);
  // Positions are zoomed pixels. With a LineStep of -1 a line is one bitmap pixel, so 1 at 100 %
  // and 2 at 200 %; a LineStep of 3 at 200 % gives 3 x 2 = 6. Page down at 200 % reaches 100 + 83
  // = 183 and drops to 182, a whole bitmap pixel. Thumb position 32768 is half the 16-bit range
  // and lands on 150, half of the full 300 rows rather than of the scrollable 217.
  const struct {
    const char* name;
    double zoom;
    std::int32_t from;
    UINT msg;
    WORD code;
    WORD pos;
    std::int32_t lineStep;
    bool tracking;
    std::int32_t expected;
  } rows[] = {
      {"line up", 100, 50, WM_VSCROLL, SB_LINEUP, 0, -1, true, 49},
      {"line down", 100, 50, WM_VSCROLL, SB_LINEDOWN, 0, -1, true, 51},
      {"page up stops at 0", 100, 50, WM_VSCROLL, SB_PAGEUP, 0, -1, true, 0},
      {"page down by the client height", 100, 50, WM_VSCROLL, SB_PAGEDOWN, 0, -1, true, 133},
      {"top", 100, 50, WM_VSCROLL, SB_TOP, 0, -1, true, 0},
      {"bottom", 100, 50, WM_VSCROLL, SB_BOTTOM, 0, -1, true, 300 - 83},
      {"thumb position", 100, 50, WM_VSCROLL, SB_THUMBPOSITION, 32768, -1, true, 150},
      {"thumb track", 100, 50, WM_VSCROLL, SB_THUMBTRACK, 32768, -1, true, 150},
      {"thumb track, tracking off", 100, 50, WM_VSCROLL, SB_THUMBTRACK, 32768, -1, false, 50},
      {"thumb position, tracking off", 100, 50, WM_VSCROLL, SB_THUMBPOSITION, 32768, -1, false, 150},
      {"end scroll", 100, 50, WM_VSCROLL, SB_ENDSCROLL, 0, -1, true, 50},
      {"line up at 200 %", 200, 100, WM_VSCROLL, SB_LINEUP, 0, -1, true, 98},
      {"line down at 200 %", 200, 100, WM_VSCROLL, SB_LINEDOWN, 0, -1, true, 102},
      {"line step 3 at 200 %", 200, 100, WM_VSCROLL, SB_LINEDOWN, 0, 3, true, 106},
      {"page down at 200 %, quantised", 200, 100, WM_VSCROLL, SB_PAGEDOWN, 0, -1, true, 182},
      {"horizontal line down", 100, 50, WM_HSCROLL, SB_LINERIGHT, 0, -1, true, 51},
      {"horizontal right end", 100, 50, WM_HSCROLL, SB_RIGHT, 0, -1, true, 400 - 83},
  };
  for (const auto& row : rows) {
    view->SetZoom(row.zoom);
    TRKScrollBarParams& params = row.msg == WM_VSCROLL ? view->VScrollBarParams : view->HScrollBarParams;
    params.LineStep = row.lineStep;
    params.Tracking = row.tracking;
    if (row.msg == WM_VSCROLL) {
      view->SetViewY(row.from);
      // A start that was clamped or quantised would shift the expected value, so the row ends here
      // instead of failing misleadingly later.
      ASSERT_EQ(view->ViewY, row.from) << row.name;
    } else {
      view->SetViewX(row.from);
      ASSERT_EQ(view->ViewX, row.from) << row.name;
    }
    Send(row.msg, row.code, row.pos);
    EXPECT_EQ(row.msg == WM_VSCROLL ? view->ViewY : view->ViewX, row.expected) << row.name;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    GetScrollInfo(view->Handle(), row.msg == WM_VSCROLL ? SB_VERT : SB_HORZ, &info);
    // The bar counts in scroll units, so the view position is divided by the unit and the cast
    // drops the fraction.
    const double unit = row.msg == WM_VSCROLL ? view->VScrollUnit : view->HScrollUnit;
    EXPECT_EQ(info.nPos, static_cast<int>(row.expected / unit)) << row.name;
    // params is a reference, so this restores the view's own settings before the next row.
    params = TRKScrollBarParams();
  }
}

// Where a row is zoomed to more pixels than the step, the arrow still moves on to the next
// row, one row a click, all the way to the end.
TEST_F(RastekViewScroll, TheDownArrowReachesEveryRowAtEveryZoom) {
  // Mostly fractional row heights: at 275 % a row takes 2.75 zoomed pixels, so a step of 2 from
  // its top would still show the same row.
  for (double zoom : {110.0, 150.0, 175.0, 250.0, 275.0, 300.0}) {
    view->SetZoom(zoom);
    view->SetViewY(0);
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    view->GetMaxViewXY(maxX, maxY);
    std::int32_t row = view->YScr2Bmp(view->OffsetY);
    int clicks = 0;
    // The end is the quantised maximum, since the view may not be able to stop at the raw one. The
    // cap bounds the loop well above the 300 rows there are to pass.
    while (view->ViewY < view->QuantizeViewY(maxY) && clicks < 1000) {
      const std::int32_t before = view->ViewY;
      Send(WM_VSCROLL, SB_LINEDOWN);
      ++clicks;
      ASSERT_GT(view->ViewY, before) << "zoom " << zoom << " from " << before;
      ASSERT_EQ(view->YScr2Bmp(view->OffsetY), row + 1) << "zoom " << zoom << " from " << before;
      row = view->YScr2Bmp(view->OffsetY);
    }
    EXPECT_LT(clicks, 1000) << "zoom " << zoom;
  }
}

TEST_F(RastekViewScroll, TheWheelZoomsByEightPerCentOfTheZoom) {
  std::vector<double> offered;
  Wheel(-120);
  EXPECT_DOUBLE_EQ(view->Zoom, 108);
  Wheel(120);
  EXPECT_DOUBLE_EQ(view->Zoom, 99);  // 108 - Round(8.64)
  // The handler receives the proposed zoom by reference, 99 + Round(7.92) = 107, and what it
  // writes there is what the view takes.
  view->OnZoomIn = [&](TObject*, double& zoom) {
    offered.push_back(zoom);
    zoom = 300;
  };
  Wheel(-120);
  EXPECT_EQ(offered, std::vector<double>{107});
  EXPECT_DOUBLE_EQ(view->Zoom, 300);
}

TEST_F(RastekViewScroll, TheWheelScrollsWhenAskedTo) {
  view->MouseWheelParams.Action = rkmwVScroll;
  view->MouseWheelParams.StepKind = rkmwAbsolute;
  view->SetZoom(200);
  view->SetViewY(100);
  Wheel(-120);
  EXPECT_EQ(view->ViewY, 116);  // 8 steps of 2 zoomed pixels
  // 83 x 8 / 100 = 6.64 rounds to 7, and 116 - 7 = 109 is quantised down to 108.
  view->MouseWheelParams.StepKind = rkmwPercentage;
  view->MouseWheelParams.InvertWheel = true;
  Wheel(-120);
  EXPECT_EQ(view->ViewY, 108);  // 116 - Round(83 x 8 / 100), inverted, on an even zoomed pixel
  view->MouseWheelParams.Action = rkmwNone;
  bool seen = false;
  view->OnMouseWheel = [&](TObject*, TShiftState, int, int, int, bool& handled) { seen = handled = true; };
  Wheel(-120);
  EXPECT_TRUE(seen);
  EXPECT_EQ(view->ViewY, 108);
}

// The scroll reports 0 and the zoom change 1. The second SetZoom repeats the current value and
// must stay silent, which is why 1 may occur just once.
TEST_F(RastekViewScroll, ScrollingTellsTheViewChange) {
  std::vector<std::int32_t> changes;
  view->OnViewChange = [&](TObject*, std::int32_t change) { changes.push_back(change); };
  Send(WM_VSCROLL, SB_LINEDOWN);
  view->SetZoom(200);
  view->SetZoom(200);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.front(), 0);
  EXPECT_EQ(changes.back(), 1);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), 1), 1);
}

}  // namespace
