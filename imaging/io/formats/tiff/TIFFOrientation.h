#pragma once
// Turning and flipping a page into its upright position by its TIFF orientation (1 to 8,
// as TIFF and EXIF define them: 2 mirrored, 3 turned half, 4 upside down, 5 transposed,
// 6 stored a quarter turn anticlockwise, 7 transversed, 8 stored a quarter turn clockwise).

#include <cstdint>
#include <functional>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"

// Bitmap in rk1g or rk24RGB; Mask (8 bits, the bitmap's size) is turned with it when given.
// Stopped is asked between bands of rows: once it says stop, the turn ends with Bitmap and
// Mask either as they were or turned, each whole.
void TIFFApplyOrientation(TRKBitmap& Bitmap, TRKMask* Mask, std::int32_t Orientation,
                          const std::function<bool()>& Stopped);
