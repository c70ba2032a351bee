// Scroll bars and the frame of custom controls: bars that resize the client area at once,
// the SCROLLINFO calls, and the user's actions on a bar arriving as messages.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <string>
#include <vector>

#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/CustomControl.h"
#include "platform/ui/desktop/WinUser.h"
#include "tests/support/AppArgs.h"

namespace {

std::string SizeOf(const TMessage& m) {
  return std::to_string(LOWORD(static_cast<WPARAM>(m.LParam))) + "x" + std::to_string(HIWORD(static_cast<WPARAM>(m.LParam)));
}

// A shown form holding a 120 x 90 custom control that records its WM_SIZE and bar messages.
class ScrollBarsTest : public ::testing::Test {
 protected:
  ScrollBarsTest() {
    control->SetBounds(5, 5, 120, 90);
    control->SetParent(form);
    form->Show();
    control->SetMessageHandler(WM_SIZE, [this](TMessage& m) {
      sizes.push_back(SizeOf(m));
      surfaceWidths.push_back(control->Canvas()->Surface().Width);
    });
    for (UINT msg : {WM_HSCROLL, WM_VSCROLL}) {
      control->SetMessageHandler(msg, [this, msg](TMessage& m) {
        scrolls.push_back(std::string(msg == WM_HSCROLL ? "h" : "v") + std::to_string(LOWORD(m.WParam)) + "/" +
                          std::to_string(HIWORD(m.WParam)));
      });
    }
  }

  // Sets the range 0 .. max, the page and the position together; returns the position.
  int SetBar(int bar, int max, UINT page, int pos) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = max;
    info.nPage = page;
    info.nPos = pos;
    return SetScrollInfo(control->Handle(), bar, &info, 1);
  }

  QScrollBar* Bar(Qt::Orientation orientation) {
    for (QScrollBar* bar : control->Widget()->findChildren<QScrollBar*>()) {
      if (bar->orientation() == orientation) return bar;
    }
    return nullptr;
  }

  TApplication app{app_args::argc, app_args::argv};
  TForm* form = new TForm(&app);
  TCustomControl* control = new TCustomControl(form);
  std::vector<std::string> sizes;
  std::vector<int> surfaceWidths;
  std::vector<std::string> scrolls;
};

TEST_F(ScrollBarsTest, MetricsAreFixedNumbersOfTheLayer) {
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CYEDGE), 2);
}

TEST_F(ScrollBarsTest, TheWheelScrollsTheDesktopsLinesPerNotch) {
  QStyleHints* hints = QGuiApplication::styleHints();
  const int saved = hints->wheelScrollLines();
  hints->setWheelScrollLines(5);
  UINT lines = 0;
  EXPECT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 5u);
  EXPECT_FALSE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, nullptr, 0));
  EXPECT_FALSE(SystemParametersInfo(0x0001, 0, &lines, 0));
  hints->setWheelScrollLines(saved);
}

// The edge and each bar take their size off the client area before the call returns, and
// the control hears of it, with its surface already of the new size.
TEST_F(ScrollBarsTest, EdgeAndBarsShrinkTheClientAreaAtOnce) {
  control->SetClientEdge(true);
  EXPECT_EQ(control->ClientWidth(), 116);
  ShowScrollBar(control->Handle(), SB_VERT, 1);
  EXPECT_EQ(control->ClientWidth(), 99);
  ShowScrollBar(control->Handle(), SB_HORZ, 1);
  EXPECT_EQ(control->ClientHeight(), 69);
  ShowScrollBar(control->Handle(), SB_HORZ, 1);  // no change, no message
  ShowScrollBar(control->Handle(), SB_BOTH, 0);
  EXPECT_EQ(sizes, (std::vector<std::string>{"116x86", "99x86", "99x69", "116x86"}));
  EXPECT_EQ(surfaceWidths, (std::vector<int>{116, 99, 99, 116}));
  control->SetBounds(5, 5, 60, 50);
  EXPECT_EQ(sizes.back(), "56x46");
}

// The surface shows upright inside the edge.
TEST_F(ScrollBarsTest, TheSurfaceShowsInsideTheEdge) {
  control->SetClientEdge(true);
  control->Update();  // what is marked is painted first, over anything drawn before
  control->Canvas()->Brush.Color = clRed;
  control->Canvas()->FillRect(Rect(0, 0, 3, 1));
  const QImage shown = control->Widget()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(2, 2), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(4, 2), QColor(255, 0, 0));
  EXPECT_NE(shown.pixelColor(2, 3), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(160, 160, 160));
  EXPECT_EQ(shown.pixelColor(119, 89), QColor(255, 255, 255));
}

// Mouse positions count from the client area's corner, inside the edge.
TEST_F(ScrollBarsTest, MousePositionsAreClientCoordinatesInsideTheEdge) {
  control->SetClientEdge(true);
  std::vector<std::string> downs;
  control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    downs.push_back(std::to_string(x) + "," + std::to_string(y));
  };
  QTest::mouseClick(control->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
  EXPECT_EQ(downs, std::vector<std::string>{"8,5"});
}

TEST_F(ScrollBarsTest, SetScrollInfoShowsABarOnlyWhileItsPageIsShorterThanItsRange) {
  const struct {
    const char* name;
    int min, max;
    UINT page;
    UINT mask;
    bool visible, enabled;
  } rows[] = {
      {"page inside the range", 0, 99, 40, SIF_RANGE | SIF_PAGE, true, true},
      {"page covering the range", 0, 99, 101, SIF_RANGE | SIF_PAGE, false, true},
      {"page as long as the range", 0, 99, 100, SIF_RANGE | SIF_PAGE, false, true},
      {"page one short of the range", 0, 99, 99, SIF_RANGE | SIF_PAGE, true, true},
      {"empty range", 5, 5, 0, SIF_RANGE | SIF_PAGE, false, true},
      {"covering, kept visible", 0, 99, 200, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, true, false},
  };
  for (const auto& row : rows) {
    ShowScrollBar(control->Handle(), SB_VERT, 1);
    EnableScrollBar(control->Handle(), SB_VERT, ESB_ENABLE_BOTH);
    SCROLLINFO info;
    info.fMask = row.mask;
    info.nMin = row.min;
    info.nMax = row.max;
    info.nPage = row.page;
    SetScrollInfo(control->Handle(), SB_VERT, &info, 1);
    EXPECT_EQ(control->ScrollBarVisible(SB_VERT), row.visible) << row.name;
    EXPECT_EQ(control->ScrollBarEnabled(SB_VERT), row.enabled) << row.name;
  }
}

TEST_F(ScrollBarsTest, PositionsStayWhereThePageCanReach) {
  EXPECT_EQ(SetBar(SB_HORZ, 65535, 1000, 70000), 64536);
  EXPECT_EQ(SetScrollPos(control->Handle(), SB_HORZ, -5, 1), 64536);
  SCROLLINFO read;
  read.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(control->Handle(), SB_HORZ, &read));
  EXPECT_EQ(read.nMin, 0);
  EXPECT_EQ(read.nMax, 65535);
  EXPECT_EQ(read.nPage, 1000u);
  EXPECT_EQ(read.nPos, 0);
  EXPECT_EQ(GetScrollInfo(nullptr, SB_HORZ, &read), 0);
}

// Arrows, the trough and the ends of a bar send their codes; the bar itself stays where the
// control put it until the control moves it.
TEST_F(ScrollBarsTest, ActionsOnABarArriveAsScrollCodes) {
  SetBar(SB_VERT, 999, 100, 300);
  QScrollBar* bar = Bar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  const struct {
    QAbstractSlider::SliderAction action;
    const char* expected;
  } rows[] = {
      {QAbstractSlider::SliderSingleStepAdd, "v1/300"}, {QAbstractSlider::SliderSingleStepSub, "v0/300"},
      {QAbstractSlider::SliderPageStepAdd, "v3/300"},   {QAbstractSlider::SliderPageStepSub, "v2/300"},
      {QAbstractSlider::SliderToMinimum, "v6/300"},     {QAbstractSlider::SliderToMaximum, "v7/300"},
  };
  for (const auto& row : rows) {
    scrolls.clear();
    bar->triggerAction(row.action);
    EXPECT_EQ(scrolls, std::vector<std::string>{row.expected}) << row.action;
    EXPECT_EQ(bar->value(), 300) << row.action;
  }
}

TEST_F(ScrollBarsTest, DraggingTheThumbTracksThenSetsThePosition) {
  SetBar(SB_HORZ, 65535, 5000, 0);
  QScrollBar* bar = Bar(Qt::Horizontal);
  ASSERT_NE(bar, nullptr);
  bar->setSliderDown(true);
  bar->setSliderPosition(40000);
  SCROLLINFO track;
  track.fMask = SIF_TRACKPOS | SIF_POS;
  GetScrollInfo(control->Handle(), SB_HORZ, &track);
  EXPECT_EQ(track.nTrackPos, 40000);
  EXPECT_EQ(track.nPos, 0);
  bar->setSliderDown(false);
  EXPECT_EQ(scrolls, (std::vector<std::string>{"h5/40000", "h4/40000", "h8/0"}));
}

}  // namespace
