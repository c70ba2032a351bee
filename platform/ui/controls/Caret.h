#pragma once
// The caret: one for the interface thread, owned by the window that created it last. A
// custom control shows it over its back surface, inverting the pixels of the caret's cell
// in what the window shows: the surface never holds the caret, so every repaint of the
// window erases it exactly and a grab of the surface shows the text alone. The caret shows
// only while its window has the keyboard focus, and blinks: visible for half the desktop's
// cursor flash time, hidden for the other half, on the platform clock's timers (tests step
// a virtual clock).

#include "platform/gfx/Gdi.h"
#include "platform/gfx/Rect.h"
#include "platform/rtl/core/WinTypes.h"
#include "platform/ui/app/Messages.h"

// A solid caret of width x height pixels (cut to 1 .. 32767) for the window, replacing
// the caret of any window; it starts hidden, at (0, 0). Only solid carets are drawn: a
// bitmap is refused (FALSE).
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
// FALSE when there is no caret.
BOOL DestroyCaret();
// The caret's top-left corner in its window's client coordinates. A moved or shown caret
// starts its blink visible.
BOOL SetCaretPos(int x, int y);
// FALSE unless the window owns the caret.
BOOL ShowCaret(HWND window);
// Milliseconds the caret stays visible, and then hidden, while it blinks; 0: it does not
// blink.
UINT GetCaretBlinkTime();

// Internal to the interface layer.
// The caret's cell in the window's client coordinates, when it shows there now.
bool CaretCellIn(HWND window, TRect& cell);
// The window gained or lost the focus: the caret shows or goes, and blinks anew.
void CaretFocusChanged(HWND window);
// A window that goes away takes its caret with it.
void DestroyCaretOf(HWND window);
