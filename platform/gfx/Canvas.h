#pragma once
// A drawing surface: it paints into pixels in DIB layout that something else owns (a
// framework bitmap, a control's back surface), through Qt for text, fills and copies and
// through the pen's mix rules for lines and outlines; coordinates count from the top-left
// pixel. It is also the device context (Handle) through which GDI functions paint there.

#include <atomic>
#include <mutex>
#include <span>
#include <string_view>

#include "platform/gfx/Color.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/PenStroke.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rect.h"

// bsClear: text is written without a background and rectangles are not filled.
enum TBrushStyle { bsSolid, bsClear };

class TBrush {
 public:
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

// How the pen's colour meets the pixels under it; each is one of the R2_* mix rules.
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
int PenModeToRop2(TPenMode mode);

class TPen {
 public:
  TColor Color = clBlack;
  TPenMode Mode = pmCopy;
  int Width = 1;
  TPenStyle Style = psSolid;
};

class TCanvas : public TDeviceContext {
 public:
  TCanvas() = default;

  TBrush Brush;
  TPen Pen;
  TFont Font;

  // The pixels; none while there are none or they are of a format GDI does not paint.
  TDibSurface Surface() override;

  // Fills the rectangle (Right and Bottom excluded) with the brush colour; on 1- and 8-bit
  // bitmaps with the nearest palette entry.
  void FillRect(const TRect& rect);
  // The colour of one pixel; -1 outside the bitmap. Writing outside does nothing.
  TColor Pixels(int x, int y);
  void SetPixels(int x, int y, TColor color);

  // Text is a byte string in the code page of Font's character set, written in Font with its
  // top-left corner at (x, y), on a background of the brush colour unless the brush is clear.
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  void TextOut(int x, int y, std::string_view text);
  // The device-context text state of GdiText.h: the TA_* alignment flags, and the extra
  // pixels spread over the blanks of each output (SetTextJustification).
  unsigned TextAlign = 0;
  int JustifyExtra = 0;
  int JustifyBreaks = 0;
  // Text output under that state, each character placed at the sum of the advances before
  // it (no kerning), as the editors measure; returns the advance.
  int AlignedTextOut(int x, int y, std::string_view text);
  // The advance AlignedTextOut would move the pen by, justification included.
  int AlignedTextAdvance(std::string_view text) const;
  // Outlines (x1, y1)-(x2 - 1, y2 - 1) with the pen and fills the inside with the brush
  // (not with bsClear).
  void Rectangle(int x1, int y1, int x2, int y2);
  // Lines with the pen, from PenPos to (x, y) and through the points, each without its
  // last pixel; LineTo leaves PenPos at (x, y).
  TPoint PenPos;
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(std::span<const TPoint> points);
  // Copies `sourceRect` of another canvas into `dest` of this one, stretching as needed.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

  // Keeps other threads from drawing, as a critical section does: the thread holding it may
  // lock again. LockCount counts the locks not yet undone.
  void Lock();
  void Unlock();
  int LockCount() const { return lockCount_; }

 protected:
  // The pixels drawn on: 1, 8, 24 or 32 bits, or 16 bits (Colors empty) as 5-6-5, or as
  // 5-5-5 when BitCount is 15. Not Valid while there are none.
  virtual TDibSurface DrawingSurface() = 0;

 private:
  TStrokePen StrokePen() const;

  std::recursive_mutex lock_;
  std::atomic<int> lockCount_{0};
};
