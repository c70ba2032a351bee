// The colour-picking dialog: its grid of cells, the highlight under the mouse, and the
// colour a click returns.

#include "imaging/model/ui/PaletteDialog.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "imaging/model/support/PixelFunctions.h"
#include "platform/ui/desktop/WinUser.h"

namespace {

std::vector<TRGB> Ramp(int count) {
  std::vector<TRGB> palette(count);
  for (int i = 0; i < count; ++i) palette[i] = TRGB{static_cast<std::uint8_t>(i), 0x40, 0x80};  // b, g, r
  return palette;
}

class PaletteDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = new TRastekPaletteDialog(&owner);
    dialog->SetPalette(palette.data(), static_cast<std::int32_t>(palette.size()));
  }
  QWidget* Client() const { return dialog->ClientWidget(); }
  // From a corner below every cell first: a move to where the cursor already is (left
  // there by an earlier test) would send no event.
  void MoveTo(int x, int y) const {
    QTest::mouseMove(Client(), QPoint(530, 190));
    QTest::mouseMove(Client(), QPoint(x, y));
  }
  TColor PaintedAt(int x, int y) const {
    const QColor shown = Client()->grab().toImage().pixelColor(x, y);
    return shown.red() | shown.green() << 8 | shown.blue() << 16;
  }

  TComponent owner{nullptr};
  std::vector<TRGB> palette = Ramp(40);
  TRastekPaletteDialog* dialog = nullptr;  // owned by `owner`
};

TEST_F(PaletteDialogTest, IsACentredDialogWithACancelButton) {
  EXPECT_EQ(dialog->Width(), 539);
  EXPECT_EQ(dialog->Height(), 199);
  EXPECT_EQ(dialog->Left(), (GetSystemMetrics(SM_CXSCREEN) - 539) / 2);
  EXPECT_EQ(dialog->Top(), (GetSystemMetrics(SM_CYSCREEN) - 199) / 2);
  EXPECT_EQ(dialog->Caption(), "");
  EXPECT_EQ(dialog->CancelButton->Left(), 8);
  EXPECT_EQ(dialog->CancelButton->Top(), 144);
  EXPECT_EQ(dialog->CancelButton->Caption(), "&Cancel");
  EXPECT_EQ(dialog->HighlightIndex(), -1);
}

TEST_F(PaletteDialogTest, CellsAreFilledAndOutlinedWhiteUntilHighlighted) {
  dialog->Show();
  // Cell 33: column 1, row 1, the rectangle (17, 17)-(32, 32) drawn up to (31, 31).
  EXPECT_EQ(PaintedAt(24, 24), TRGB2TColor(palette[33]));
  EXPECT_EQ(PaintedAt(17, 17), clWhite);
  EXPECT_EQ(PaintedAt(31, 31), clWhite);
  EXPECT_NE(PaintedAt(32, 24), clWhite) << "the column between cells is the form's own";
  MoveTo(20, 20);
  EXPECT_EQ(dialog->HighlightIndex(), 33);
  EXPECT_EQ(PaintedAt(17, 17), clBlack);
  EXPECT_EQ(PaintedAt(24, 24), TRGB2TColor(palette[33]));
  EXPECT_EQ(PaintedAt(1, 1), clWhite);
  // Cells past the palette's end are not drawn.
  EXPECT_EQ(PaintedAt(8 * 16 + 8, 16 + 8), ColorToRGB(clBtnFace));
}

struct MouseCase {
  int x, y, index;
};

class PaletteDialogMouse : public PaletteDialogTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(PaletteDialogMouse, HighlightsTheCellUnderIt) {
  dialog->Show();
  MoveTo(GetParam().x, GetParam().y);
  EXPECT_EQ(dialog->HighlightIndex(), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Cells, PaletteDialogMouse,
                         ::testing::Values(MouseCase{1, 1, 0}, MouseCase{16, 16, 0}, MouseCase{17, 16, 1},
                                           MouseCase{0, 5, 0},      // the edge truncates towards zero
                                           MouseCase{500, 1, 31},   // the last column
                                           MouseCase{1, 17, 32},    // the next row
                                           MouseCase{129, 17, -1},  // cell 40 is past the palette
                                           MouseCase{1, 150, -1}));

TEST_F(PaletteDialogTest, ClickReturnsTheHighlightedColourEvenOutsideTheGrid) {
  QTimer::singleShot(0, [this] {
    MoveTo(40, 20);  // cell 34
    MoveTo(300, 120);  // below the cells: the highlight stays
    QTest::mouseClick(Client(), Qt::LeftButton, {}, QPoint(300, 120));
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->ChosenColor, TRGB2TColor(palette[34]));
  EXPECT_EQ(dialog->ChosenColor, 0x224080);
}

TEST_F(PaletteDialogTest, ClickWithoutAHighlightKeepsItOpenAndEscapeCancels) {
  QTimer::singleShot(0, [this] {
    QTest::mouseClick(Client(), Qt::LeftButton, {}, QPoint(300, 120));
    QTimer::singleShot(0, [this] { QTest::keyClick(dialog->Widget(), Qt::Key_Escape); });
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->ChosenColor, clBlack);
}

TEST_F(PaletteDialogTest, CancelButtonCancels) {
  QTimer::singleShot(0, [this] { QTest::mouseClick(dialog->CancelButton->Widget(), Qt::LeftButton); });
  EXPECT_FALSE(dialog->Execute());
}

TEST_F(PaletteDialogTest, ANewPaletteDropsTheOldHighlight) {
  dialog->Show();
  MoveTo(100, 20);  // cell 38
  ASSERT_EQ(dialog->HighlightIndex(), 38);
  const std::vector<TRGB> smaller = Ramp(4);
  dialog->SetPalette(smaller.data(), 4);
  EXPECT_EQ(dialog->HighlightIndex(), -1);
  dialog->SetPalette(nullptr, 4);
  MoveTo(1, 1);
  EXPECT_EQ(dialog->HighlightIndex(), -1);
}

}  // namespace
