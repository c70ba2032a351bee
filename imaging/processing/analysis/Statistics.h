#pragma once
// Read-only measurements of a raster: the colour and grey histogram, the number of
// distinct colours, row and column density profiles, the dominant colour, and the
// comparison of two images. Grey is (21 R + 71 G + 8 B) div 100. Rectangles have x2 and y2
// exclusive and are cut to the raster.

#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"

class TBitmap;

// Counts of pixels whose red, green, blue or grey equals the item's level.
struct THistogramItem {
  std::uint32_t R;
  std::uint32_t G;
  std::uint32_t B;
  std::uint32_t Gray;
};
constexpr int kHistogramLevels = 256;

// Clears the 256 items, then counts the rectangle; rk24RGB only (others clear only).
void _GetHistogram(TRKBitmap* Bitmap, THistogramItem* Hist, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2);
// Distinct colours of the rectangle; 0 for formats other than rk24RGB.
std::int32_t _GetImageNumColors(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// One entry per row and per column of the rectangle: sums of grey (rk24RGB) or counts of
// white pixels (rk1g), then each array scaled so that its largest entry becomes its Scale.
void _CalcDensityHistogram(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           const TRKProgressEvent& OnProgress, TObject* Sender, std::int32_t* RowHist,
                           std::int32_t* ColumnHist, std::int32_t RowScale, std::int32_t ColumnScale);
// The percentage of pixels of the most frequent colour (ties: the first in the colour
// set's order), -1 for an image without pixels or of another format than rk1g or rk24RGB.
std::int32_t _GetDominantColor(TRKBitmap* Bitmap, TRGB& Color);

// Per channel, then minimum and maximum over blue, green and red.
struct TImageDiff {
  double PSNRMin, PSNRMax, MSEMin, MSEMax, RMSEMin, RMSEMax, PeakMin, PeakMax, MAEMin, MAEMax;
};
// Both rk24RGB of one size; false (Diff untouched) otherwise. Equal: no byte differs.
bool _RKComputeDiff(TRKBitmap* Bitmap, TRKBitmap* Other, TImageDiff& Diff, bool& Equal);
// Byte equality of size, format and pixels (and alpha channels, for rasters); images of
// different formats are not equal.
bool _BitmapCompareX(TBitmap* A, TBitmap* B);
bool _BitmapCompareXEx(TRKBitmap* A, TRKBitmap* B);
