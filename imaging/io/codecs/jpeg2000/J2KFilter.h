#pragma once
// JPEG 2000 images, as JP2 files and as bare code streams, through the system's codec
// library. Reading gives 8 bits per sample: grey as rk24RGB (rk1g for 1-bit grey), RGB and
// YCbCr as rk24RGB. Writing takes rk1g or rk24RGB rasters and writes grey or RGB at
// BitsPerSample bits with the rate and progression order of the parameters.

#include <cstdint>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// The codec format of J2KWriteStream.
constexpr std::int32_t kJ2KFormatJP2 = 0;
constexpr std::int32_t kJ2KFormatCodeStream = 1;

// True when the stream starts with the JP2 signature box; the position is restored.
bool J2KTryStreamJP2(TStream& Stream);
// True when the stream starts with a code stream's first two markers; the position is
// restored.
bool J2KTryStreamJ2K(TStream& Stream);

// Decodes the image at the stream's position. A stream of neither kind, an image the codec
// cannot decode, a colour space other than grey, RGB and YCbCr, and an image that lacks a
// component its colour space needs set Aborting.
void J2KReadStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                   bool ParamsOnly);

// Encodes the raster at the stream's position as a JP2 file or a code stream. J2000_Rate
// below 1 is the size wanted as a fraction of the raw size (1 or more: lossless);
// J2000_ScalableBy chooses layer or resolution progression. An rk1g raster is written as
// 1-bit grey and sets BitsPerSample and J2000_ColorSpace so. A raster of another format, a
// depth outside 1 to 16 bits and a failing encoder set Aborting.
void J2KWriteStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                    std::int32_t Format);
