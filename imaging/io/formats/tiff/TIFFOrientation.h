#pragma once
// Turning and flipping a page into its upright position by its TIFF orientation (1 to 8,
// as TIFF and EXIF define them: 2 mirrored, 3 turned half, 4 upside down, 5 transposed,
// 6 stored a quarter turn anticlockwise, 7 transversed, 8 stored a quarter turn clockwise).

#include <cstdint>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"

// Bitmap in rk1g or rk24RGB; Mask (8 bits, the bitmap's size) is turned with it when given.
void TIFFApplyOrientation(TRKBitmap& Bitmap, TRKMask* Mask, std::int32_t Orientation);
