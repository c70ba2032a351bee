#pragma once
// The scroll bars of a custom control, driven as a window's own bars are: by handle, with a
// range, a page and a position. A bar whose page covers its range hides itself (or only
// disables itself, with SIF_DISABLENOSCROLL). Showing or hiding a bar changes the client
// area at once and sends WM_SIZE before the call returns. The user's actions on a bar
// arrive as WM_HSCROLL / WM_VSCROLL with an SB_* code in the low word of WParam and, for
// the thumb codes, the 16-bit position in its high word; the bar itself moves only when
// the control sets its position (but for its thumb, which follows a drag).

#include "platform/ui/app/Messages.h"

constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_BOTH = 3;

constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x01;
constexpr UINT SIF_PAGE = 0x02;
constexpr UINT SIF_POS = 0x04;
constexpr UINT SIF_DISABLENOSCROLL = 0x08;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

constexpr UINT ESB_ENABLE_BOTH = 0;
constexpr UINT ESB_DISABLE_BOTH = 3;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// The position after the call; 0 for a handle without bars.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
// Fills the parts that info->fMask asks for; nTrackPos is the thumb's position while it is
// dragged, the position otherwise.
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
// The previous position.
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw);
BOOL ShowScrollBar(HWND window, int bar, BOOL show);
BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows);

// Which bars a control may show.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
