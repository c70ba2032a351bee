#pragma once
// The toolkit side of the drawing benchmark: QPainter::drawImage of one part of an image
// into an image in memory of the window's size, nearest neighbour.

#include <cstdint>
#include <memory>

#include "platform/gfx/Rect.h"

class ImageRegionPainter {
 public:
  // Copies `rgb` (rows of red, green and blue bytes, top row first).
  ImageRegionPainter(const std::uint8_t* rgb, int width, int height, int targetWidth, int targetHeight);
  ~ImageRegionPainter();
  void Draw(const TRect& source, const TRect& target);

 private:
  struct Images;
  std::unique_ptr<Images> images_;
};
