#pragma once
// The quarter turns and the 1-bit rotation on framework bitmaps, through rasters that wrap
// them.

#include <cstdint>

#include "imaging/model/support/ProgressRec.h"

class TBitmap;

// pf24bit sources only (others leave Dest unchanged); Dest becomes pf24bit, H x W.
void _Rot90(TBitmap* Source, TBitmap* Dest);
void _Rot90o(TBitmap* Source, TBitmap* Dest);
// pf1bit bitmaps only, as _rotate1bitEx turns rk1g rasters.
void _rotate1bit(TBitmap* Bitmap, double Angle, std::int32_t Background, TProgressRec& Progress);
