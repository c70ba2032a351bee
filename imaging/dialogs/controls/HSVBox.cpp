/*
 * Paints the hue bar and the saturation-value square pixel by pixel into the inherited back bitmap
 * and marks the current colour with inverted grips. Hue, saturation and value are the state the
 * drawing works from; the RGB bytes and the TColor are kept in step with them. A change of colour
 * runs in a fixed order: invert the grips away at the old place, store the new values, repaint the
 * square if the hue may have changed, draw the grips again and show the result. Mouse input goes
 * through Pick, which follows the same order and also fires OnChange.
 */
#include "imaging/dialogs/controls/HSVBox.h"

#include <algorithm>
#include <cmath>

#include "imaging/model/support/MathUtils.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/color/ColorSpaces.h"

namespace {

constexpr int kDefaultSize = 105;

// Writes the colour into columns [from, to) of the row, cut to the bitmap.
void FillSpan(TBitmap& bitmap, int row, int from, int to, TRGB color) {
  // In a control narrower than the bar the start is negative: width 10 with a bar of 20 puts
  // BarStart at -10, and the cut makes that column 0.
  from = std::max(from, 0);
  to = std::min(to, bitmap.Width());
  auto* pixels = static_cast<TRGB*>(bitmap.ScanLine(row));
  for (int x = from; x < to; ++x) pixels[x] = color;
}

}  // namespace

// The base sizes the bitmap without calling Resized, so the first picture is drawn here, with the
// grips last because they invert what is already there.
THSVBox::THSVBox(TComponent* Owner) : TBackBitmapControl(Owner, kDefaultSize, kDefaultSize) {
  DrawHue();
  DrawValSat();
  DrawGrips();
}

THSVBox::~THSVBox() = default;

// Derives the RGB side from hue, saturation and value; SetRGB and SetColor convert the other way
// and keep the components they were given.
void THSVBox::RecomputeColor() {
  TRGB rgb{};
  HSV2RGB(rgb, hue_, sat_, val_);
  red_ = rgb.r;
  green_ = rgb.g;
  blue_ = rgb.b;
  color_ = TRGB2TColor(rgb);
}

void THSVBox::SetHue(std::int32_t Value) {
  Value = std::clamp(Value, 0, 359);
  // Erases the grips, so it has to run while hue_ still holds the old value; inverting at the new
  // place would leave the old mark behind.
  DrawGrips();
  hue_ = Value;
  RecomputeColor();
  DrawValSat();
  DrawGrips();
  PaintNow();
}

// The square's pixels depend on the hue alone, so a new saturation or value just moves the grip.
void THSVBox::SetSat(std::int32_t Value) {
  Value = std::clamp(Value, 0, 99);
  DrawGrips();
  sat_ = Value;
  RecomputeColor();
  DrawGrips();
  PaintNow();
}

void THSVBox::SetVal(std::int32_t Value) {
  Value = std::clamp(Value, 0, 99);
  DrawGrips();
  val_ = Value;
  RecomputeColor();
  DrawGrips();
  PaintNow();
}

void THSVBox::SetRGB(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  DrawGrips();
  red_ = R;
  green_ = G;
  blue_ = B;
  const TRGB rgb = CreateRGB(R, G, B);
  RGB2HSV(rgb, hue_, sat_, val_);
  color_ = TRGB2TColor(rgb);
  DrawValSat();
  DrawGrips();
  PaintNow();
}

void THSVBox::SetColor(TColor Value) {
  DrawGrips();
  const TRGB rgb = TColor2TRGB(Value);
  red_ = rgb.r;
  green_ = rgb.g;
  blue_ = rgb.b;
  RGB2HSV(rgb, hue_, sat_, val_);
  color_ = Value;
  DrawValSat();
  DrawGrips();
  PaintNow();
}

void THSVBox::SetBackground(TColor Value) {
  background_ = Value;
  RedrawAll();
}

void THSVBox::SetHueBarWidth(std::int32_t Value) {
  if (Value < 0) return;
  hueBarWidth_ = Value;
  RedrawAll();
}

void THSVBox::SetBarsDistance(std::int32_t Value) {
  if (Value < 0) return;
  barsDistance_ = Value;
  RedrawAll();
}

void THSVBox::Resized() { RedrawAll(); }

// Covers the whole bitmap, square, gap and bar, so the old grips vanish without being inverted
// away first.
void THSVBox::RedrawAll() {
  DrawHue();
  DrawValSat();
  DrawGrips();
  Invalidate();
}

void THSVBox::DrawValSat() {
  if (!HasPixels()) return;
  const int s = SquareWidth(), h = back_.Height();
  if (s < 2) {
    // Nothing to show in a square without range; its column, if any, stays clean.
    for (int row = 0; row < h; ++row) FillSpan(back_, row, 0, s, TColor2TRGB(background_));
    return;
  }
  // The steps are held in single precision, then multiplied in extended.
  const float fx = 100.0f / s;
  const float fy = 100.0f / h;
  // k counts rows from the bottom, which makes value grow upward. Truncation keeps the results
  // below 100: in the default square of 80 columns, column 79 gives 79 * 1.25 = 98.75, so
  // saturation 98.
  for (int k = 0; k < h; ++k) {
    auto* pixels = static_cast<TRGB*>(back_.ScanLine(h - 1 - k));
    const auto v = static_cast<std::int32_t>(static_cast<long double>(k) * fy);
    for (int x = 0; x < s; ++x) HSV2RGB(pixels[x], hue_, static_cast<std::int32_t>(static_cast<long double>(x) * fx), v);
  }
}

void THSVBox::DrawHue() {
  if (!HasPixels()) return;
  const int h = back_.Height(), w = back_.Width();
  const float fh = 360.0f / h;
  const TRGB bg = TColor2TRGB(background_);
  for (int k = 0; k < h; ++k) {
    const int row = h - 1 - k;
    FillSpan(back_, row, SquareWidth(), BarStart(), bg);
    TRGB hue{};
    HSV2RGB(hue, static_cast<std::int32_t>(static_cast<long double>(k) * fh), 99, 99);
    FillSpan(back_, row, BarStart(), w, hue);
  }
}

void THSVBox::DrawGrips() {
  if (!HasPixels()) return;
  const int h = back_.Height(), w = back_.Width(), s = SquareWidth();
  TCanvas& c = *back_.Canvas();
  // The pen inverts the pixels under it and the clear brush leaves the inside alone, so a second
  // call with the same state restores the picture exactly.
  c.Pen.Mode = pmNot;
  c.Pen.Width = 1;
  c.Brush.Style = bsClear;
  // With 105 rows, hue 359 lands on row 0 and hue 0 on 104 * 359 / 360 = 103.7, rounded to the
  // bottom row 104.
  const int hueY = RoundL((h - 1) * ((359 - hue_) / 360.0L));
  c.Rectangle(BarStart(), hueY - 2, w, hueY + 2);
  if (s >= 2) {
    const int x = RoundL(sat_ / 99.0L * (s - 1));
    const int y = h - RoundL((h - 1) * static_cast<long double>(val_) / 99) - 1;
    c.Rectangle(x - 3, y - 3, x + 3, y + 3);
  }
  c.Pen.Mode = pmCopy;
  c.Brush.Style = bsSolid;
}

void THSVBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TBackBitmapControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // The part where the button goes down decides what the whole drag changes; a press in the gap
  // starts none.
  if (X < SquareWidth())
    drag_ = Drag::Square;
  else if (X < BarStart()) {
    drag_ = Drag::None;
    return;
  } else
    drag_ = Drag::HueBar;
  Pick(X, Y);
}

void THSVBox::MouseMove(TShiftState Shift, int X, int Y) {
  TBackBitmapControl::MouseMove(Shift, X, Y);
  // The control holds the mouse while a button is down on it.
  if (!(Shift & (ssLeft | ssRight | ssMiddle)) || drag_ == Drag::None) return;
  const int w = back_.Width(), h = back_.Height();
  X = std::max(X, 0);
  Y = std::clamp(Y, 0, std::max(h - 1, 0));
  // Holding X inside the part where the drag began keeps Pick in the same branch when the mouse
  // strays. The inner max keeps the clamp's bounds in order when the bar has no width.
  if (drag_ == Drag::Square)
    X = std::min(X, SquareWidth() - 1);
  else
    X = std::clamp(X, BarStart(), std::max(w - 1, BarStart()));
  Pick(X, Y);
}

void THSVBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TBackBitmapControl::MouseUp(Button, Shift, X, Y);
  drag_ = Drag::None;
}

// The height and SquarePickable checks keep the divisors above zero. In the default size, X = 79
// gives saturation 99, and Y = 0 gives value 99 in the square or hue 359 in the bar.
void THSVBox::Pick(int X, int Y) {
  const int h = back_.Height();
  if (h < 2) return;
  if (X < SquareWidth()) {
    if (!SquarePickable()) return;
    DrawGrips();
    sat_ = RoundL(static_cast<long double>(X) / (SquareWidth() - 1) * 99);
    val_ = 99 - RoundL(static_cast<long double>(Y) / (h - 1) * 99);
  } else if (X >= BarStart()) {
    DrawGrips();
    hue_ = 359 - RoundL(static_cast<long double>(Y) / (h - 1) * 359);
    DrawValSat();
  } else {
    return;
  }
  RecomputeColor();
  // The handler sees the complete new colour, while the grips are still off the bitmap.
  if (OnChange) OnChange(this);
  DrawGrips();
  PaintNow();
}
