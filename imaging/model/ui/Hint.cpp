/*
 * Shows hint text in two ways: as a window that sizes itself to its text and repaints on change,
 * or as a box drawn once onto a given canvas after the pixels beneath it have been saved. Both
 * draw their raised edge with the same outline function.
 */
#include "imaging/model/ui/Hint.h"

#include <algorithm>

#include "imaging/model/support/Shadows.h"

namespace {

constexpr TColor kHintColor = 0xE0FFFF;
// The window has no frame of its own here, so it paints its one-pixel raised edge itself
// and its client area starts inside that edge.
constexpr int kEdge = 1;

}  // namespace

TRKHint::TRKHint(TComponent* AOwner) : TCustomControl(AOwner) {
  SetPopupStyle();
  SetVisible(false);
  SetColor(kHintColor);
  font_.Color = clBlack;
  Canvas()->Font = font_;
  Canvas()->Brush.Style = bsClear;
}

void TRKHint::SetFont(const TFont* Font) {
  if (!Font) return;
  font_ = *Font;
  Canvas()->Font = font_;
  Invalidate();
}

void TRKHint::SetText(const AnsiString& Text) {
  text_ = Text;
  TCanvas& canvas = *Canvas();
  // The text is measured in the current font and only here, so the font is to be set before the
  // text.
  canvas.Font = font_;
  SetWidth(canvas.TextWidth(text_) + 4);
  SetHeight(canvas.TextHeight(text_) + 4);
  Invalidate();
}

void TRKHint::Paint() {
  TCanvas& canvas = *Canvas();
  RKDraw3DRect(canvas, 0, 0, Width() - 1, Height() - 1, cl3DLight, cl3DDkShadow);
  canvas.Font = font_;
  canvas.Brush.Style = bsClear;
  canvas.TextOut(kEdge + 1, kEdge + 1, text_);
}

void RKDrawHint(TCanvas& Canvas, std::int32_t& X, std::int32_t& Y, const AnsiString& Text, const TFont& Font,
                const TBrush& Brush, TBitmap& Saved, std::int32_t MaxX, std::int32_t MaxY, TColor Color1,
                TColor Color2) {
  Canvas.Font = Font;
  Canvas.Brush = Brush;
  const std::int32_t w = Canvas.TextWidth(Text) + 12;
  const std::int32_t h = Canvas.TextHeight(Text) + 12;
  // The upper bound is applied last and wins: a box 120 wide with MaxX 100 gets X = -21.
  X = std::min(std::max(X, 0), MaxX - w - 1);
  Y = std::min(std::max(Y, 0), MaxY - h - 1);

  Saved.SetPixelFormat(pf24bit);
  Saved.SetSize(w, h);
  // The copy must come before the drawing, or it would hold the hint itself.
  Saved.Canvas()->CopyRect(Rect(0, 0, w, h), Canvas, Rect(X, Y, X + w, Y + h));

  // The box starts 6 pixels inside the saved area and leaves 3 pixels around the text, hence the
  // 12 added to its size.
  Canvas.FillRect(Rect(X + 6, Y + 6, X + w, Y + h));
  RKDraw3DRect(Canvas, X + 6, Y + 6, X + w - 1, Y + h - 1, Color1, Color2);
  Canvas.TextOut(X + 9, Y + 9, Text);
}
