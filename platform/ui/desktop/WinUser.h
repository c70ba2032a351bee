#pragma once
// Window geometry by handle: where a window is on the screen, moving it, the screen's size,
// and the user's settings that controls read.

#include <cstdint>

#include "platform/ui/app/Messages.h"

struct RECT {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;

// The window's frame in screen coordinates; FALSE for a handle that is no window.
BOOL GetWindowRect(HWND window, RECT* rect);
// Moves and sizes a window; `insertAfter` is not used (only SWP_NOZORDER moves are supported).
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// The primary screen's width (SM_CXSCREEN) or height (SM_CYSCREEN) in pixels, the layer's
// fixed scroll-bar and edge sizes; 0 otherwise.
int GetSystemMetrics(int index);

constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
// The lines-per-notch value that means a page per notch.
constexpr UINT WHEEL_PAGESCROLL = 0xFFFFFFFFu;

// SPI_GETWHEELSCROLLLINES stores the lines one wheel notch scrolls (the desktop's setting) in
// the UINT that `value` points to. FALSE for other actions or a null pointer.
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);
