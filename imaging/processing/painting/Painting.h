#pragma once
// Painting onto rasters: a fill, a regular grid of single-pixel marks, and a pen mark of
// rings that covers only pixels close to a reference colour. On rk1g a colour is white when
// its red byte is above 0. Rectangles have x2 and y2 exclusive and are cut to the raster.

#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"

// rk24RGB and rk1g; other formats are left untouched. Progress only on rk24RGB.
void _Fill(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TRGB Color,
           const TRKProgressEvent& OnProgress, TObject* Sender);
// rk24RGB: marks Interval + 1 pixels apart both ways from (x1, y1); every pixel for an
// Interval of 0 or below.
void _PaintMark(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TRGB Color,
                std::int32_t Interval, const TRKProgressEvent& OnProgress, TObject* Sender);
// rk24RGB, (x, y) inside the image: the centre and rings of radius 1 .. Width div 2, each
// touched pixel whose largest channel difference to RefColor is at most Tolerance taking
// Color (and full opacity in an alpha channel). False when nothing was done.
bool _PaintPenMarker(TRKBitmap* Bitmap, std::int32_t x, std::int32_t y, std::int32_t Width, TRGB Color,
                     TRGB RefColor, std::int32_t Tolerance);
