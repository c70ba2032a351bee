/*
 * Forwards scroll bar calls made by window handle to the TCustomControl registered for that
 * handle. No bar state is kept here: each function looks the control up anew and returns 0 when
 * there is none.
 */
#include "platform/ui/controls/ScrollBars.h"

#include "platform/ui/app/WindowRegistry.h"
#include "platform/ui/controls/CustomControl.h"

namespace {

// The cast gives null both for an unknown handle and for a control of another class, so callers
// need a single test.
TCustomControl* ControlOf(HWND window) { return dynamic_cast<TCustomControl*>(FindWindowControl(window)); }

}  // namespace

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  TCustomControl* control = ControlOf(window);
  return control && info ? control->SetScrollInfo(bar, *info, redraw != 0) : 0;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  TCustomControl* control = ControlOf(window);
  return control && info && control->GetScrollInfo(bar, *info) ? 1 : 0;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  TCustomControl* control = ControlOf(window);
  return control ? control->SetScrollPos(bar, pos, redraw != 0) : 0;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  TCustomControl* control = ControlOf(window);
  if (!control) return 0;
  control->ShowScrollBar(bar, show != 0);
  // Says that the handle had a control, not that the bar's visibility changed.
  return 1;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  TCustomControl* control = ControlOf(window);
  if (!control) return 0;
  control->EnableScrollBar(static_cast<int>(bar), arrows);
  return 1;
}
