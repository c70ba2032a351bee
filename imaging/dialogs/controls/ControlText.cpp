#include "imaging/dialogs/controls/ControlText.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ScreenMetrics.h"

int FontHeight(const TFont& font) {
  constexpr int kPointsPerInch = 72;
  // Rounded half away from zero, as MulDiv does.
  const int magnitude = (font.Size * kScreenPixelsPerInch + kPointsPerInch / 2) / kPointsPerInch;
  return -magnitude;
}

namespace {

// Where the pixel (dx, dy) of upright text at (0, 0) lands after the turn about (x, y).
TPoint Turned(int x, int y, int dx, int dy, TextTurn turn) {
  if (turn == TextTurn::CounterClockwise) return {x + dy, y - dx};
  return {x - dy, y + dx};
}

}  // namespace

void TextOutTurned(TCanvas& canvas, int x, int y, std::string_view text, TextTurn turn) {
  const int width = canvas.TextWidth(text);
  const int height = canvas.TextHeight(text);
  if (width <= 0 || height <= 0) return;
  // The text is written upright over a copy of what lies under its turned box, so that it
  // blends with the canvas as directly written text would, and the box is turned back.
  TBitmap upright;
  upright.SetPixelFormat(pf24bit);
  upright.SetSize(width, height);
  TCanvas& scratch = *upright.Canvas();
  for (int dy = 0; dy < height; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      const TPoint at = Turned(x, y, dx, dy, turn);
      const TColor under = canvas.Pixels(at.x, at.y);
      if (under >= 0) scratch.SetPixels(dx, dy, under);
    }
  }
  scratch.Font = canvas.Font;
  scratch.Brush.Style = bsClear;
  scratch.TextOut(0, 0, text);
  for (int dy = 0; dy < height; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      const TPoint at = Turned(x, y, dx, dy, turn);
      if (canvas.Pixels(at.x, at.y) >= 0) canvas.SetPixels(at.x, at.y, scratch.Pixels(dx, dy));
    }
  }
}
