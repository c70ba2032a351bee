#pragma once
// The quality rotation: every output pixel samples the source bilinearly or bicubically
// at its exact position. The source is thought padded by 3 background pixels on each side,
// the padded image is turned about its centre onto a canvas just large enough, and 3 pixels
// are cut from each side again, so edges blend into the background. The raster is replaced
// by the result (never smaller than 1 x 1); its alpha channel is released.

#include <cstdint>

#include "imaging/model/support/ProgressRec.h"
#include "platform/gfx/Color.h"

class TRKBitmap;

enum TRKAntialiasMode : std::uint8_t { rkrFast, rkrBilinear, rkrBicubic };

// rk24RGB rasters; rkrFast samples nothing, so it leaves the raster unchanged, as do other
// formats. Reports Trunc(r x 100 / Hn) for every row r of the padded result.
void _RKQRotate(TRKBitmap* Bitmap, double Angle, TColor Background, TRKAntialiasMode Mode,
                const TRKProgressEvent& OnProgress, TObject* Sender);
// rk8g and rk8p rasters (the palette is kept), with a background byte.
void _RKQRotate8(TRKBitmap* Bitmap, double Angle, std::int32_t Background, TRKAntialiasMode Mode);
