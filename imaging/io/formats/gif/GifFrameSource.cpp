/*
 * Reduces a raster to a palette and one palette index per pixel. The constructor does all the
 * work: depth 1 takes the raster's bits against two colours where it can, and everything else goes
 * through 24-bit colour and a quantiser. Afterwards the object only answers questions, and IndexOf
 * tells the two kinds of frame apart by whether quantizer_ exists.
 */
#include "imaging/io/formats/gif/GifFrameSource.h"

#include "imaging/io/formats/FilterRasters.h"
#include "imaging/model/color/BWConversion.h"
#include "imaging/model/color/ColorMeasures.h"

TGifFrameSource::TGifFrameSource(TRKBitmap& Bitmap, std::int32_t Depth, TGifOneBitFallback Fallback)
    : depth_(GifDepthOf(Depth)), width_(Bitmap.Width), height_(Bitmap.Height) {
  indexes_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  std::unique_ptr<TRKBitmap> copy;
  if (depth_ == 1) {
    palette_ = {TRGB{0, 0, 0}, TRGB{255, 255, 255}};
    if (Bitmap.PixelFormat == rk1g) {
      IndexBits(Bitmap);
      return;
    }
    // Two colours keep their own colours in the palette.
    copy = _ConvertTo1bitEx(Bitmap, palette_[0], palette_[1]);
    if (!copy && Fallback == TGifOneBitFallback::Threshold) {
      palette_ = {TRGB{0, 0, 0}, TRGB{255, 255, 255}};
      copy = ConvertedCopy(Bitmap, rk1g);
    }
    if (copy) {
      IndexBits(*copy);
      return;
    }
    // From here the frame has 256 colours, so callers must ask Depth() instead of relying on the
    // depth they passed.
    depth_ = 8;
  }
  if (Bitmap.PixelFormat == rk24RGB) {
    IndexColours(Bitmap);
    return;
  }
  copy = ConvertedCopy(Bitmap, rk24RGB);
  IndexColours(*copy);
}

void TGifFrameSource::IndexBits(TRKBitmap& bits) {
  for (std::int32_t y = 0; y < height_; ++y) {
    const std::uint8_t* row = bits.GetScanLine(y);
    std::uint8_t* out = indexes_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
    for (std::int32_t x = 0; x < width_; ++x) out[x] = row[x / 8] >> (7 - x % 8) & 1;
  }
}

void TGifFrameSource::IndexColours(TRKBitmap& colours) {
  // The quantiser is handed a span over palette_, so the palette needs its full size first; depth
  // 4 gives 16 entries.
  palette_.assign(std::size_t{1} << depth_, TRGB{0, 0, 0});
  quantizer_ = std::make_unique<TRKQuantizer>(colours, std::span<TRGB>(palette_), static_cast<std::int32_t>(palette_.size()));
  QuantizeRowBands(colours, colours, height_, [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t y = first; y < last; ++y) {
      const auto* row = reinterpret_cast<const TRGB*>(colours.GetScanLine(y));
      std::uint8_t* out = indexes_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
      for (std::int32_t x = 0; x < width_; ++x) out[x] = IndexOf(row[x]);
    }
  });
}

std::uint8_t TGifFrameSource::IndexOf(TRGB Colour) const {
  // A negative index, from the quantiser or for want of one, leads to the nearest palette entry.
  const std::int32_t index = quantizer_ ? quantizer_->GetRGBIndex(Colour) : -1;
  return static_cast<std::uint8_t>(
      index >= 0 ? index : _GetSimilColor(palette_.data(), static_cast<std::int32_t>(palette_.size()), Colour));
}

std::vector<std::uint8_t> TGifFrameSource::TableBytes() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(palette_.size() * 3);
  for (const TRGB c : palette_) bytes.insert(bytes.end(), {c.r, c.g, c.b});
  return bytes;
}
