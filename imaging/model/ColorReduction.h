#pragma once
// Reduction of a 24-bit image to at most N colours, in place.

#include <cstdint>

#include "imaging/model/ProgressRec.h"
#include "imaging/model/RGB.h"

class TRKBitmap;

// Every pixel of an rk24RGB raster becomes its palette colour; Palette (at least NCol
// entries, or null for a temporary one) receives the palette. The raster stays rk24RGB;
// other formats are left alone. Reports progress per row when Progress is assigned.
void _ConvertToEx(TRKBitmap& Bitmap, std::int32_t NCol, TRGB* Palette, const TRKProgressEvent& Progress,
                  TObject* Sender);
