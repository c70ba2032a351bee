#pragma once
// Blending another raster into an rk24RGB raster, and colour-keyed transparency in the
// alpha channel. Rectangles have x2 and y2 exclusive and are cut to the raster.

#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"

// Other, stretched nearest-neighbour over the rectangle, is blended in; Percent is the
// share of Bitmap's own pixels. An Other of another pixel format is read from a 24-bit
// copy of it; an Other without pixels changes nothing.
void _Merge(TRKBitmap* Bitmap, TRKBitmap* Other, std::int32_t Percent, std::int32_t x1, std::int32_t y1,
            std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender);

// The alpha channel (made opaque on first use) takes the low byte of Alpha where a pixel
// matches: on rk24RGB when each channel lies within MinColor .. MaxColor, on rk1g the
// white pixels when MinColor's red is above 0, else the black ones. The pixels themselves
// do not change; other formats are left untouched.
void _SetTransparentColors(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           TRGB MinColor, TRGB MaxColor, std::int32_t Alpha, const TRKProgressEvent& OnProgress,
                           TObject* Sender);
