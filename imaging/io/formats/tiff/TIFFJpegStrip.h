#pragma once
// The call through which JPEG-compressed pages reach the JPEG codec adapter.

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Decodes the JPEG stream at Stream's position into Dest (rk24RGB of the stream's size),
// reading the tables of TablesStream first when given. The decode runs at full scale with
// a parameter record of its own, so that no strip changes the caller's size, resolution or
// scale. KeepYCbCr: the samples arrive unconverted, in file order. Failure sets the
// Aborting flag of Progress.
void TIFFDecodeJpeg(TStream& Stream, TStream* TablesStream, TRKBitmap& Dest, TProgressRec& Progress, bool KeepYCbCr);
