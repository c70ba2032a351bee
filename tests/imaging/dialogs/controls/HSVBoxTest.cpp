#include "imaging/dialogs/controls/HSVBox.h"

#include <functional>
#include <string>

#include "tests/imaging/dialogs/controls/ControlFixture.h"
#include "tests/imaging/views/MouseDriver.h"

namespace {

// The default box is 105 x 105: the square is columns 0..79, the gap 80..84, the bar 85..104.
class HSVBox : public ControlFixture<THSVBox> {
 protected:
  HSVBox() {
    control->OnChange = [this](TObject*) { ++changes; };
  }
  std::string Picture() { return PpmBytes(*control->BackBitmap()); }

  MouseDriver mouse{*control};
  int changes = 0;
};

TEST_F(HSVBox, DrawsSquareBarAndGripsAsTheGoldenImage) {
  control->SetHue(200);
  control->SetSat(60);
  control->SetVal(70);
  ExpectMatchesGolden(*control->BackBitmap(), "hsv_box");
  control->SetBounds(0, 0, 60, 40);
  control->SetBackground(clWhite);
  control->SetHueBarWidth(10);
  control->SetBarsDistance(2);
  ExpectMatchesGolden(*control->BackBitmap(), "hsv_box_small");
}

TEST_F(HSVBox, SettersHoldTheirRangesAndFireNothing) {
  struct Case {
    const char* name;
    std::function<void(THSVBox&)> set;
    std::function<int(const THSVBox&)> get;
    int expected;
  };
  const Case cases[] = {
      {"hue 400", [](THSVBox& b) { b.SetHue(400); }, [](const THSVBox& b) { return b.Hue(); }, 359},
      {"hue -1", [](THSVBox& b) { b.SetHue(-1); }, [](const THSVBox& b) { return b.Hue(); }, 0},
      {"sat -5", [](THSVBox& b) { b.SetSat(-5); }, [](const THSVBox& b) { return b.Sat(); }, 0},
      {"val 100", [](THSVBox& b) { b.SetVal(100); }, [](const THSVBox& b) { return b.Val(); }, 99},
  };
  for (const Case& c : cases) {
    c.set(*control);
    EXPECT_EQ(c.get(*control), c.expected) << c.name;
  }
  control->SetColor(clRed);
  EXPECT_EQ(control->Red(), 255);
  EXPECT_EQ(control->Green(), 0);
  EXPECT_EQ(control->Blue(), 0);
  EXPECT_EQ(control->Hue(), 0);
  EXPECT_EQ(control->Sat(), 99);
  EXPECT_EQ(control->Val(), 99);
  EXPECT_EQ(control->Color(), clRed);
  control->SetRGB(0, 0, 255);
  EXPECT_EQ(control->Hue(), 240);
  EXPECT_EQ(control->Color(), Rgb(0, 0, 255));
  EXPECT_EQ(changes, 0);
}

TEST_F(HSVBox, GripsAreInvertedSoThatMovingThemBackRestoresThePicture) {
  const std::string start = Picture();
  control->SetSat(50);
  control->SetVal(30);
  EXPECT_NE(Picture(), start);
  control->SetSat(0);
  control->SetVal(0);
  EXPECT_EQ(Picture(), start);
}

TEST_F(HSVBox, PressAndDragPickTheColourAndFireOnChange) {
  mouse.Press(0, 104);  // bottom left of the square: saturation and value 0
  EXPECT_EQ(changes, 1);
  mouse.Move(79, 0);
  EXPECT_EQ(control->Sat(), 99);
  EXPECT_EQ(control->Val(), 99);
  mouse.Move(300, -40);  // past the right edge and above the top
  EXPECT_EQ(control->Sat(), 99);
  EXPECT_EQ(control->Val(), 99);
  EXPECT_EQ(changes, 3);
  mouse.Release(300, -40);
  // In the bar the hue follows the row: 359 at the top, 0 at the bottom.
  mouse.Press(90, 0);
  EXPECT_EQ(control->Hue(), 359);
  mouse.Move(10, 104);  // held to the bar
  EXPECT_EQ(control->Hue(), 0);
  mouse.Release(10, 104);
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(control->Color(), Rgb(255, 0, 0));  // hue 0 at full saturation and value
}

TEST_F(HSVBox, APressInTheGapDoesNothingNorDoesTheDragAfterIt) {
  control->SetHue(120);
  const std::string before = Picture();
  mouse.Press(82, 50);
  mouse.Move(10, 10);
  mouse.Move(95, 10);
  mouse.Release(95, 10);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(control->Hue(), 120);
  EXPECT_EQ(control->Sat(), 0);
  EXPECT_EQ(Picture(), before);
}

TEST_F(HSVBox, TinyBoxesDrawAndPickNothingTheyCannot) {
  control->SetBounds(0, 0, 0, 0);  // no pixels at all
  control->SetHue(10);
  control->SetBounds(0, 0, 26, 50);  // a square one pixel wide
  mouse.Click(0, 10);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(PixelAt(*control->BackBitmap(), 0, 10), ColorToRGB(clBtnFace));
  mouse.Click(20, 10);  // the bar still picks the hue
  EXPECT_EQ(changes, 1);
  control->SetBounds(0, 0, 105, 1);  // one row: nothing to pick from
  mouse.Click(10, 0);
  mouse.Click(90, 0);
  EXPECT_EQ(changes, 1);
  control->SetBarsDistance(200);  // the gap reaches beyond the control
  EXPECT_EQ(PixelAt(*control->BackBitmap(), 0, 0), ColorToRGB(clBtnFace));
}

}  // namespace
