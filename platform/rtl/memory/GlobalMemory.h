#pragma once
// Global memory blocks: the handles in which packed images travel to the clipboard and
// between libraries. A handle is an opaque number, so a stale or forged one is refused.

#include <cstddef>

#include "platform/rtl/core/WinTypes.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;

// A block of Bytes bytes (zeroed with GMEM_ZEROINIT); null when memory runs out.
HGLOBAL GlobalAlloc(UINT Flags, std::size_t Bytes);
// The block's first byte; null for a handle that is not a live block.
void* GlobalLock(HGLOBAL Block);
BOOL GlobalUnlock(HGLOBAL Block);
// 0 for a handle that is not a live block.
std::size_t GlobalSize(HGLOBAL Block);
// Null on success, the handle when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL Block);
