#pragma once
// Hints of the image views: a small window that follows the mouse, and a hint box drawn
// straight onto a canvas with a copy of what it covers kept for the caller.

#include <cstdint>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/text/CodePage.h"
#include "platform/ui/controls/CustomControl.h"

class TRKHint : public TCustomControl {
 public:
  // Hidden, light yellow, with a black font of its own and a clear brush.
  explicit TRKHint(TComponent* AOwner);

  void SetFont(const TFont* Font);
  const TFont& Font() const { return font_; }
  // Sizes the window to the text with a two-pixel margin on every side.
  void SetText(const AnsiString& Text);
  const AnsiString& Text() const { return text_; }

 protected:
  void Paint() override;

 private:
  TFont font_;
  AnsiString text_;
};

// Draws a hint box with its top-left corner at (X, Y), moved so that it stays inside
// (0, 0)-(MaxX, MaxY), and returns the corner used through X and Y. Saved becomes a
// 24-bit copy of the area the box covers, for the caller to put back.
void RKDrawHint(TCanvas& Canvas, std::int32_t& X, std::int32_t& Y, const AnsiString& Text, const TFont& Font,
                const TBrush& Brush, TBitmap& Saved, std::int32_t MaxX, std::int32_t MaxY, TColor Color1,
                TColor Color2);
