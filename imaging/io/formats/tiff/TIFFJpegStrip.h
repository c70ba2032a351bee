#pragma once
// The call through which JPEG-compressed pages reach the JPEG codec adapter.

#include <cstddef>
#include <cstdint>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Decodes the JPEG stream at Stream's position into Dest (rk24RGB of the stream's size),
// reading the tables of TablesStream first when given. The decode runs at full scale with
// a parameter record of its own, so that no strip changes the caller's size, resolution or
// scale; only its warnings are added to Caller's (a damaged strip may still decode, to other
// pixels than the file's). RGBSamples: the page's photometric tag says the stream holds RGB.
// Failure sets the Aborting flag of Progress.
void TIFFDecodeJpeg(TStream& Stream, TStream* TablesStream, TRKBitmap& Dest, TProgressRec& Progress, bool RGBSamples,
                    TIOParamsVals& Caller);

// The size the frame header of the JPEG stream in Data declares, found as the decoder finds
// it (the stream may start up to 99 bytes in); false when no frame header comes before the
// first scan.
bool TIFFJpegFrameSize(const std::uint8_t* Data, std::size_t Size, std::int32_t& Width, std::int32_t& Height);
