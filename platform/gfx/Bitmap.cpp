/*
 * Keeps a bitmap's pixels in one heap block and lends that memory, uncopied, to Qt images and to
 * the bitmap's canvas. Changes of size or format go through Reshape, which fills a new zeroed
 * block from the old one and then swaps it in. A pointer from ScanLine or an image from
 * ImageOverBitmap therefore dies with the next such change and has to be fetched again. Qt reads
 * the palette as its colour table when it converts indexed pixels.
 */
#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/BitmapCanvas.h"
#include "platform/gfx/BitmapImage.h"
#include "platform/gfx/Dib.h"
#include "platform/rtl/core/OutOfMemory.h"
#include "platform/rtl/core/SysUtils.h"

namespace {

constexpr int kMonoPaletteSize = 2;
constexpr int kIndexedPaletteSize = 256;

bool FormatSupported(TPixelFormat format) { return QtFormatOf(format) != QImage::Format_Invalid; }

std::vector<PALETTEENTRY> DefaultPalette(TPixelFormat format) {
  std::vector<PALETTEENTRY> entries;
  int count = format == pf1bit ? kMonoPaletteSize : format == pf8bit ? kIndexedPaletteSize : 0;
  for (int i = 0; i < count; ++i) {
    // Spreads the levels evenly from black to white: 2 entries give 0 and 255, 256 give each index
    // as its own level. With a count of 0 the loop, and so this division, never runs.
    auto level = static_cast<BYTE>(i * 255 / (count - 1));
    entries.push_back({level, level, level, 0});
  }
  return entries;
}

QList<QRgb> ColorTable(const std::vector<PALETTEENTRY>& palette) {
  QList<QRgb> table;
  for (const PALETTEENTRY& e : palette) table.push_back(qRgb(e.peRed, e.peGreen, e.peBlue));
  return table;
}

// Row length in bytes.
std::int64_t RowBytesOf(int width, TPixelFormat format) { return DibRowLength(width, BitmapBitsPerPixel(format)); }

}  // namespace

int BitmapBitsPerPixel(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pfDevice:
    case pf32bit: return 32;
    case pfCustom: return 0;
  }
  return 0;
}

QImage::Format QtFormatOf(TPixelFormat format) {
  switch (format) {
    case pf1bit: return QImage::Format_Mono;
    case pf8bit: return QImage::Format_Indexed8;
    case pf15bit: return QImage::Format_RGB555;
    case pf16bit: return QImage::Format_RGB16;
    case pf24bit: return QImage::Format_BGR888;
    case pfDevice:
    case pf32bit: return QImage::Format_RGB32;
    default: return QImage::Format_Invalid;
  }
}

QImage ImageOverBitmap(TBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  auto* lowest = static_cast<uchar*>(bitmap.ScanLine(bitmap.Height() - 1));
  auto rowBytes = static_cast<qsizetype>(RowBytesOf(bitmap.Width(), bitmap.PixelFormat()));
  QImage image(lowest, bitmap.Width(), bitmap.Height(), rowBytes, QtFormatOf(bitmap.PixelFormat()));
  if (!bitmap.Palette().empty()) image.setColorTable(ColorTable(bitmap.Palette()));
  return image;
}

void RequireImage(const QImage& image) {
  if (image.isNull()) throw EOutOfMemory();
}

void TBitmap::FreeBits::operator()(std::uint8_t* p) const { std::free(p); }

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int width) { Reshape(width, height_, pixelFormat_); }
void TBitmap::SetHeight(int height) { Reshape(width_, height, pixelFormat_); }
void TBitmap::SetSize(int width, int height) { Reshape(width, height, pixelFormat_); }

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == pixelFormat_) return;
  if (!FormatSupported(format)) throw Exception("Unsupported bitmap pixel format");
  Reshape(width_, height_, format);
}

void TBitmap::SetPalette(const std::vector<PALETTEENTRY>& entries) {
  if (palette_.empty()) return;
  // The table keeps the size its format gave it: a shorter list replaces only the first entries,
  // and surplus ones are dropped.
  std::copy_n(entries.begin(), std::min(entries.size(), palette_.size()), palette_.begin());
}

void* TBitmap::ScanLine(int row) {
  // Empty also catches a width of 0 with rows still counted, when there is no block to point into.
  if (row < 0 || row >= height_ || Empty()) throw Exception("Scan line index out of range");
  return bits_.get() + static_cast<std::size_t>(height_ - 1 - row) * static_cast<std::size_t>(rowBytes_);
}

TCanvas* TBitmap::Canvas() {
  // The canvas refers to the bitmap, not to its block, so the same canvas serves after every
  // Reshape.
  if (!canvas_) canvas_ = std::make_unique<TBitmapCanvas>(*this);
  return canvas_.get();
}

void TBitmap::SetModified(bool value) {
  modified_ = value;
  // Fires on each call with true, even when the mark was already set.
  if (value && OnChange) OnChange(this);
}

// Builds the new pixel block first, so that a failure leaves the bitmap untouched.
void TBitmap::Reshape(int width, int height, TPixelFormat format) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::int64_t rowBytes = RowBytesOf(width, format);
  // Dividing the limit, rather than multiplying first, keeps the 64-bit product below from
  // overflowing; the height test guards the division.
  if (height > 0 && rowBytes > kMaxDibBytes / height) throw EOutOfMemory();
  const auto size = static_cast<std::size_t>(rowBytes * height);
  Bits_t bits(size ? static_cast<std::uint8_t*>(std::calloc(size, 1)) : nullptr);
  if (size && !bits) throw EOutOfMemory();

  std::vector<PALETTEENTRY> palette = format == pixelFormat_ ? palette_ : DefaultPalette(format);
  int keepRows = std::min(height, height_);
  if (keepRows > 0 && width > 0 && width_ > 0) {
    // This is a view of the old block under the old palette, so both members must stay in place
    // until the rows are copied.
    QImage old = ImageOverBitmap(*this);
    if (format != pixelFormat_) {
      old = palette.empty() ? old.convertToFormat(QtFormatOf(format))
                            : old.convertToFormat(QtFormatOf(format), ColorTable(palette));
      RequireImage(old);
    }
    // Only the bytes of kept pixels move; the bits of a partly kept last byte that lie
    // beyond the kept width are cleared, so that every new pixel is 0.
    std::int64_t keepBits = static_cast<std::int64_t>(std::min(width, width_)) * BitmapBitsPerPixel(format);
    auto keepBytes = static_cast<std::size_t>((keepBits + 7) / 8);
    // Pixels fill a byte from its top bit down. Keeping 10 pixels at 1 bit takes 2 bytes, and
    // 0xFF00 shifted by 2 leaves 0xC0, the top two bits; a full last byte shifts by 8 and keeps
    // 0xFF.
    auto lastByteMask = static_cast<std::uint8_t>(0xFF00u >> (keepBits % 8 == 0 ? 8 : keepBits % 8));
    for (int r = 0; r < keepRows; ++r) {
      // Top rows are kept: row r of both lies r rows below the top.
      const uchar* from = old.constScanLine(height_ - 1 - r);
      std::uint8_t* to = bits.get() + static_cast<std::size_t>(height - 1 - r) * static_cast<std::size_t>(rowBytes);
      std::memcpy(to, from, keepBytes);
      to[keepBytes - 1] &= lastByteMask;
    }
  }
  // Members change only from here on, where nothing can throw any more; an earlier swap would free
  // the rows still being read.
  bits_ = std::move(bits);
  width_ = width;
  height_ = height;
  pixelFormat_ = format;
  rowBytes_ = static_cast<int>(rowBytes);
  palette_ = std::move(palette);
}
