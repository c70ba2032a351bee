#include "platform/gfx/Canvas.h"

#include <QPainter>
#include <cstring>
#include <functional>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BitmapImage.h"

namespace {

QColor QtColor(TColor color) {
  TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Runs `paint` with a painter whose y axis points down from the bitmap's top row, although
// the rows lie bottom-up in memory. Qt cannot paint into 1- and 8-bit images, so those are
// painted in 32 bits and mapped back to their palette.
void Paint(TBitmap& bitmap, const std::function<void(QPainter&)>& paint) {
  QImage image = ImageOverBitmap(bitmap);
  if (image.isNull()) return;
  auto withPainter = [&](QImage& surface) {
    QPainter painter(&surface);
    painter.translate(0, bitmap.Height());
    painter.scale(1, -1);
    paint(painter);
  };
  if (image.format() != QImage::Format_Mono && image.format() != QImage::Format_Indexed8) {
    withPainter(image);  // the only reference to the buffer, so the painter writes into it
    return;
  }
  QImage surface = image.convertToFormat(QImage::Format_RGB32);
  withPainter(surface);
  QImage back = surface.convertToFormat(image.format(), image.colorTable(), Qt::ThresholdDither);
  // Pixel bytes only: the padding bits of the bitmap's rows stay as they were.
  qsizetype bits = static_cast<qsizetype>(image.width()) * image.depth();
  qsizetype bytes = (bits + 7) / 8;
  auto keep = static_cast<uchar>(0xFFu >> (bits % 8 == 0 ? 8 : bits % 8));
  for (int i = 0; i < image.height(); ++i) {
    uchar* row = image.scanLine(i);
    uchar last = row[bytes - 1];
    std::memcpy(row, back.constScanLine(i), static_cast<std::size_t>(bytes));
    row[bytes - 1] = static_cast<uchar>((row[bytes - 1] & ~keep) | (last & keep));
  }
}

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
  QColor color = QtColor(Brush.Color);
  Paint(bitmap_, [&](QPainter& p) { p.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), color); });
}

TColor TCanvas::Pixels(int x, int y) const {
  if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return -1;
  QRgb rgb = ImageOverBitmap(bitmap_).pixel(x, bitmap_.Height() - 1 - y);
  return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return;
  QColor qcolor = QtColor(color);
  Paint(bitmap_, [&](QPainter& p) { p.fillRect(QRect(x, y, 1, 1), qcolor); });
}

TDibSurface TCanvas::Surface() {
  const int bitCount = BitmapBitsPerPixel(bitmap_.PixelFormat());
  if (bitmap_.Empty() || (bitCount != 1 && bitCount != 8 && bitCount != 24 && bitCount != 32)) return {};
  TDibSurface s;
  s.Bits = static_cast<std::uint8_t*>(bitmap_.ScanLine(bitmap_.Height() - 1));
  s.Width = bitmap_.Width();
  s.Height = bitmap_.Height();
  s.BitCount = bitCount;
  s.RowLen = static_cast<int>(DibRowLength(s.Width, bitCount));
  for (const PALETTEENTRY& e : bitmap_.Palette()) s.Colors.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
  return s;
}
