#include "platform/gfx/QtImage.h"

#include "platform/gfx/BitmapImage.h"

QImage UprightImage(TBitmap& bitmap) {
  const QImage image = ImageOverBitmap(bitmap);
  // The rows lie bottom-up in the bitmap's memory.
  return image.isNull() ? QImage() : image.mirrored(false, true);
}
