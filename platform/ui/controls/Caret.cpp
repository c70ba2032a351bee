/*
 * Keeps the one caret's state and decides whether it shows; putting it on screen is left to the
 * custom control that owns it. Showing, moving, blinking and focus changes alter the shared state
 * and then ask the owner to redraw the cell. CaretCellIn combines ownership, the shown flag, the
 * blink phase and the focus into one answer.
 */
#include "platform/ui/controls/Caret.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <memory>

#include "platform/ui/app/WindowRegistry.h"
#include "platform/ui/controls/CustomControl.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

// Sizes and places are held where their sums cannot overflow: far beyond any window.
constexpr int kLargestCaretSide = 32767;
// The farthest right edge is 1073741824 + 32767 = 1073774591, which still fits an int.
constexpr int kFarthestCaretPos = 1 << 30;

struct CaretState {
  HWND owner = nullptr;
  TRect cell{0, 0, 0, 0};
  bool shown = false;
  bool blinkVisible = true;
  std::unique_ptr<TTimer> blink;
};

CaretState& Caret() {
  static CaretState caret;
  return caret;
}

// Shows the owner's surface again over the cell, with or without the caret.
void RedrawCell() {
  const CaretState& caret = Caret();
  // The cast gives null for an unknown window as well as for a control of another kind; neither is
  // redrawn.
  auto* control = dynamic_cast<TCustomControl*>(FindWindowControl(caret.owner));
  if (control) control->RedrawOverSurface(caret.cell);
}

void RestartBlink() {
  CaretState& caret = Caret();
  caret.blinkVisible = true;
  if (!caret.blink) return;
  caret.blink->SetEnabled(false);
  // With an interval of 0 the timer stays off, so the caret remains in its visible phase.
  caret.blink->SetEnabled(caret.blink->Interval() > 0);
}

}  // namespace

BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height) {
  // Refusals come before DestroyCaret, so a failed call leaves the present caret as it was.
  if (bitmap || !FindWindowControl(window)) return 0;
  DestroyCaret();
  CaretState& caret = Caret();
  caret.owner = window;
  caret.cell = Rect(0, 0, std::clamp(width, 1, kLargestCaretSide), std::clamp(height, 1, kLargestCaretSide));
  caret.shown = false;
  caret.blinkVisible = true;
  caret.blink = std::make_unique<TTimer>(nullptr);
  caret.blink->SetInterval(GetCaretBlinkTime());
  caret.blink->SetEnabled(caret.blink->Interval() > 0);
  caret.blink->OnTimer = [](TObject*) {
    Caret().blinkVisible = !Caret().blinkVisible;
    RedrawCell();
  };
  return 1;
}

BOOL DestroyCaret() {
  CaretState& caret = Caret();
  if (!caret.owner) return 0;
  // The owner must still be set here, since RedrawCell finds the control through it.
  if (caret.shown) {
    caret.shown = false;
    RedrawCell();
  }
  caret.blink.reset();
  caret.owner = nullptr;
  return 1;
}

BOOL SetCaretPos(int x, int y) {
  CaretState& caret = Caret();
  if (!caret.owner) return 0;
  // RedrawCell reads the cell from the state: the old place must be asked for before the cell
  // moves, the new one after.
  RedrawCell();
  x = std::clamp(x, -kFarthestCaretPos, kFarthestCaretPos);
  y = std::clamp(y, -kFarthestCaretPos, kFarthestCaretPos);
  caret.cell = Rect(x, y, x + caret.cell.Width(), y + caret.cell.Height());
  RestartBlink();
  RedrawCell();
  return 1;
}

BOOL ShowCaret(HWND window) {
  CaretState& caret = Caret();
  if (!caret.owner || caret.owner != window) return 0;
  caret.shown = true;
  RestartBlink();
  RedrawCell();
  return 1;
}

UINT GetCaretBlinkTime() {
  // The flash time covers a whole cycle, on and off: 1000 gives 500 for each phase.
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  return flash > 0 ? static_cast<UINT>(flash / 2) : 0;
}

// The cell is written only when the result is true. Focus is asked for at each call and not
// stored.
bool CaretCellIn(HWND window, TRect& cell) {
  const CaretState& caret = Caret();
  if (!caret.owner || caret.owner != window || !caret.shown || !caret.blinkVisible) return false;
  const TWinControl* control = FindWindowControl(window);
  if (!control || !control->Focused()) return false;
  cell = caret.cell;
  return true;
}

void CaretFocusChanged(HWND window) {
  if (Caret().owner != window) return;
  RestartBlink();
  RedrawCell();
}

void DestroyCaretOf(HWND window) {
  if (Caret().owner != window) return;
  // The window is going: nothing of it is left to redraw.
  Caret().shown = false;
  DestroyCaret();
}
