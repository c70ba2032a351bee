#pragma once
// A framework bitmap's pixels handed out as a device-independent bitmap: a header with its
// colour table, and the rows bottom-up, ready for StretchDIBits.

#include "platform/gfx/Dib.h"

class TBitmap;

// The bytes GetDIB writes: the header with its colour table (2 entries for pf1bit, 256 for
// pf8bit), and the rows. Both 0 for a bitmap without pixels or of another format than
// pf1bit, pf8bit, pf24bit and pf32bit.
void GetDIBSizes(TBitmap& Bitmap, DWORD& InfoHeaderSize, DWORD& ImageSize);
// Writes them into buffers of at least those sizes; false when GetDIBSizes gives 0.
bool GetDIB(TBitmap& Bitmap, void* BitmapInfo, void* Bits);
// Drawing here is done when a call returns; nothing is batched that would need flushing.
BOOL GdiFlush();
