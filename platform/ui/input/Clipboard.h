#pragma once
// The clipboard in the system's terms, over Qt's: one thread at a time opens it, empties
// it, puts blocks of global memory on it by format and reads them back. A packed DIB
// (CF_DIB) travels as a BMP file ("image/bmp"), so that other programs read what we put
// there; what they put there as another image type is offered as a 24-bit DIB. Data read
// from the clipboard comes from outside and is to be checked like any file.
//
// Qt's clipboard needs the application object; without one the clipboard cannot be opened.
// Any thread may hold it open, but its contents are reached only on the application
// object's thread: elsewhere emptying, putting and getting fail.

#include "platform/rtl/core/WinTypes.h"
#include "platform/rtl/memory/GlobalMemory.h"
#include "platform/rtl/text/WinCodePages.h"
#include "platform/ui/app/Messages.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_DIB = 8;

// 0 while another thread holds it open or without the application object; opening it
// again on the thread that holds it succeeds.
BOOL OpenClipboard(HWND Owner);
// 0 when this thread does not hold it open. Blocks handed out by GetClipboardData are
// freed here.
BOOL CloseClipboard();
// Takes everything off the clipboard; 0 unless this thread holds it open.
BOOL EmptyClipboard();
// Puts the block on the clipboard under Format and takes it over (it is freed here, also
// on failure). After EmptyClipboard the formats put while the clipboard stays open travel
// together. CF_DIB, CF_TEXT (NUL-terminated text in TextCodePage, carried as plain text) and
// registered formats (carried as their bytes) are carried. Null on failure, else Data.
HANDLE SetClipboardData(UINT Format, HANDLE Data, int TextCodePage = CP_CYRILLIC);
// A block the clipboard owns until it is closed or emptied; null when the format is not
// there or this thread does not hold the clipboard open. CF_TEXT comes in TextCodePage,
// characters it lacks as '?'.
HANDLE GetClipboardData(UINT Format, int TextCodePage = CP_CYRILLIC);
BOOL IsClipboardFormatAvailable(UINT Format);
// The id of a format other programs know by its name (the same id for the same name,
// letter case aside); 0 for an empty name.
UINT RegisterClipboardFormat(const char* Name);
