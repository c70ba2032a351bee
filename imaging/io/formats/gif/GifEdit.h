#pragma once
// Editing whole GIF files block by block without decoding them: inserting a frame, deleting
// one, counting frames, telling whether a file loops and making it loop. Every edit copies
// the blocks it keeps byte for byte, drops bytes that stand where no block starts, and turns
// the version into "89a".

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Inserts the raster as a frame at position GIF_ImageIndex of the GIF that the stream holds
// from its position to its end: after the data of frame N - 1 for a position N of 1 or
// more, before the first frame (and its graphic control extension) for 0, before the
// trailer of a file without frames. The frame carries a local table of 2^BitsPerSample
// colours (BitsPerSample outside 1 to 8: 8; a depth of 1 for more than two colours: 8) and
// a graphic control extension built from the record. Returns the frame count afterwards;
// a position beyond the last frame inserts nothing and returns the old count.
// Not a GIF returns 0. A raster no GIF can describe, a missing encoder, a block running past
// the end of the data and an abort from the progress event set Aborting and return 0; in
// every one of these cases the stream is left as it was. The stream ends after the trailer.
std::int32_t _InsertGifImStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress);
// The same on a file, which is rewritten only when the insertion succeeded. File errors
// raise the stream exceptions.
std::int32_t _InsertGifIm(const std::string& FileName, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                          TProgressRec& Progress);
// _InsertGifIm, then _GifMakeAnimate(FileName, 0, ScreenWidth, ScreenHeight), in one
// rewrite of the file: when either step fails the file stays as it was.
std::int32_t _InsertGifImLooping(const std::string& FileName, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                                 TProgressRec& Progress, std::int32_t ScreenWidth, std::int32_t ScreenHeight);

// Copies the file without frame Index and its graphic control extension (no frame has the
// index -1) and returns the number of frames copied; with Save the copy replaces the file.
// A frame cut short by the end of the file ends the copy. Not a GIF: 0, the file unchanged.
std::int32_t _DeleteGifIm(const std::string& FileName, std::int32_t Index, bool Save);

// The first block after the global table is a NETSCAPE2.0 application extension.
bool _CheckGifAnimate(const std::string& FileName);

// Rewrites the file with the logical screen Width x Height (their low 16 bits) and a
// NETSCAPE2.0 looping block of Loops (0: for ever) right after the global table, in place
// of a looping block that stood there. Not a GIF: nothing changes.
void _GifMakeAnimate(const std::string& FileName, std::uint16_t Loops, std::int32_t Width, std::int32_t Height);
// The bytes _GifMakeAnimate writes for a file of Data; empty when Data is no GIF.
std::vector<std::uint8_t> GifAnimatedCopy(std::span<const std::uint8_t> Data, std::uint16_t Loops, std::int32_t Width,
                                          std::int32_t Height);
