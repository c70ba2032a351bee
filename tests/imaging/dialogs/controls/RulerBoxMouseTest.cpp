#include <vector>

#include "imaging/dialogs/controls/RulerBox.h"
#include "tests/imaging/dialogs/controls/ControlFixture.h"
#include "tests/imaging/views/MouseDriver.h"

namespace {

// A 200 x 40 ruler over 0 .. 1000 units, a unit a pixel, with two grips: grip 0 at 50 and
// grip 1 at 120; grips are 12 pixels wide and stand below the 21-pixel band.
class RulerBoxMouse : public ControlFixture<TRulerBox> {
 protected:
  RulerBoxMouse() {
    control->SetFont(LabelFont());
    control->SetBounds(0, 0, 200, 40);
    control->SetViewMin(0);
    control->SetViewMax(1000);
    control->SetGripsCount(2);
    control->SetGripsPos(0, 50);
    control->SetGripsPos(1, 120);
    control->OnRulerPosChange = [this](TObject*, int grip) { changes.push_back(grip); };
    control->OnRulerGripClick = [this](TObject*, int grip) { clicks.push_back(grip); };
    control->OnRulerGripDblClick = [this](TObject*, int grip) { doubleClicks.push_back(grip); };
    control->OnRulerClick = [this](TObject*, double at) { rulerClicks.push_back(at); };
    changes.clear();
  }

  static constexpr int kGripY = 35;
  MouseDriver mouse{*control};
  std::vector<int> changes, clicks, doubleClicks;
  std::vector<double> rulerClicks;
};

TEST_F(RulerBoxMouse, ALeftDragMovesTheGripItBeganOnByThePointersWay) {
  mouse.Press(52, kGripY);
  mouse.Move(62, kGripY);
  mouse.Move(72, kGripY);
  EXPECT_EQ(control->GripsPos(0), 70);
  EXPECT_EQ(control->GripsPos(1), 120);
  EXPECT_EQ(changes, (std::vector<int>{0, 0}));
  mouse.Release(72, kGripY);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(control->DraggedGrip(), -1);
}

TEST_F(RulerBoxMouse, OnlyALeftDragBegunOnTheGripMovesIt) {
  // Grabbed and released: moves afterwards drag nothing.
  mouse.Click(50, kGripY);
  mouse.Move(90, kGripY);
  // A right-button drag over the grip, and a left drag begun beside the grips.
  mouse.Press(50, kGripY, Qt::RightButton);
  mouse.Move(80, kGripY);
  mouse.Release(80, kGripY, Qt::RightButton);
  mouse.Press(90, kGripY);
  mouse.Move(60, kGripY);
  mouse.Release(60, kGripY);
  EXPECT_EQ(control->GripsPos(0), 50);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(rulerClicks, (std::vector<double>{90}));
}

TEST_F(RulerBoxMouse, ClicksAndDoubleClicksOnGripsAreReported) {
  mouse.Click(50, kGripY);
  EXPECT_EQ(clicks, (std::vector<int>{0}));
  // A one-pixel move is no click.
  mouse.Press(50, kGripY);
  mouse.Move(51, kGripY);
  mouse.Release(51, kGripY);
  EXPECT_EQ(clicks.size(), 1u);
  mouse.DoubleClick(120, kGripY);
  EXPECT_EQ(doubleClicks, (std::vector<int>{1}));
  // Overlapping grips: the higher index is hit.
  control->SetGripsPos(1, 54);
  mouse.Click(52, kGripY);
  EXPECT_EQ(clicks.back(), 1);
}

TEST_F(RulerBoxMouse, DraggedPastTheEndTheViewScrollsAPixelPerTickWhileTheButtonIsHeld) {
  mouse.Press(120, kGripY);
  mouse.Move(230, kGripY);  // past the end: one step at once
  EXPECT_EQ(control->ViewPos(), 1);
  EXPECT_EQ(control->GripsPos(1), 200);  // (200 + 120 - 120 - 1) + 1 + 1
  clock->Advance(30);
  EXPECT_EQ(control->ViewPos(), 4);
  EXPECT_EQ(control->GripsPos(1), 203);
  mouse.Move(240, kGripY);  // still beyond: the timer keeps the pace
  EXPECT_EQ(control->ViewPos(), 4);
  mouse.Release(240, kGripY);
  clock->Advance(100);
  EXPECT_EQ(control->ViewPos(), 4);
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(RulerBoxMouse, DraggedBeforeTheStartTheViewScrollsBackUntilItsMinimum) {
  control->SetViewPos(3);
  mouse.Press(47, kGripY);  // grip 0 at pixel 47
  mouse.Move(-5, kGripY);
  clock->Advance(100);
  EXPECT_EQ(control->ViewPos(), 0);
  EXPECT_EQ(control->GripsPos(0), 0);
  // Back inside, the grip follows the pointer again and the scrolling stops.
  mouse.Move(10, kGripY);
  EXPECT_EQ(control->GripsPos(0), 10);
  clock->Advance(100);
  EXPECT_EQ(control->GripsPos(0), 10);
  mouse.Release(10, kGripY);
}

TEST_F(RulerBoxMouse, AHandlerThatDropsTheGripStopsTheScrolling) {
  control->OnRulerPosChange = [this](TObject*, int) { control->SetGripsCount(1); };
  mouse.Press(120, kGripY);
  mouse.Move(230, kGripY);
  EXPECT_EQ(control->GripsCount(), 1);
  const double view = control->ViewPos();
  clock->Advance(100);
  EXPECT_EQ(control->ViewPos(), view);
  mouse.Move(100, kGripY);
  mouse.Release(100, kGripY);
  EXPECT_EQ(control->GripsPos(0), 50);
}

}  // namespace
