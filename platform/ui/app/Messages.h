#pragma once
// Window messages: private messages posted to a window from any thread and delivered,
// in order, on the interface thread to the window's message handlers.

#include <cstdint>

#include "platform/rtl/core/WinTypes.h"

constexpr UINT WM_SIZE = 0x0005;
// Asked of an edit control by the program: cut, copy, paste, undo.
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

struct HWND__;
using HWND = HWND__*;

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(MAKEWPARAM(low, high)); }

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

// Queues the message for the window's thread; FALSE, with ERROR_INVALID_WINDOW_HANDLE, when
// the window no longer exists.
BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
