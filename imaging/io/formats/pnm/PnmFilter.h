#pragma once
// Portable bitmaps, greymaps and pixmaps (magics P1 to P6, plain text and raw). Bitmaps read
// as rk1g, greymaps and pixmaps as rk24RGB scaled to 8 bits from their maximum value (up to
// 65535; raw samples above 255 take two bytes, most significant first). The header's
// comments go to PXM_Comments, one a line. The writer writes P4, P5 or P6.

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// True when the stream holds an anymap header with a width and a height above 0; the
// position is restored.
bool TryPXM(TStream& Stream);

// Reads the anymap at the stream's position. A bad header or maximum value, and data that
// end before the raster does (the pixels read so far are kept), set Aborting.
void PXMReadStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                   bool ParamsOnly);

// Writes P4 for rk1g rasters or 1-bit parameters, P5 for 8 bits of one sample, P6 for the
// rest, with PXM_Comments in the header, and corrects BitsPerSample and SamplesPerPixel to
// what it wrote. A short write, or a raster that is neither rk1g nor rk24RGB, sets Aborting.
void PXMWriteStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress);
