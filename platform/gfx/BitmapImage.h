#pragma once
// Internal to the graphics layer: Qt's view of a bitmap's pixels.

#include <QImage>

#include "platform/gfx/Bitmap.h"

// The Qt image format that matches a bitmap format's byte layout.
QImage::Format QtFormatOf(TPixelFormat format);

// A QImage over the bitmap's own memory (no copy) with the bitmap's colour table. Its
// rows are in memory order, so image row i is bitmap row Height - 1 - i. Null for an
// empty bitmap.
QImage ImageOverBitmap(TBitmap& bitmap);

// Qt answers an allocation it cannot make with a null image; this turns that into
// EOutOfMemory before anything reads the missing pixels.
void RequireImage(const QImage& image);
