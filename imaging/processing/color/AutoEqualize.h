#pragma once
// Automatic equalisation of rk24RGB rasters: the grey histogram of the whole raster gives
// each grey level an output range, and each pixel of the rectangle is held to that range
// by its 3 x 3 neighbourhood. Rectangles have x2 and y2 exclusive and are cut to the raster.

#include <array>
#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"

void _HistAutoEqualize(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       const TRKProgressEvent& OnProgress, TObject* Sender);

// The output range Lo(i) .. Hi(i) of every grey level i: equal shares of the pixel count
// per output level.
struct TLevelRanges {
  std::array<std::uint8_t, 256> Lo;
  std::array<std::uint8_t, 256> Hi;
};
TLevelRanges EqualizeLevelRanges(const std::array<std::uint32_t, 256>& GreyCounts, double PixelCount);
