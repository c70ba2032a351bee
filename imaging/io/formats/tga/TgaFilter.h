#pragma once
// Targa images: colour-mapped, true-colour and grey, raw or run-length coded (types 1 to 3
// and 9 to 11), with the 2.0 footer and extension area (author, job name, date, key colour,
// aspect ratio, gamma). 1-bit images read as rk1g, every other depth as rk24RGB; the 8 alpha
// bits of 32-bit images go to a mask.

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// True when the 18 header bytes at the stream's position name a known image type, depth and
// colour map type; the position is restored.
bool TryTGA(TStream& Stream);

// Reads the image at the stream's position. With the image's alpha bits in use (depth 32,
// 8 alpha bits, NoAlpha false) they go to AlphaChannel, which is created when null and then
// belongs to the caller. A refused header, a depth or coding without a decoder (4 bits,
// run-length 1 bit), and data that end before the raster does (rows read so far are kept)
// set Aborting.
void ReadTGAStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                   bool ParamsOnly, TRKMask*& AlphaChannel, bool NoAlpha);

// Writes an rk1g or rk24RGB raster at the stream's position as the parameters ask (1, 4 or
// 8 bits of one sample, else 24 bits, or 32 with a mask that is not full), then the
// extension area and the footer. Another pixel format writes nothing and sets Aborting; a
// short write sets Aborting.
void WriteTGAStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                    TRKMask* AlphaMask);
