#pragma once
// GIF files: one frame read into a raster, a raster written as a one-frame GIF89a file. The
// filter handles the container only; the LZW coding of the image data comes from the hooks
// in the parameter record (GIF_LZWDecompress, GIF_LZWCompress), else from the host's globals.

#include <cstdint>
#include <string>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Reads frame GIF_ImageIndex of the GIF at the stream's position and fills the GIF
// parameters, Width, Height, BitsPerSample, ColorMap and the comments of the whole file;
// Count becomes the number of frames (also GIF_ImageCount). A two-colour frame whose table
// is black then white reads as rk1g, any other as rk24RGB; pixels whose index lies beyond
// the frame's table read black, and a frame without any table reads its indexes as grey
// levels. Unless NoAlpha, AlphaMask (created when null) becomes an 8-bit mask of the frame,
// 0 where the frame is transparent. A frame index beyond the last frame reads nothing.
// Not a GIF, no decoder, a frame larger than its data could describe, and frame data cut
// short (the pixels decoded are kept) set Aborting; the raster changes only when a frame
// was decoded. The stream is left after the trailer.
void ReadGifStream(TStream& Stream, TRKBitmap& Bitmap, std::int32_t& Count, TIOParamsVals& IOParams,
                   TProgressRec& Progress, bool ParamsOnly, TRKMask*& AlphaMask, bool NoAlpha);
// Opens the file (read, deny write; EFOpenError when it cannot) and reads it whole.
void ReadGif(const std::string& FileName, TRKBitmap& Bitmap, std::int32_t& Count, TIOParamsVals& IOParams,
             TProgressRec& Progress, TRKMask*& AlphaMask, bool NoAlpha);

// Writes the raster as a GIF of one frame with a global table of 2^BitsPerSample colours
// (BitsPerSample outside 1 to 8 is written as 8), a graphic control extension, the image
// and a comment extension of GIF_Comments. A raster without pixels, sides or a position
// beyond 65535 and a missing encoder set Aborting; so does a short write.
void WriteGifStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress);
// Replaces the file with the GIF only when it was written whole (see TSafeFileStream):
// EFCreateError when it cannot be created, EWriteError with the reason when a write failed.
void WriteGif(const std::string& FileName, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress);

// The content test: a stream longer than 13 bytes whose 13 bytes from the position begin
// with "GIF"; the position is kept.
bool IsGifStream(TStream& Stream);
