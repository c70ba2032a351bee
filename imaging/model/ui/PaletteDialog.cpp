/*
 * Lets the user pick a colour from a grid of cells. Moving the mouse sets the highlighted index,
 * painting marks that cell, and a click takes the highlighted entry and closes the dialog with
 * mrOk. The palette stays the caller's memory and is read at both painting and clicking, so
 * SetPalette comes before Execute.
 */
#include "imaging/model/ui/PaletteDialog.h"

#include <algorithm>

#include "imaging/model/support/PixelFunctions.h"
#include "platform/ui/desktop/WinUser.h"

namespace {

constexpr int kDialogWidth = 539;
constexpr int kDialogHeight = 199;
// The least size of the Cancel button.
constexpr int kCancelWidth = 75;
constexpr int kCancelHeight = 25;

// Division truncates towards zero, so that the pixel just left of or above the grid
// still counts as cell 0 of its row or column.
int CellIndexAt(int X, int Y) {
  // Point (40, 20) gives column 39 / 16 = 2 and row 19 / 16 = 1, so the index is 2 + 1 * 32 = 34.
  return (X - 1) / TRastekPaletteDialog::kCellSize +
         (Y - 1) / TRastekPaletteDialog::kCellSize * TRastekPaletteDialog::kColumns;
}

}  // namespace

TRastekPaletteDialog::TRastekPaletteDialog(TComponent* Owner) : TForm(Owner) {
  SetBorderStyle(bsDialog);
  SetCaption("");
  SetBounds((GetSystemMetrics(SM_CXSCREEN) - kDialogWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - kDialogHeight) / 2, kDialogWidth,
            kDialogHeight);
  CancelButton = new TButton(this);
  CancelButton->SetParent(this);
  CancelButton->SetLeft(8);
  CancelButton->SetTop(144);
  CancelButton->SetCaption("&Cancel");
  // Any result other than mrOk makes Execute return false, and ChosenColor then keeps its earlier
  // value.
  CancelButton->ModalResult = mrCancel;
  CancelButton->SetCancel(true);
  OnPaint = [this](TObject* Sender) { PaintCells(Sender); };
  OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) { MouseMoved(Sender, Shift, X, Y); };
  OnClick = [this](TObject* Sender) { Clicked(Sender); };
}

void TRastekPaletteDialog::SetPalette(const TRGB* Palette, std::int32_t NumColors) {
  palette_ = Palette;
  // A null palette or a negative count becomes an empty grid, so the painting loop never reads
  // through a null pointer.
  numColors_ = Palette ? std::max(NumColors, 0) : 0;
  // An index from the former palette could lie beyond the end of the new one.
  highlightIndex_ = -1;
  Invalidate();
}

bool TRastekPaletteDialog::Execute() {
  // The caller may have given Cancel another caption: the button holds it whole.
  CancelButton->SetBounds(CancelButton->Left(), CancelButton->Top(), std::max(kCancelWidth, CancelButton->ContentWidth()),
                          std::max(kCancelHeight, CancelButton->ContentHeight()));
  return ShowModal() == mrOk;
}

void TRastekPaletteDialog::PaintCells(TObject*) {
  TCanvas& canvas = *Canvas();
  canvas.Brush.Style = bsSolid;
  for (std::int32_t i = 0; i < numColors_; ++i) {
    const int column = i % kColumns;
    const int row = i / kColumns;
    canvas.Brush.Color = TRGB2TColor(palette_[i]);
    canvas.Pen.Color = i == highlightIndex_ ? clBlack : clWhite;
    // Column 2 runs from 33 to 48 and column 3 starts at 49, so neighbouring cells do not overlap.
    canvas.Rectangle(column * kCellSize + 1, row * kCellSize + 1, column * kCellSize + kCellSize,
                     row * kCellSize + kCellSize);
  }
}

void TRastekPaletteDialog::MouseMoved(TObject*, TShiftState, int X, int Y) {
  const int index = CellIndexAt(X, Y);
  // Leaving the cells keeps the last highlight, and staying within one cell causes no repaint.
  if (index < 0 || index >= numColors_ || index == highlightIndex_) return;
  highlightIndex_ = index;
  Invalidate();
}

void TRastekPaletteDialog::Clicked(TObject*) {
  // The click's own position is not looked at: the last highlighted cell counts, and without one
  // the dialog stays open.
  if (highlightIndex_ < 0) return;
  ChosenColor = TRGB2TColor(palette_[highlightIndex_]);
  ModalResult = mrOk;
}
