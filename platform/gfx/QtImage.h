#pragma once
// A bitmap as the toolkit shows it: an upright copy of its pixels, for painting on windows.

#include <QImage>

#include "platform/gfx/Bitmap.h"

// Null for an empty bitmap.
QImage UprightImage(TBitmap& bitmap);
