#include "imaging/model/color/ColorMeasures.h"

#include <bit>
#include <cstdlib>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/color/RowColors.h"

namespace {

constexpr std::int32_t kUnknownMean = 128;
constexpr std::int32_t kNoSimilarDistance = 1000;

// The set pixels among the first `width` of a 1-bit row, counted a byte at a time so that
// rasters of billions of pixels are counted quickly; the padding bits are not counted.
std::int64_t SetBitsOfRow(const std::uint8_t* row, std::int32_t width) {
  std::int64_t count = 0;
  const std::int32_t whole = width / 8;
  for (std::int32_t i = 0; i < whole; ++i) count += std::popcount(row[i]);
  if (width % 8 != 0) count += std::popcount(static_cast<std::uint8_t>(row[whole] & (0xFF00 >> (width % 8))));
  return count;
}

}  // namespace

void GrayHistogram(TRKBitmap& Bitmap, TGrayHistogram& Histogram) {
  Histogram.fill(0);
  if (Bitmap.PixelFormat == rknull || Bitmap.Width <= 0) return;
  TRowColors colors(Bitmap);
  for (std::int32_t y = 0; y < Bitmap.Height; ++y) {
    const std::uint8_t* row = Bitmap.GetScanLine(y);
    if (row == nullptr) continue;
    if (Bitmap.PixelFormat == rk1g) {
      const std::int64_t white = SetBitsOfRow(row, Bitmap.Width);
      Histogram[1] += white;
      Histogram[0] += Bitmap.Width - white;
      continue;
    }
    for (std::int32_t x = 0; x < Bitmap.Width; ++x) ++Histogram[_RGBToGray(colors.At(row, x))];
  }
}

void _GetMediaContrastRGB(TRKBitmap& Bitmap, std::int32_t& R, std::int32_t& G, std::int32_t& B) {
  R = G = B = kUnknownMean;
  if (Bitmap.Width <= 0 || Bitmap.Height <= 0) return;
  TRowColors colors(Bitmap);
  std::int64_t totalR = 0;
  std::int64_t totalG = 0;
  std::int64_t totalB = 0;
  for (std::int32_t y = 0; y < Bitmap.Height; ++y) {
    const std::uint8_t* row = Bitmap.GetScanLine(y);
    if (row == nullptr) return;
    std::int64_t sumR = 0;
    std::int64_t sumG = 0;
    std::int64_t sumB = 0;
    for (std::int32_t x = 0; x < Bitmap.Width; ++x) {
      TRGB c = colors.At(row, x);
      sumR += c.r;
      sumG += c.g;
      sumB += c.b;
    }
    totalR += sumR / Bitmap.Width;
    totalG += sumG / Bitmap.Width;
    totalB += sumB / Bitmap.Width;
  }
  R = static_cast<std::int32_t>(totalR / Bitmap.Height);
  G = static_cast<std::int32_t>(totalG / Bitmap.Height);
  B = static_cast<std::int32_t>(totalB / Bitmap.Height);
}

bool _IsGrayScaleBitmap(TRKBitmap& Bitmap) {
  if (Bitmap.PixelFormat != rk24RGB) return false;
  for (std::int32_t y = 0; y < Bitmap.Height; ++y) {
    const auto* row = reinterpret_cast<const TRGB*>(Bitmap.GetScanLine(y));
    if (row == nullptr) continue;
    for (std::int32_t x = 0; x < Bitmap.Width; ++x)
      if (row[x].r != row[x].g || row[x].g != row[x].b) return false;
  }
  return true;
}

std::int32_t _GetSimilColor(const TRGB* Palette, std::int32_t Count, TRGB Color) {
  std::int32_t best = 0;
  std::int32_t bestDistance = kNoSimilarDistance;
  for (std::int32_t i = 0; i < Count; ++i) {
    std::int32_t d = std::abs(Palette[i].r - Color.r) + std::abs(Palette[i].g - Color.g) +
                     std::abs(Palette[i].b - Color.b);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}
