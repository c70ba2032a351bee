#pragma once
// The skew angle of a page of any pixel format: the page is reduced to a 1-bit map of its
// edges (or taken as it is when it is 1-bit already and no edges are asked for), resampled
// to a chosen width first if asked, and handed to the Hough stage.

#include <cstdint>

#include "imaging/model/support/ProgressRec.h"

class TRKBitmap;

// Degrees, with the sign of _rkhough; the image is not changed. ResampleWidth below 1 or
// equal to the width keeps the size; otherwise the page is resampled to that width (and
// at least one row). 8- and 16-bit pages are read through a 24-bit copy. A page without
// pixels gives 0, and so does a 24-bit page resampled without EdgeDetect (it stays 24-bit,
// which the Hough stage does not take). Progress reaches only the Hough stage.
double SkewDetect(TRKBitmap& Image, std::int32_t ResampleWidth, std::int32_t AngleRange, double Precision,
                  bool EdgeDetect, TProgressRec& Progress);
