#pragma once
// Icon (ICO) and cursor (CUR) files: recognising them, reading one image of the file with
// its AND mask, and writing icons of several sizes and depths.

#include <cstdint>
#include <span>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// The stream holds an icon (type 1) or cursor (type 2) directory whose entries all make
// sense; the position is kept.
bool ICOTryStream(TStream& Stream);
bool CURTryStream(TStream& Stream);
// The directory's image count, unchecked; the position is kept.
std::int32_t _EnumICOImStream(TStream& Stream);

// Read the image ICO_ImageIndex (CUR_ImageIndex) of the file at the stream's position. An
// index out of range reads nothing and is no failure. Without BlendOnBackground the
// transparency goes to AlphaMask (created when null, 8 bits); transparent pixels of 1-,
// 4- and 8-bit images take ICO_Background (CUR_Background). Data the directory or headers
// promise but the stream lacks set Aborting (rows read so far are kept).
void ICOReadStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, bool ParamsOnly,
                   TProgressRec& Progress, TRKMask*& AlphaMask, bool BlendOnBackground);
void CURReadStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, bool ParamsOnly,
                   TProgressRec& Progress, TRKMask*& AlphaMask, bool BlendOnBackground);

// Writes one icon holding the raster at each of Sizes, at the matching BitCounts (1, 4, 8,
// 32; 0 by the parameters' BitsPerSample and SamplesPerPixel; anything else 24). A copy
// of the raster is resized to each other size, with its alpha channel: to the nearest
// neighbour when it is 1-bit, by the fast linear resampler otherwise. An icon that fails (a
// short write, Aborting set on the way) writes nothing and leaves Aborting set.
void ICOWriteStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                    std::span<const TIOICOSize> Sizes, std::span<const std::int32_t> BitCounts);

// One image of a multi-image icon as a view holds it: its raster at its own size and the
// I/O parameters of its view (depth, resolution; they receive the palette written).
struct TIcoImage {
  TRKBitmap* Bitmap;
  TIOParamsVals* IOParams;
};
void ICOWriteImages(TStream& Stream, std::span<const TIcoImage> Images, TProgressRec& Progress);
// The same into a file, which is replaced only by a whole icon (see TSafeFileStream): a file
// that cannot be created raises EFCreateError, a failed write EWriteError with the reason;
// an icon refused before any write leaves the file as it was, untold.
void RKWriteICOImages(const AnsiString& FileName, std::span<const TIcoImage> Images);
