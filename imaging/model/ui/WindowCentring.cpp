/*
 * Places a dialog by the screen's size, or leaves that wholly to the embedding program's procedure
 * when one is assigned.
 */
#include "imaging/model/ui/WindowCentring.h"

#include "platform/ui/desktop/WinUser.h"

TRKDialogCenterProc RKDefDialogCenter = nullptr;

void RKCenterWindow(HWND window) {
  if (RKDefDialogCenter) {
    RKDefDialogCenter(window);
    return;
  }
  RECT rect{};
  // A window whose bounds cannot be read stays where it is.
  if (!GetWindowRect(window, &rect)) return;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 3;
  // SWP_NOSIZE makes the two zero sizes ignored.
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
