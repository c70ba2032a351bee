#pragma once
// PNG files over the system's libpng: reading into a raster with an optional alpha mask,
// writing a raster with an optional mask, and the content test.

#include <cstdint>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// The first bytes of every PNG file.
constexpr std::uint8_t kPngMagic[4] = {0x89, 0x50, 0x4E, 0x47};

// What the writer raises when libpng refuses what it is asked to write.
inline constexpr const char* kPngCreateError = "Error on creating PNG";

// Reads the PNG at the stream's position. 1-bit files read as rk1g (their bits as stored),
// every other file as rk24RGB. Without BlendOnBackground the transparency goes to AlphaMask
// (created when null, 8 bits, 255 where opaque); with it the image is composed over the
// file's background colour, or PNG_Background when it has none, and PNG_Background takes
// the file's. Any failure, a truncated file included (the rows read so far are kept), sets
// Aborting; only errors of the stream itself leave the function.
void ReadPNGStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                   bool ParamsOnly, TRKMask*& AlphaMask, bool BlendOnBackground);

// Writes an rk1g or rk24RGB raster as the parameters ask; Mask (8 bits, or null) counts
// when it is not full. A short write sets Aborting; what libpng refuses raises
// EInvalidGraphic (kPngCreateError).
void WritePNGStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                    TRKMask* Mask);

// The stream starts with the first four bytes of the PNG signature; the position is kept.
bool IsPNGStream(TStream& Stream);
