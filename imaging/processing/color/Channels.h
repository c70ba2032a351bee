#pragma once
// Channel pictures of an rk24RGB raster: new rk24RGB rasters of its size whose pixels hold
// one channel's value in all three bytes (a grey picture of the channel). Progress after
// each row is Trunc(row x 100 / Height), rows counted from 0.

#include <cstdint>
#include <memory>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"

// Channel 0 blue, 1 green, 2 and above red; below 0 counts as 0. Null unless rk24RGB.
std::unique_ptr<TRKBitmap> _GetRGBChannel(TRKBitmap* Bitmap, std::int32_t Channel, const TRKProgressEvent& OnProgress,
                                          TObject* Sender);
// Channel 1 saturation, 2 value (each Trunc(v / 99 x 255)); any other hue
// (Trunc(h / 359 x 255)). Null unless rk24RGB.
std::unique_ptr<TRKBitmap> _GetHSVChannel(TRKBitmap* Bitmap, std::int32_t Channel, const TRKProgressEvent& OnProgress,
                                          TObject* Sender);
// Each raster given (null ones are skipped) receives its channel's picture; nothing unless
// Bitmap is rk24RGB.
void _GetRGBChannelAll(TRKBitmap* Bitmap, TRKBitmap* BitmapR, TRKBitmap* BitmapG, TRKBitmap* BitmapB,
                       const TRKProgressEvent& OnProgress, TObject* Sender);
void _GetHSVChannelAll(TRKBitmap* Bitmap, TRKBitmap* BitmapH, TRKBitmap* BitmapS, TRKBitmap* BitmapV,
                       const TRKProgressEvent& OnProgress, TObject* Sender);
