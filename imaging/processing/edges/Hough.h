#pragma once
// The skew angle of a 1-bit page by a Hough transform of its black pixels: every black
// pixel votes, for each angle around the horizontal, for the distance of the line through
// it; the angle whose line gathers the most votes (the first such, scanning from the most
// negative angle) is the skew.
//
// Sign: a page turned clockwise on the screen (rows counted from the top) gives a positive
// angle, so turning it counter-clockwise by that angle straightens it.

#include <cstdint>

#include "imaging/model/support/ProgressRec.h"

class TRKBitmap;

// The votes are kept in 32-bit counters, one row per searched angle; an accumulator of
// more counters than this is refused (the result is then 0). An A4 page at 1200 dpi over
// the full range at tenths of a degree needs about 31 million.
inline constexpr std::int64_t kMaxHoughCounters = std::int64_t{1} << 25;

// Degrees. 0 unless Bitmap is rk1g with pixels, Precision (truncated to tenths) lies in
// 0.1 .. 1 and AngleRange in 0 .. 180. Progress receives Trunc(row x 100 / Height) after
// each row.
double _rkhough(TRKBitmap* Bitmap, TProgressRec& Progress, std::int32_t AngleRange, double Precision);
