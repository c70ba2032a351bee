#pragma once
// The GDI's text calls on a canvas's device context: output at a baseline or the current
// position, justification over blanks, extents and font metrics of the canvas's font, and
// font files added to the process. Other device contexts get FALSE / nothing.

#include <cstdint>

#include "platform/gfx/Canvas.h"
#include "platform/rtl/core/WinTypes.h"

struct TEXTMETRIC {
  std::int32_t tmHeight = 0;
  std::int32_t tmAscent = 0;
  std::int32_t tmDescent = 0;
  std::int32_t tmInternalLeading = 0;
  std::int32_t tmExternalLeading = 0;
  std::int32_t tmAveCharWidth = 0;
  std::int32_t tmMaxCharWidth = 0;
};

struct SIZE {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};

// The canvas behind a device context; null for other contexts.
TCanvas* CanvasOfDC(HDC dc);

// Returns the previous flags; GDI_ERROR for a context without a canvas.
constexpr UINT GDI_ERROR = 0xFFFFFFFF;
UINT SetTextAlign(HDC dc, UINT align);
// Spreads `extra` pixels over the next outputs' first `breaks` blanks; (0, 0) ends it.
BOOL SetTextJustification(HDC dc, int extra, int breaks);
BOOL MoveToEx(HDC dc, int x, int y, TPoint* previous);
// Writes count bytes of text in the code page of the canvas font's character set (a negative
// count writes nothing).
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
// The height of the text in the selected font and the advance TextOut moves the current
// position by for it: the same whole-pixel layout, justification included, so that a
// background filled by the extent meets the next output without a gap.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Inverts every colour byte of the rectangle's pixels.
BOOL InvertRect(HDC dc, const TRect* rect);
// Makes the fonts of a font file available by family name; returns how many (0 on failure).
int AddFontResource(const char* fileName);
