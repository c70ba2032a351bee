#pragma once
// Per-pixel colour adjustments of rk24RGB rasters: hue, saturation, lightness and value
// offsets, contrast about given channel means, intensity offsets, thresholds, colour-range
// replacement and grey. Rectangles have x2 and y2 exclusive and are cut to the raster;
// other pixel formats are left untouched. Progress per row as every worker reports it.

#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"

// Hue in degrees, Sat and Lum in percent, added in HSL.
void _HSLvar(TRKBitmap* Bitmap, std::int32_t Hue, std::int32_t Sat, std::int32_t Lum, std::int32_t x1,
             std::int32_t y1, std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender);
// Offsets in the integer HSV steps (hue 0..359, saturation and value 0..99).
void _HSVvar(TRKBitmap* Bitmap, std::int32_t Hue, std::int32_t Sat, std::int32_t Val, std::int32_t x1,
             std::int32_t y1, std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender);
// Each channel moves away from (Value > 0) or towards (Value < 0) its mean by a factor in
// 16.16 fixed point; -100 gives the mean itself, 0 changes nothing.
void _ContrastRGB(TRKBitmap* Bitmap, std::int32_t Value, std::int32_t MeanR, std::int32_t MeanG, std::int32_t MeanB,
                  std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                  const TRKProgressEvent& OnProgress, TObject* Sender);
void _IntensityRGBall(TRKBitmap* Bitmap, std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t x1,
                      std::int32_t y1, std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress,
                      TObject* Sender);
// Per channel: not above DownLimit becomes DownVal, then above UpLimit becomes UpVal (the
// second test sees the first's result). Black and white limits do nothing at all.
void _Threshold(TRKBitmap* Bitmap, TRGB DownLimit, TRGB UpLimit, TRGB DownVal, TRGB UpVal, std::int32_t x1,
                std::int32_t y1, std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress,
                TObject* Sender);
// Pixels whose three channels each lie within BeginColor .. EndColor become CastColor.
void _CastColorRange(TRKBitmap* Bitmap, TRGB BeginColor, TRGB EndColor, TRGB CastColor, std::int32_t x1,
                     std::int32_t y1, std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress,
                     TObject* Sender);
// All three channels take the library's grey level; the raster stays rk24RGB.
void _ConvertToGray(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    const TRKProgressEvent& OnProgress, TObject* Sender);
