#pragma once
// A dialog that shows a palette as a grid of colour cells and returns the colour clicked.

#include <cstdint>

#include "imaging/model/support/RGB.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/StdCtrls.h"

class TRastekPaletteDialog : public TForm {
 public:
  static constexpr int kCellSize = 16;
  static constexpr int kColumns = 32;

  explicit TRastekPaletteDialog(TComponent* Owner);

  // The entries are shown, not copied: they must live while the dialog shows them.
  void SetPalette(const TRGB* Palette, std::int32_t NumColors);
  // True when a colour was clicked; ChosenColor then holds it.
  bool Execute();

  std::int32_t HighlightIndex() const { return highlightIndex_; }

  TButton* CancelButton;
  TColor ChosenColor = clBlack;

 private:
  void PaintCells(TObject* Sender);
  void MouseMoved(TObject* Sender, TShiftState Shift, int X, int Y);
  void Clicked(TObject* Sender);

  std::int32_t highlightIndex_ = -1;
  const TRGB* palette_ = nullptr;
  std::int32_t numColors_ = 0;
};
