/*
 * Resolves a device context handle and acts on what lies behind it. The text calls go through the
 * canvas, whose alignment, justification and pen fields carry state from one call to the next.
 * InvertRect needs just a pixel surface, so it also serves contexts without a canvas, while
 * AddFontResource works on Qt's font database and needs no context.
 */
#include "platform/gfx/GdiText.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <string_view>

#include "platform/gfx/QtFont.h"

TCanvas* CanvasOfDC(HDC dc) { return dynamic_cast<TCanvas*>(DeviceContextOf(dc)); }

UINT SetTextAlign(HDC dc, UINT align) {
  TCanvas* canvas = CanvasOfDC(dc);
  if (!canvas) return GDI_ERROR;
  const UINT previous = canvas->TextAlign;
  canvas->TextAlign = align;
  return previous;
}

BOOL SetTextJustification(HDC dc, int extra, int breaks) {
  TCanvas* canvas = CanvasOfDC(dc);
  if (!canvas) return 0;
  // Without blanks to widen, the extra is dropped too: (12, -3) stores 0 and 0.
  canvas->JustifyExtra = breaks > 0 ? extra : 0;
  canvas->JustifyBreaks = std::max(breaks, 0);
  return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, TPoint* previous) {
  TCanvas* canvas = CanvasOfDC(dc);
  if (!canvas) return 0;
  // Copied before MoveTo changes the pen position.
  if (previous) *previous = canvas->PenPos;
  canvas->MoveTo(x, y);
  return 1;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
  TCanvas* canvas = CanvasOfDC(dc);
  // Null text passes only with a zero count; a negative count must stop here, as the cast to
  // size_t would make it huge.
  if (!canvas || count < 0 || (count > 0 && !text)) return 0;
  canvas->AlignedTextOut(x, y, std::string_view(text ? text : "", static_cast<std::size_t>(count)));
  return 1;
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size) {
  TCanvas* canvas = CanvasOfDC(dc);
  if (!canvas || !size || count < 0 || (count > 0 && !text)) return 0;
  const std::string_view run(text ? text : "", static_cast<std::size_t>(count));
  size->cx = canvas->AlignedTextAdvance(run);
  size->cy = canvas->TextHeight(run);
  return 1;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  TCanvas* canvas = CanvasOfDC(dc);
  if (!canvas || !metrics) return 0;
  const QFont font = QtFont(canvas->Font);
  const QFontMetrics m(font);
  metrics->tmAscent = m.ascent();
  metrics->tmDescent = m.descent();
  metrics->tmHeight = m.ascent() + m.descent();
  // Ascent 13 and descent 3 with a pixel size of 13 give 3; a larger pixel size gives 0.
  metrics->tmInternalLeading = std::max(0, metrics->tmHeight - QFontInfo(font).pixelSize());
  metrics->tmExternalLeading = std::max(0, m.leading());
  metrics->tmAveCharWidth = m.averageCharWidth();
  metrics->tmMaxCharWidth = m.maxWidth();
  return 1;
}

BOOL InvertRect(HDC dc, const TRect* rect) {
  TDeviceContext* context = DeviceContextOf(dc);
  if (!context || !rect) return 0;
  // An empty or reversed rectangle succeeds before the surface is checked.
  if (rect->Right <= rect->Left || rect->Bottom <= rect->Top) return 1;
  const TDibSurface surface = context->Surface();
  if (!surface.Valid()) return 0;
  // The runs hold offsets from the rectangle's corner, which the loop adds back.
  const TVisibleRun xs = VisibleRun(rect->Left, rect->Right - rect->Left, surface.Width);
  const TVisibleRun ys = VisibleRun(rect->Top, rect->Bottom - rect->Top, surface.Height);
  for (int dy = ys.First; dy < ys.Last; ++dy) {
    for (int dx = xs.First; dx < xs.Last; ++dx) {
      // XOR with all ones turns 0x20 into 0xDF, so a second call restores the pixels.
      CombineSurfacePixel(surface, rect->Left + dx, rect->Top + dy, 0xFFFFFF, SRCINVERT);
    }
  }
  return 1;
}

int AddFontResource(const char* fileName) {
  if (!fileName) return 0;
  const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(fileName));
  // Counts families, so several styles of one family add one.
  return id < 0 ? 0 : static_cast<int>(QFontDatabase::applicationFontFamilies(id).size());
}
