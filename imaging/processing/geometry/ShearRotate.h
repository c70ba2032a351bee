#pragma once
// Rotation by any angle through three shears (horizontal, vertical, horizontal) after the
// exact quarter turns that bring the angle into -45 .. 45 degrees. Angles are degrees,
// positive counter-clockwise on the screen, cut to thousandths. With AntiAlias every shear
// blends neighbours in 12-bit fixed point. The raster is replaced by a larger one whose
// uncovered area holds the background; its alpha channel is released.

#include <cstdint>

#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"

class TRKBitmap;

// rk24RGB rasters; rk1g ones go to the nearest-neighbour rotator (set bits as background
// when all three bytes of Background are non-zero). Other formats are left unchanged: their
// rows are not 1-bit rows.
void _RotateEx(TRKBitmap* Bitmap, double Angle, bool AntiAlias, TRGB Background, const TRKProgressEvent& OnProgress,
               TObject* Sender);
// rk8g and rk8p rasters (the palette is kept), with a background byte; others unchanged.
void _RotateEx8(TRKBitmap* Bitmap, double Angle, bool AntiAlias, std::int32_t Background,
                const TRKProgressEvent& OnProgress, TObject* Sender);
// rk16g rasters, with a 16-bit background level; others unchanged.
void _RotateEx16(TRKBitmap* Bitmap, double Angle, bool AntiAlias, std::uint16_t Background,
                 const TRKProgressEvent& OnProgress, TObject* Sender);
