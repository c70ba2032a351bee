#pragma once
// Reduction to black and white (a set bit is white): 8 x 8 ordered dither, thresholds, and
// the detection of images of exactly two colours.

#include <cstdint>
#include <memory>

#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"
#include "platform/rtl/core/SysUtils.h"

class TRKBitmap;

// The 8 x 8 ordered-dither matrix, levels 0 to 63; read at [x mod 8][y mod 8].
inline constexpr std::int32_t BWORDERPATTERN[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

// Threshold values below 0 that choose the threshold from the image.
constexpr std::int32_t kThresholdFromMean = -1;
constexpr std::int32_t kThresholdMaxEntropy = -2;

// An rk24RGB raster becomes rk1g by ordered dither; other formats are left alone.
void _ConvertToBWOrdered(TRKBitmap& Bitmap, TProgressRec& Progress);

// An rk24RGB raster becomes rk1g through _ConvertToBWThresholdEx; other formats are left alone.
void _ConvertToBWThreshold(TRKBitmap& Bitmap, std::int32_t Threshold, TProgressRec& Progress);

// Writes the black-and-white image of Source into Dest, an rk1g raster of Source's size
// (Exception otherwise): white where the grey is at least the threshold. Threshold is 0 to
// 255, kThresholdFromMean or kThresholdMaxEntropy. An rk1g source is copied.
void _ConvertToBWThresholdEx(TRKBitmap& Source, TRKBitmap& Dest, std::int32_t Threshold, TProgressRec& Progress);

// An rk1g raster of the image with the darker colour as bit 0 when the image has exactly
// two colours (Color1 the darker, Color2 the other); null otherwise.
std::unique_ptr<TRKBitmap> _ConvertTo1bitEx(TRKBitmap& Bitmap, TRGB& Color1, TRGB& Color2);

// Inverts every byte of every row of an rk1g raster, padding included.
void _Negative1BitEx(TRKBitmap& Bitmap);
