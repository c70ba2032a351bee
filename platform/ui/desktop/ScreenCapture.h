#pragma once
// What the desktop offers a screen capture: the virtual screen, the foreground window, the
// mouse, and the pixels of a screen rectangle. Coordinates are the virtual screen's. Tests
// install a source of their own where a machine has no desktop to show.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rect.h"

class TScreenSource {
 public:
  virtual ~TScreenSource() = default;
  // All monitors together.
  virtual TRect VirtualScreen() = 0;
  // The active top-level window: its frame (title bar and borders included) and its client
  // area; false when no window of the desktop is active.
  virtual bool ForegroundWindow(TRect& Frame, TRect& Client, bool& Maximized) = 0;
  virtual TPoint CursorPos() = 0;
  // The pixels of Area into a 24-bit bitmap of its size; false when the desktop gives none.
  virtual bool Grab(const TRect& Area, TBitmap& Into) = 0;
};

// The installed source: the toolkit's screens unless a test installed another.
TScreenSource& ScreenSource();
// Null restores the toolkit's.
void SetScreenSource(TScreenSource* Source);

// The arrow cursor's hot spot, from the top left of its image.
TPoint ArrowCursorHotSpot();
// Draws the arrow cursor with its image's top left at (X, Y), cut at the bitmap's edges.
void DrawArrowCursor(TBitmap& Bitmap, int X, int Y);
