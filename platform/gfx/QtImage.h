#pragma once
// A bitmap as the toolkit shows it: an upright copy of its pixels, for painting on windows.

#include <QImage>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"

// Null for an empty bitmap.
QImage UprightImage(TBitmap& bitmap);

// A 24-bit surface as an upright RGB image to paint on, and the painted image back into
// the surface (of the same size).
QImage ImageOfSurface24(const TDibSurface& Surface);
void StoreInSurface24(const QImage& Image, const TDibSurface& Surface);
