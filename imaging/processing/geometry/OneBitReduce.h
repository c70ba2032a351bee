#pragma once
// Reduction of a 1-bit rectangle to grey: every destination pixel is the share of set
// pixels in its box of source pixels, scaled to 0 .. 255.

#include <cstdint>

class TRKBaseBitmap;
class TRKBitmap;
class TBitmap;

// The rectangle x1, y1 .. x2, y2 (corners included) of a 1-bit source into the whole of a
// 24-bit destination. Boxes are cut to the source; nothing happens when a side is 0 or the
// formats are others.
void _SubResample1bitFilteredEx(TRKBaseBitmap* Source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                std::int32_t y2, TRKBitmap* Dest);
// The same on a pf1bit framework bitmap; the destination is made pf24bit first.
void _SubResample1bitFiltered(TBitmap* Source, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                              TBitmap* Dest);
