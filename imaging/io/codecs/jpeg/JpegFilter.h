#pragma once
// JPEG files of the image library, over the system's JPEG library (interface version 62):
// decoding into a raster with the file's parameters and markers, encoding with the
// parameter record's settings, finding the start of a JPEG stream, replacing its IPTC
// block, and the lossless transforms that work on the DCT coefficients.
//
// Failure is reported through the Aborting flag of the progress record, never cleared
// here. Only the writer raises: ERKJpegException, after setting the flag.

#include <cstdint>

#include "imaging/io/codecs/jpeg/JpegErrors.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/metadata/RKIPTCInfoList.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/gfx/Rect.h"
#include "platform/rtl/objects/Streams.h"

// The application markers that hold EXIF (APP1) and Photoshop's IPTC resources (APP13).
constexpr std::uint8_t kApp1Marker = 0xE1;
constexpr std::uint8_t kApp13Marker = 0xED;

// Rotations turn clockwise.
enum TRKJpegTransform : std::int32_t {
  jtNone, jtCut, jtHorizFlip, jtVertFlip, jtTranspose, jtTransverse, jtRotate90, jtRotate180, jtRotate270
};
enum TRKJpegCopyMarkers : std::int32_t { jcCopyNone, jcCopyComments, jcCopyAll };

// Decodes the JPEG that starts at the stream's position (or within the next 99 bytes) into
// an rk24RGB raster, filling the JPEG group, size, depth and resolution of IOParams and
// its marker list. TablesStream, when given and not Stream, holds the tables of an
// abbreviated image stream. ParamsOnly leaves the raster alone. RGBSamples: a three-component
// stream holds red, green and blue whatever its markers say, and is read without conversion. The stream may be read up to 64 KiB past the image.
void ReadJPegStream(TStream& Stream, TStream* TablesStream, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                    TProgressRec& Progress, bool ParamsOnly, bool RGBSamples);
// Encodes an rk1g or rk24RGB raster at the stream's position, with the record's markers.
void WriteJPegStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress);
// The offset of the first FF D8 FF at the position or at one of the next 99 offsets; -1
// when there is none. The position is restored.
std::int32_t JpegTryStream(TStream& Stream);
// Copies Source from its position to Dest with every APP13 segment replaced by one that
// holds List (and the other resources the replaced segments held), placed right after the
// APP0 segment or else before the first APP1. True when it was placed and the copy met no
// invalid marker.
bool RKJpegInjectIPTC(TStream& Source, TStream& Dest, const TRKIPTCInfoList& List);

// CutRect's right and bottom are inclusive. Only the progress record's Aborting is used.
void RKJpegLosslessTransform(TStream& Source, TStream& Dest, TProgressRec& Progress, std::int32_t Transform,
                             bool GrayScale, std::int32_t CopyMarkers, const TRect& CutRect);
// True when the transform succeeded.
bool JpegLosslessTransformStream(TStream& Source, TStream& Dest, std::int32_t Transform, bool GrayScale,
                                 std::int32_t CopyMarkers, const TRect& CutRect);
// The output file is replaced only by a whole transform (see TSafeFileStream): a failed one
// leaves it as it was. An output that is the input file itself is refused.
bool JpegLosslessTransform(const AnsiString& SourceFile, const AnsiString& DestFile, std::int32_t Transform,
                           bool GrayScale, std::int32_t CopyMarkers, const TRect& CutRect);
