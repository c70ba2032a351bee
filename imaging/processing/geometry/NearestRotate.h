#pragma once
// Nearest-neighbour rotation of 1-bit and 8-bit rasters: every output pixel takes the source
// pixel its centre falls on, through per-column offsets and a per-row offset computed with
// sine and cosine cut to four decimals. Angles of exactly 90, -90, 270, 180 and -180
// degrees are turned exactly. The raster is replaced; its alpha channel is released.

#include <cstdint>

#include "imaging/model/support/ProgressRec.h"

class TRKBitmap;

// rk1g rasters (others unchanged); Background non-zero gives set bits where no source pixel
// falls. Reports Trunc(row x 100 / height) after each output row of the general path.
void _rotate1bitEx(TRKBitmap* Bitmap, double Angle, std::int32_t Background, TProgressRec& Progress);
// rk8g and rk8p rasters (the palette is kept; others unchanged), with a background byte.
void _rotate8bit(TRKBitmap* Bitmap, double Angle, std::int32_t Background);
