#pragma once
// One frame of an AVI video stream decoded into a raster: uncompressed frames (and what
// the packed-DIB decoder reads) through the stream's bitmap header, MJPEG frames through
// the JPEG codec.

#include <cstdint>
#include <vector>

#include "imaging/io/formats/avi/AviRead.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"

// The frame's bit count (24 for MJPEG), with the raster rk1g or rk24RGB; 0, with the
// raster untouched, for a frame this cannot decode or a stop. Params' JPEG warnings take the
// frame's (none for uncompressed frames): a damaged MJPEG frame may still decode, to other
// pixels. The frame looks at Progress's stop (ProgressStopped) before each large step and
// between bands of its rows, and sets its Aborting flag when it fails; it makes no reports.
std::int32_t DecodeAviFrame(const TAviVideoStream& Video, const std::vector<std::uint8_t>& Data, TRKBitmap& Raster,
                            TIOParamsVals& Params, TProgressRec& Progress);

// Milliseconds per frame; 0 for a stream whose rate or scale is 0 (no frame rate at all).
std::int32_t AviFrameDelay(const TAviVideoStream& Video);
// BitsPerSample and SamplesPerPixel of a frame of that bit count; other counts leave them.
void SetAviFrameSamples(std::int32_t BitCount, TIOParamsVals& Params);
