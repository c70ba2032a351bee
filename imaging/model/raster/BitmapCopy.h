#pragma once
// Whole and partial copies of framework bitmaps, and byte-order swaps of TRGB arrays.

#include <cstdint>

#include "imaging/model/support/RGB.h"

class TBitmap;

// Dest becomes the rectangle x1 .. x2 - 1, y1 .. y2 - 1 of Source (x2 = 0 or beyond the
// width means the width, y2 likewise) in Source's pixel format; pf24bit and pf1bit are
// filled, other formats only sized. A rectangle that starts outside Source or is empty
// leaves Dest unchanged.
void _CopyBitmapRect(TBitmap* Source, TBitmap* Dest, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2);
// Dest becomes an exact copy of Source: format, palette, size and pixels.
void RKCopyBitmap(TBitmap* Source, TBitmap* Dest);
// A new bitmap made by RKCopyBitmap; the caller owns it.
TBitmap* RKCloneBitmap(TBitmap* Source);

// Exchange blue and red of N entries in place.
void _RGB2BGR(TRGB* Colors, std::int32_t N);
void _BGR2RGB(TRGB* Colors, std::int32_t N);
// Copies N entries, then exchanges blue and red of the copies.
void _CopyBGR_RGB(TRGB* Dest, const TRGB* Src, std::int32_t N);
