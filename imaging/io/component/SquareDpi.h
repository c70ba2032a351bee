#pragma once
// Square resolution: a raster is resized along one side so that both resolutions equal the
// one of the side that is kept.

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"

// Resizes Raster (whose size it takes, not the record's) and sets the record's Width,
// Height, DpiX and DpiY to match: the height when it is below the width, else the width.
// Filtered resamples to 24 bits; otherwise pixels are stretched in the raster's format.
// Nothing changes, and false is returned, for equal resolutions, a resolution that is not a
// number in 1 .. 2^31 - 1, an empty raster, a new side below 1 pixel or more than 16 times
// the old one, or an image beyond 2 GiB.
bool MakeDpiSquare(TRKBitmap& Raster, TIOParamsVals& Params, bool Filtered);
