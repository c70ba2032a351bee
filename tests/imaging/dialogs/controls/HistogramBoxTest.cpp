#include "imaging/dialogs/controls/HistogramBox.h"

#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/component/RastekProc.h"
#include "tests/imaging/dialogs/controls/ControlFixture.h"

namespace {

class HistogramBox : public ControlFixture<THistogramBox> {
 protected:
  HistogramBox() {
    control->Font = LabelFont();
    proc->SetAttachedRKBitmap(&raster);
  }
  // Freed before the raster it holds.
  ~HistogramBox() override { delete proc; }

  // A 64 x 64 image: red grows with x, green with y, blue is the pixel's diagonal band,
  // so that every kind has a histogram of its own shape.
  void Gradient() {
    raster.Allocate(64, 64, rk24RGB);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x)
        raster.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>((x + y) * 2), static_cast<std::uint8_t>(y * 3),
                                            static_cast<std::uint8_t>(x * 4)});
    }
  }
  void OneGrey(std::uint8_t level) {
    raster.Allocate(8, 8, rk24RGB);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) raster.SetPixels_rk24RGB(x, y, TRGB{level, level, level});
    }
  }
  // True when every pixel of the back bitmap has the colour.
  bool AllPixels(TColor colour) {
    TBitmap& back = *control->BackBitmap();
    for (int y = 0; y < back.Height(); ++y) {
      for (int x = 0; x < back.Width(); ++x) {
        if (PixelAt(back, x, y) != colour) return false;
      }
    }
    return true;
  }

  TRKBitmap raster;
  TRastekProc* proc = new TRastekProc(form);
};

TEST_F(HistogramBox, DrawsBarsOrLinesWithLabelsAndRampAsTheGoldenImages) {
  Gradient();
  control->SetBounds(0, 0, 180, 80);
  control->SetAIEP(proc);
  control->SetHistogramKind(hkRed | hkGreen | hkBlue | hkGray);
  control->Update();
  ExpectMatchesGolden(*control->BackBitmap(), "histogram_bars_labels");

  control->SetBounds(0, 0, 150, 60);
  control->SetHistogramKind(hkGreen | hkBlue);
  control->SetHistogramStyle(hsLines);
  control->SetLabels(hlHorizontal);
  ExpectMatchesGolden(*control->BackBitmap(), "histogram_lines");
}

TEST_F(HistogramBox, ASingleLevelMakesOneFullBar) {
  OneGrey(128);
  control->SetLabels(0);
  control->SetCompBar(false);
  control->SetLeft(17);
  control->SetAIEP(proc);
  control->Update();
  EXPECT_EQ(control->HistogramLeft, 17);
  TBitmap& back = *control->BackBitmap();
  for (int y = 0; y < back.Height(); ++y) {
    EXPECT_EQ(PixelAt(back, 128, y), clBlack) << y;
    EXPECT_EQ(PixelAt(back, 127, y), clWhite) << y;
    EXPECT_EQ(PixelAt(back, 129, y), clWhite) << y;
  }
}

TEST_F(HistogramBox, TheAxesTakeTheLabelColourWithoutCountLabelsToo) {
  OneGrey(128);
  control->SetAIEP(proc);
  control->Font.Color = clBlue;
  control->Update();  // its grey bars are drawn with a black pen, last
  control->SetLabels(hlHorizontal);
  TBitmap& back = *control->BackBitmap();
  int row = 0;
  while (row < back.Height() && PixelAt(back, 100, row) == clWhite) ++row;  // no bar, no label there
  ASSERT_LT(row, back.Height());
  EXPECT_EQ(PixelAt(back, 100, row), clBlue);
}

TEST_F(HistogramBox, ShowsOnlyItsBackgroundWithoutComponentOrSelectedCounts) {
  OneGrey(10);
  control->Update();  // no component yet
  EXPECT_TRUE(AllPixels(clWhite));
  control->SetAIEP(proc);
  control->SetHistogramKind(0);
  EXPECT_TRUE(AllPixels(clWhite));
  control->SetHistogramKind(hkGray);
  EXPECT_FALSE(AllPixels(clWhite));
  // A freed component is forgotten.
  delete proc;
  proc = nullptr;
  EXPECT_EQ(control->AttachedRastekProc(), nullptr);
  control->Update();
  EXPECT_TRUE(AllPixels(clWhite));
}

TEST_F(HistogramBox, OnlyChangedValuesRedrawButTheBackgroundAlwaysDoes) {
  TBitmap& back = *control->BackBitmap();
  back.Canvas()->SetPixels(3, 3, clRed);
  control->SetHistogramKind(hkGray);
  control->SetLabels(hlVertical | hlHorizontal);
  control->SetCompBar(true);
  control->SetHistogramStyle(hsBars);
  EXPECT_EQ(PixelAt(back, 3, 3), clRed);
  control->SetBackground(clWhite);
  EXPECT_EQ(PixelAt(back, 3, 3), clWhite);
}

TEST_F(HistogramBox, TheRampRunsToFullLevelAndStaysInsideAShortControl) {
  OneGrey(200);
  control->SetAIEP(proc);
  control->SetLabels(0);
  control->SetBounds(0, 0, 600, 30);
  TBitmap& back = *control->BackBitmap();
  EXPECT_EQ(PixelAt(back, 599, 29), Rgb(255, 255, 255));
  EXPECT_EQ(PixelAt(back, 0, 29), clBlack);
  // Lower than the ramp (13 rows for an 8-point font): the ramp fills what there is.
  control->SetHistogramKind(hkRed);
  control->SetBounds(0, 0, 600, 5);
  ASSERT_EQ(back.Height(), 5);
  EXPECT_EQ(PixelAt(back, 599, 0), Rgb(255, 0, 0));
}

}  // namespace
