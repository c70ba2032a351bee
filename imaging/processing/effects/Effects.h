#pragma once
// Relief and distortion effects on 24-bit pictures: bump mapping (grey levels read as a
// height field lit by a coloured spot light), a lens (refraction through an ellipsoid) and a
// wave (a sine displacement growing from the centre). Each reads the picture as it was
// before the call. Rasters of fewer than two pixels a side are left as they are.

#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"

// Lights the rectangle (x2, y2 exclusive, cut to the raster); the grey slopes are taken
// inside it. Percent is the share of the picture kept, the rest is light. Nothing happens
// unless LightWidth and LightHeight are both non-zero. Progress after each row.
void _BumpMapping(TRKBitmap* Bitmap, std::int32_t LightX, std::int32_t LightY, std::int32_t LightWidth,
                  std::int32_t LightHeight, std::int32_t Percent, TRGB LightColor, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2, TProgressRec& Progress);
// Refracts the picture inside the ellipse centred at (X, Y) of the given sizes, its box cut
// to the image. A refraction below 1 counts as 1 (no change); a negative size is an empty
// lens. Progress after each column of the box.
void _lens(TRKBitmap* Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height,
           double Refraction, TProgressRec& Progress);
// Displaces the whole picture along the radius from its centre by Amplitude x the sine of
// the distance over a period of 2 WaveLength, shifted by Phase degrees; Reflective scales
// the offset by |sine| instead. Nothing for a zero Amplitude or WaveLength. Progress after
// each row.
void _wave(TRKBitmap* Bitmap, std::int32_t Amplitude, std::int32_t WaveLength, std::int32_t Phase, bool Reflective,
           TProgressRec& Progress);
