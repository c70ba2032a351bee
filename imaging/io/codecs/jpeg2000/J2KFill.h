#pragma once
// Decoded samples into the raster: each channel's samples at the raster's positions, in 8
// bits, made grey, RGB or YCbCr pixels.

#include <openjpeg.h>

#include <cstdint>
#include <vector>

#include "imaging/io/codecs/jpeg2000/J2KChannels.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"

enum class TJ2KSpace { Grey, Rgb, YCbCr, Other };

// Where the decoded samples go: the raster, the image's origin on the reference grid, and
// how its channels make pixels.
struct TJ2KRasterFill {
  TRKBitmap& bitmap;
  OPJ_UINT32 left, top;
  TJ2KSpace space;
  const std::vector<TJ2KChannelSource>& sources;
  std::int32_t channels;
  bool bits;
};

// Fills Columns raster columns from Column of the rows from First with what the band decoded
// into Image holds. False when a component is unusable (Aborting set).
bool J2KFillRows(const TJ2KRasterFill& f, const opj_image_t& image, std::int32_t first, std::int32_t rows,
                 std::int32_t column, std::int32_t columns, bool& aborting);

// Reports the raster rows from First, each; false when a report stopped the load.
bool J2KReportRows(std::int32_t first, std::int32_t rows, TProgressRec& Progress, const bool& aborting);
