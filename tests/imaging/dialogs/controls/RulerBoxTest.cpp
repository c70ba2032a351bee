#include "imaging/dialogs/controls/RulerBox.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/imaging/dialogs/controls/ControlFixture.h"

namespace {

class RulerBox : public ControlFixture<TRulerBox> {
 protected:
  RulerBox() { control->SetFont(LabelFont()); }
};

struct GoldenCase {
  const char* name;
  std::function<void(TRulerBox&)> setup;
};

void ThreeGrips(TRulerBox& r, TGripKind a, TGripKind b, TGripKind c) {
  r.SetGripsCount(3);
  const TGripKind kinds[] = {a, b, c};
  const TColor colours[] = {clRed, clLime, Rgb(255, 255, 0)};
  for (int i = 0; i < 3; ++i) {
    r.SetGripsKind(i, kinds[i]);
    r.SetGripsCol(i, colours[i]);
    r.SetGripsPos(i, 30.0 + 45 * i);
  }
}

TEST_F(RulerBox, DrawsItsBandTicksLabelsAndGripsAsTheGoldenImages) {
  const std::vector<GoldenCase> cases = {
      {"ruler_horizontal_up",
       [](TRulerBox& r) {
         r.SetBounds(0, 0, 160, 40);
         ThreeGrips(r, gkTriangle, gkArrow, gkArrow2);
       }},
      {"ruler_horizontal_down_hex",
       [](TRulerBox& r) {
         r.SetBounds(0, 0, 160, 40);
         r.SetGripsDir(gdDown);
         r.SetRulerColor(clSilver);
         r.SetHexLabels(true);
         r.SetFrequency(8);
         r.SetLabelFreq(32);
         r.SetViewPos(-24);
         ThreeGrips(r, gkLeftTriangle, gkRightTriangle, gkArrow);
       }},
      {"ruler_vertical_up",
       [](TRulerBox& r) {
         r.SetBounds(0, 0, 40, 160);
         r.SetRulerDir(rdVertical);
         ThreeGrips(r, gkTriangle, gkArrow, gkArrow2);
       }},
      {"ruler_vertical_down_hex",
       [](TRulerBox& r) {
         r.SetBounds(0, 0, 40, 160);
         r.SetRulerDir(rdVertical);
         r.SetGripsDir(gdDown);
         r.SetHexLabels(true);
         r.SetLabelFreq(64);
         r.SetViewPos(200);
         ThreeGrips(r, gkArrow, gkLeftTriangle, gkArrow2);
         r.SetGripsPos(0, 220);
       }},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRulerBox* ruler = new TRulerBox(form);
    ruler->SetParent(form);
    ruler->SetFont(LabelFont());
    c.setup(*ruler);
    ExpectMatchesGolden(*ruler->BackBitmap(), c.name);
  }
}

TEST_F(RulerBox, BandHeightAndTicksFollowTheFontAndTheView) {
  EXPECT_EQ(control->GetRulerHeight(), 21);  // trunc(11 x 1.7) + 3 for an 8-point font
  control->SetGripsCount(0);
  control->SetViewPos(-15);
  TBitmap& back = *control->BackBitmap();
  // Minor ticks stand 10 pixels apart from -10 units on, so the first is 5 pixels in; a
  // minor tick is 21 div 4 = 5 pixels long above the base line at y = 21.
  const int aboveBase = 20;
  for (int x : {5, 15, 25, 35}) EXPECT_EQ(PixelAt(back, x, aboveBase), clBlack) << x;
  for (int x : {4, 6, 14, 16}) EXPECT_EQ(PixelAt(back, x, aboveBase), ColorToRGB(clBtnFace)) << x;
  EXPECT_EQ(PixelAt(back, 5, 21 - 5), ColorToRGB(clBtnFace));  // ends before its length
  // Labelled ticks, 40 units apart, are 10 pixels long: 0 stands at x = 15.
  EXPECT_EQ(PixelAt(back, 15, 21 - 7), clBlack);
  EXPECT_EQ(PixelAt(back, 25, 21 - 7), ColorToRGB(clBtnFace));
}

// The width of a label's text in the ruler's font.
int LabelWidth(TRulerBox& Ruler, const std::string& Text) {
  TCanvas& c = *Ruler.BackBitmap()->Canvas();
  c.Font = Ruler.Font;
  return c.TextWidth(Text);
}

// Whether the band's label rows (above the longest tick), over Columns columns from x on,
// hold exactly Text drawn alone at x in the ruler's font, on the band's colour.
bool BandShows(TRulerBox& Ruler, const std::string& Text, int x, int Columns) {
  TBitmap& back = *Ruler.BackBitmap();
  TBitmap alone;
  alone.SetPixelFormat(pf24bit);
  alone.SetSize(back.Width(), back.Height());
  TCanvas& c = *alone.Canvas();
  c.Brush.Color = Ruler.RulerColor();
  c.FillRect(Rect(0, 0, back.Width(), back.Height()));
  c.Font = Ruler.Font;
  c.Brush.Style = bsClear;
  c.TextOut(x, 0, Text);
  const int labelRows = Ruler.GetRulerHeight() - Ruler.GetRulerHeight() / 2;
  for (int y = 0; y < labelRows; ++y) {
    for (int column = x; column < x + Columns; ++column) {
      if (PixelAt(back, column, y) != PixelAt(alone, column, y)) return false;
    }
  }
  return true;
}

bool ShowsLabelAt(TRulerBox& Ruler, const std::string& Text, int x) {
  return BandShows(Ruler, Text, x, LabelWidth(Ruler, Text));
}

// A 100-pixel ruler with a labelled tick every 48 units, without grips.
void LabelEvery48(TRulerBox& Ruler) {
  Ruler.SetBounds(0, 0, 100, 40);
  Ruler.SetGripsCount(0);
  Ruler.SetFrequency(48);
  Ruler.SetLabelFreq(48);
}

TEST_F(RulerBox, LabelsNearTheEndsMoveInsideRatherThanBeCut) {
  LabelEvery48(*control);
  // "0" starts at the start, "48" stands centred on its tick, "96" ends at the end.
  EXPECT_TRUE(ShowsLabelAt(*control, "0", 0));
  EXPECT_TRUE(ShowsLabelAt(*control, "48", 48 - LabelWidth(*control, "48") / 2));
  EXPECT_TRUE(ShowsLabelAt(*control, "96", 100 - LabelWidth(*control, "96")));
}

TEST_F(RulerBox, ATickBeforeTheStartShowsNoLabel) {
  LabelEvery48(*control);
  control->SetViewPos(10);
  // The tick of 0 lies 10 pixels before the start: moved in, its label would stand next to
  // that of 48, which is centred on its tick at 38.
  const int label48 = 38 - LabelWidth(*control, "48") / 2;
  EXPECT_TRUE(ShowsLabelAt(*control, "48", label48));
  EXPECT_TRUE(BandShows(*control, "", 0, label48)) << "only the band before it";
}

TEST(RulerLabelText, WritesDecimalOrUpperCaseHexadecimal) {
  struct Case {
    double value;
    bool hex;
    const char* text;
  };
  const Case cases[] = {
      {255, true, "FF"}, {-16, true, "-10"}, {0, true, "0"},      {15.9, true, "F"},
      {40, false, "40"}, {-2.5, false, "-2.5"}, {1e20, true, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(RulerLabelText(c.value, c.hex), c.text) << c.value;
}

TEST_F(RulerBox, FitInViewSpreadsTheRangeOverTheLength) {
  control->SetBounds(0, 0, 289, 40);
  control->SetViewMin(0);
  control->SetViewMax(255);
  control->SetFitInView(true);
  EXPECT_DOUBLE_EQ(control->DotPerUnit(), 289.0 / 255);
  // An empty range leaves the scale as it is instead of dividing by nothing.
  control->SetViewMax(0);
  control->SetBounds(0, 0, 100, 40);
  EXPECT_DOUBLE_EQ(control->DotPerUnit(), 289.0 / 255);
}

TEST_F(RulerBox, AGripSetOutsideItsLimitsTakesTheNearerOneAndSaysSoOnce) {
  control->SetViewMin(0);
  control->SetViewMax(255);
  std::vector<int> changed;
  control->OnRulerPosChange = [&](TObject*, int grip) { changed.push_back(grip); };
  control->SetGripsPos(0, 300);
  EXPECT_EQ(control->GripsPos(0), 255);
  control->SetGripsPos(0, -4);
  EXPECT_EQ(control->GripsPos(0), 0);
  EXPECT_EQ(changed, (std::vector<int>{0, 0}));
  // Narrowing the limits moves a grip left outside them.
  control->SetGripsPos(0, 200);
  changed.clear();
  control->SetGripsMax(0, 100);
  EXPECT_EQ(control->GripsPos(0), 100);
  EXPECT_EQ(changed, (std::vector<int>{0}));
}

TEST_F(RulerBox, BadValuesAndIndexesAreIgnored) {
  const double dpu = control->DotPerUnit(), freq = control->Frequency(), labels = control->LabelFreq();
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    control->SetDotPerUnit(bad);
    control->SetFrequency(bad);
    control->SetLabelFreq(bad);
  }
  EXPECT_EQ(control->DotPerUnit(), dpu);
  EXPECT_EQ(control->Frequency(), freq);
  EXPECT_EQ(control->LabelFreq(), labels);
  // Ticks closer than a pixel are not drawn, however many the band would hold.
  control->SetFrequency(1e-12);
  control->SetLabelFreq(1e-12);
  EXPECT_EQ(control->Frequency(), 1e-12);

  control->SetGripsCount(2);
  for (int i : {-1, 2, 1000}) {
    control->SetGripsPos(i, 7);
    control->SetGripsCol(i, clRed);
    control->SetGripsMin(i, 1);
    control->SetGripsMax(i, 9);
    EXPECT_EQ(control->GripsPos(i), 0) << i;
    EXPECT_EQ(control->GripsCol(i), 0) << i;
    EXPECT_EQ(control->GripsMin(i), 0) << i;
    EXPECT_EQ(control->GripsMax(i), 0) << i;
  }
  EXPECT_EQ(control->GripsPos(0), 0);
  EXPECT_EQ(control->GripsPos(1), 0);
  control->SetGripsCount(-3);
  EXPECT_EQ(control->GripsCount(), 0);
}

TEST_F(RulerBox, NewGripsTakeTheBackgroundAndTheViewRange) {
  control->SetBackground(Rgb(0, 255, 255));
  control->SetViewMin(10);
  control->SetViewMax(90);
  control->SetGripsCount(3);
  EXPECT_EQ(control->GripsCol(0), clBtnFace) << "made before the background changed";
  EXPECT_EQ(control->GripsCol(2), Rgb(0, 255, 255));
  EXPECT_EQ(control->GripsKind(2), gkTriangle);
  EXPECT_EQ(control->GripsMin(2), 10);
  EXPECT_EQ(control->GripsMax(2), 90);
}

}  // namespace
