#pragma once
// Reduction of a 24-bit image to at most N colours, in place, and the platform palette of
// such a reduced image.

#include <cstdint>

#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"
#include "platform/gfx/Palette.h"

class TRKBitmap;

// Every pixel of an rk24RGB raster becomes its palette colour; Palette (at least NCol
// entries, or null for a temporary one) receives the palette. The raster stays rk24RGB;
// other formats are left alone. Reports progress per row when Progress is assigned.
void _ConvertToEx(TRKBitmap& Bitmap, std::int32_t NCol, TRGB* Palette, const TRKProgressEvent& Progress,
                  TObject* Sender);

// A platform palette of the first Count entries (red, green, blue, flags 0), which the
// caller frees with DeleteObject; null for a null Palette or Count outside 1 to 256.
HPALETTE _CreateWinPalette(const TRGB* Palette, std::int32_t Count);
