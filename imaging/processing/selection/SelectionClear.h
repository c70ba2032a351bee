#pragma once
// Clearing the selected pixels of a raster through a selection mask.

#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Color.h"

class TRKMask;

// The selected pixels take Color: a 1-bit mask sets them, an 8-bit mask blends Color in by
// its value. rk24RGB and rk1g; nothing for an empty mask.
void _ClearSelMaskEx(TRKBitmap* Bitmap, TRKMask* Mask, TColor Color);
