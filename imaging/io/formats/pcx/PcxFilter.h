#pragma once
// PCX images: 1 bit in one plane (read as rk1g), 4 bits in one plane or one bit in four
// planes through the header's 16 colours, 8 bits through the 256-colour palette at the end
// of the data, and 8 bits in three planes (red, green, blue); raw or run-length coded.

#include <cstdint>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Reads the image at the stream's position; Size is the length of its data (0 or less: up
// to the stream's end). A bad header, a 256-colour palette without the marker byte before it,
// a depth and plane count without a decoder, and data that end before the raster does (the
// rows read so far are kept) set Aborting.
void ReadPcxStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, std::int32_t Size,
                   TProgressRec& Progress, bool ParamsOnly);

// Writes an rk1g or rk24RGB raster at the stream's position with 1, 4 or 8 bits
// (BitsPerSample x SamplesPerPixel, 1 whenever BitsPerSample is 1) or else 24, run-length
// coded unless PCX_Compression is ioPCX_UNCOMPRESSED, and corrects BitsPerSample and
// SamplesPerPixel to what it wrote. Palettes built go to ColorMap. A short write sets
// Aborting and ends the rows.
void WritePcxStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress);
