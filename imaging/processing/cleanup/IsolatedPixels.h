#pragma once
// Speck removal on 1-bit rasters (bit set is white): a pixel of the chosen colour whose
// 3 x 3 neighbourhood, itself included, holds at most Size pixels of that colour takes
// the other colour. Only pixels inside the rectangle are counted and changed, and every
// decision uses the counts taken before any change.

#include <cstdint>

class TRKBitmap;

// Colour other than 0 turns white specks black, 0 black specks white. Nothing happens
// for Size 0 or a raster that is not rk1g. x2 and y2 are exclusive and cut to the raster.
void _RKRemoveIsolatedPixels1Bit(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                 std::int32_t y2, std::int32_t Colour, std::int32_t Size);
