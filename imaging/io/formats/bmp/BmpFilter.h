#pragma once
// Windows and OS/2 bitmap files: 1, 4, 8, 16, 24 and 32 bits, bit-field masks, RLE4 and
// RLE8, bottom-up and top-down rows. 1-bit images read as rk1g, every other depth as
// rk24RGB through the palette or the channel masks; the writer quantises 4- and 8-bit
// output to a palette.

#include <cstdint>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Reads the bitmap at the stream's position ("BM"). Size: the bitmap's bytes in the stream,
// 0 or less when unknown. Failure, and a file that ends before its pixels do (the rows read
// so far are kept), set the progress record's Aborting flag.
void BMPReadStream(TStream& Stream, TRKBitmap& Bitmap, std::int32_t Size, TIOParamsVals& IOParams,
                   TProgressRec& Progress, bool ParamsOnly);

// Writes a whole bitmap of an rk1g or rk24RGB raster at the stream's position, as the
// parameters ask (version, compression, BitsPerSample, SamplesPerPixel, DPI), and leaves
// the position after it. The palette written goes to ColorMap. A short write sets Aborting
// and leaves the headers unpatched.
void BMPWriteStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress);
