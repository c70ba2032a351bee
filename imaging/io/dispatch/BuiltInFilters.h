#pragma once
// The readers and writers of the built-in formats behind one call each, as the I/O
// component's loads, saves and parameter reads use them. Types without a filter here (the
// metafiles, the formats a host registers) fail: the reader and writer set Aborting. GIF
// image data is coded by the LZW hooks the host installs; without them GIF reads and
// writes fail the same way.

#include <cstdint>
#include <memory>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

struct TBuiltInRead {
  // Fill only the parameter record; readers then also skip the transparency.
  bool Preview = false;
  // PCX and BMP: the image's bytes from the stream's position; 0 or less: unknown.
  std::int32_t Length = 0;
};

struct TBuiltInReadResult {
  // Transparency, when the format has it and the file uses it.
  std::unique_ptr<TRKMask> Mask;
  // TIFF: the file's pages; GIF: its frames.
  std::int32_t PageCount = 0;
};

bool HasBuiltInReader(std::int32_t FileType);
bool HasBuiltInWriter(std::int32_t FileType);

// Reads the image at the stream's position. A TIFF's offsets count from that position.
// JPEG reads end with the IPTC list and the EXIF block taken from the markers.
TBuiltInReadResult ReadBuiltInFormat(std::int32_t FileType, TStream& Stream, TRKBitmap& Bitmap,
                                     TIOParamsVals& IOParams, TProgressRec& Progress, const TBuiltInRead& Options);

// Writes the raster (rk1g or rk24RGB) at the stream's position. JPEG writes carry the IPTC
// list in their APP13 marker when the user changed it; PNG and Targa carry the raster's
// alpha channel; icons hold the sizes and depths of ICO_Sizes and ICO_BitCount.
void WriteBuiltInFormat(std::int32_t FileType, TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                        TProgressRec& Progress);
