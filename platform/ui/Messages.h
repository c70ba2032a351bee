#pragma once
// Window messages: private messages posted to a window from any thread and delivered,
// in order, on the interface thread to the window's message handlers.

#include "platform/rtl/WinTypes.h"

constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

struct HWND__;
using HWND = HWND__*;

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

// Queues the message for the window's thread; FALSE, with ERROR_INVALID_WINDOW_HANDLE, when
// the window no longer exists.
BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
