#pragma once
// Writing one little-endian TIFF page: a new single-page file, or a page inserted into the
// little-endian TIFF a stream holds.

#include <cstdint>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Every offset written counts from the TIFF's first byte: the stream's position at the call
// (a new file's header is written there; for an insert the TIFF starts there). An insert
// places the page before page IOParams.TIFF_ImageIndex, or at the end for an index at or
// beyond the page count. Returns 1 for a new file, the page count after an insert, and 0
// for an insert into anything but a little-endian TIFF. BitsPerSample, SamplesPerPixel,
// TIFF_Photometric and TIFF_Compression are corrected to what was written. Failure sets
// the Aborting flag of Progress; Bitmap is never changed.
std::int32_t TIFFWriteStream(TStream& Stream, bool Insert, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                             TProgressRec& Progress);
