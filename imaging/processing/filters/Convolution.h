#pragma once
// 3 x 3 integer convolution of 24-bit and 8-bit grey rasters, and the built-in kernels.
//
// Every output sample reads the raster as it was before the call; neighbours outside the
// image repeat its edge, neighbours outside the rectangle but inside the image are read as
// they are. The weighted sum is taken in 64 bits, so that no kernel can wrap it, divided
// by the divisor truncating toward zero and clamped to 0 .. 255.

#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"

// The kernel row by row from the upper row; a Divisor of 0 counts as 1. 40 bytes, the
// same in memory and in a filter file.
struct TGraphFilter {
  std::int32_t Values[3][3];
  std::int32_t Divisor;
};
static_assert(sizeof(TGraphFilter) == 40);

enum TRKFilterPresets : std::uint8_t {
  fpNone,
  fpBlur,
  fpEdge,
  fpEmboss,
  fpHighPass1,
  fpHighPass2,
  fpHighPass3,
  LowPass1,
  LowPass2
};

extern const TGraphFilter RKFiltPres[9];

// rk24RGB only; x2 and y2 exclusive and cut to the raster. Progress.Per1 becomes the
// factor 100 / (rows - 0.5), reported after each row as Trunc((y - y1 + 1) x factor).
void _ApplyFilter(TRKBitmap* Bitmap, const TGraphFilter& Filter, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, TProgressRec& Progress);
// The same on rk8g, without progress.
void _ApplyFilter8(TRKBitmap* Bitmap, const TGraphFilter& Filter, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2);
