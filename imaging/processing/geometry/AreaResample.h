#pragma once
// Area-weighted resampling: the source and destination grids are overlaid, every cell of
// the overlay is valued by a bilinear or bicubic sample of the source (in the directions
// that enlarge) and each destination pixel is the area-weighted sum of its cells.

#include <cstdint>

#include "imaging/model/support/ProgressRec.h"

class TRKBaseBitmap;

constexpr std::int32_t kAreaBicubic = 1;

// Mode kAreaBicubic samples bicubically, any other value bilinearly. The source and the
// destination (allocated at the target size) must be 24-bit; otherwise nothing is written.
void _RKQResample(TRKBaseBitmap* Source, TRKBaseBitmap* Dest, std::int32_t Mode, const TRKProgressEvent& OnProgress,
                  TObject* Sender);
