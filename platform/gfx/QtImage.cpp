/*
 * Copies pixels between the framework's bitmaps or surfaces and Qt images, turning rows upright or
 * swapping colour order as needed.
 */
#include "platform/gfx/QtImage.h"

#include <algorithm>
#include <cstdint>

#include "platform/gfx/BitmapImage.h"

QImage UprightImage(TBitmap& bitmap) {
  // The mirrored result is a separate image, so it does not depend on the bitmap's memory
  // afterwards.
  const QImage image = ImageOverBitmap(bitmap);
  // The rows lie bottom-up in the bitmap's memory.
  return image.isNull() ? QImage() : image.mirrored(false, true);
}

QImage ImageOfSurface24(const TDibSurface& Surface) {
  QImage image(Surface.Width, Surface.Height, QImage::Format_RGB888);
  for (int y = 0; y < Surface.Height; ++y) {
    const std::uint8_t* src = Surface.Row(y);
    std::uint8_t* dst = image.scanLine(y);
    for (int x = 0; x < Surface.Width; ++x) {
      // The surface stores blue first and RGB888 red first, so bytes 0 and 2 change places.
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return image;
}

void StoreInSurface24(const QImage& Image, const TDibSurface& Surface) {
  const QImage rgb = Image.convertToFormat(QImage::Format_RGB888);
  // With differing sizes only the common top-left part is written.
  const int w = std::min(rgb.width(), Surface.Width), h = std::min(rgb.height(), Surface.Height);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = rgb.constScanLine(y);
    std::uint8_t* dst = Surface.Row(y);
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
}
