/*
 * Draws a rectangle of a stored RGB image, scaled to fit, into an offscreen image that successive
 * Draw calls share, so pixels outside a call's target rectangle keep their earlier content.
 */
#include "bench/toolkit/ImageRegionPainter.h"

#include <QImage>
#include <QPainter>
#include <cstring>

struct ImageRegionPainter::Images {
  QImage image;
  QImage target;
};

ImageRegionPainter::ImageRegionPainter(const std::uint8_t* rgb, int width, int height, int targetWidth,
                                       int targetHeight)
    : images_(std::make_unique<Images>()) {
  images_->image = QImage(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y)
    std::memcpy(images_->image.scanLine(y), rgb + static_cast<std::size_t>(y) * width * 3,
                static_cast<std::size_t>(width) * 3);
  images_->target = QImage(targetWidth, targetHeight, QImage::Format_RGB888);
  // A new QImage holds uninitialised pixels, so the target gets a defined start.
  images_->target.fill(Qt::black);
}

ImageRegionPainter::~ImageRegionPainter() = default;

void ImageRegionPainter::Draw(const TRect& source, const TRect& target) {
  // No smoothing hint is set, so scaling picks nearest pixels.
  QPainter painter(&images_->target);
  painter.drawImage(QRect(target.Left, target.Top, target.Width(), target.Height()), images_->image,
                    QRect(source.Left, source.Top, source.Width(), source.Height()));
}
