#pragma once
// A colour picker: a square in which saturation grows to the right and value upward for the
// current hue, a vertical hue bar beside it (hue 0 at the bottom), and two grips drawn
// inverted, so that drawing them again removes them, that mark the current colour. Dragging
// in the square or the bar picks a colour and fires OnChange; the setters change the colour
// without firing it.
//
// Columns 0 .. S - 1 are the square, with S = width - BarsDistance - HueBarWidth; then the
// gap, in Background; then the bar. A square narrower than 2 pixels, or a control lower than
// 2, leaves no range to pick from: the square is then shown in Background and the mouse
// picks nothing there.

#include <cstdint>

#include "imaging/dialogs/controls/BackBitmapControl.h"

class THSVBox : public TBackBitmapControl {
 public:
  explicit THSVBox(TComponent* Owner);
  ~THSVBox() override;

  // Hue 0..359, saturation and value 0..99; setters hold them to that.
  std::int32_t Hue() const { return hue_; }
  void SetHue(std::int32_t Value);
  std::int32_t Sat() const { return sat_; }
  void SetSat(std::int32_t Value);
  std::int32_t Val() const { return val_; }
  void SetVal(std::int32_t Value);
  std::uint8_t Red() const { return red_; }
  std::uint8_t Green() const { return green_; }
  std::uint8_t Blue() const { return blue_; }
  void SetRGB(std::uint8_t R, std::uint8_t G, std::uint8_t B);
  // The picked colour (not the control's own colour, which an opaque control never shows);
  // SetColor keeps the value as given, a system colour too.
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TColor Background() const { return background_; }
  void SetBackground(TColor Value);
  // Negative widths and distances are ignored.
  std::int32_t HueBarWidth() const { return hueBarWidth_; }
  void SetHueBarWidth(std::int32_t Value);
  std::int32_t BarsDistance() const { return barsDistance_; }
  void SetBarsDistance(std::int32_t Value);

  TNotifyEvent OnChange;

 protected:
  void Resized() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  enum class Drag { None, Square, HueBar };

  // The square's width.
  int SquareWidth() const { return back_.Width() - barsDistance_ - hueBarWidth_; }
  int BarStart() const { return SquareWidth() + barsDistance_; }
  bool HasPixels() const { return back_.Width() > 0 && back_.Height() > 0; }
  bool SquarePickable() const { return SquareWidth() >= 2 && back_.Height() >= 2; }
  void RecomputeColor();
  void DrawValSat();
  void DrawHue();
  void DrawGrips();
  void RedrawAll();
  void Pick(int X, int Y);

  std::int32_t hue_ = 0, sat_ = 0, val_ = 0;
  std::uint8_t red_ = 0, green_ = 0, blue_ = 0;
  TColor color_ = 0;
  TColor background_ = clBtnFace;
  std::int32_t hueBarWidth_ = 20;
  std::int32_t barsDistance_ = 5;
  Drag drag_ = Drag::None;
};
