/*
 * Turns rasters into 1-bit images by ordered dither, by a threshold, or by mapping exactly two
 * colours to the two bit values. The in-place conversions fill a second raster through
 * ReplaceByOneBit while still reading the first. _ConvertToBWThresholdEx does the thresholding for
 * both its own callers and _ConvertToBWThreshold, and works out a threshold from the image when
 * given one of the negative constants.
 */
#include "imaging/model/color/BWConversion.h"

#include <array>
#include <cmath>
#include <cstring>

#include "imaging/model/color/ColorMeasures.h"
#include "imaging/model/containers/Hash1.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/color/RowColors.h"

namespace {

// Pixels with all three channels above this are white whatever the matrix says.
constexpr std::uint8_t kNearWhite = 250;
// One above the matrix's highest entry, 63, so the comparison holds in every cell. Without it a
// grey of 255 would give 255 / 4 = 63 and fail against that entry.
constexpr std::int32_t kWhiteLevel = 64;
constexpr std::int32_t kBWColorHashBits = 13;

std::int32_t MeanGreyThreshold(TRKBitmap& source) {
  std::int32_t r = 0;
  std::int32_t g = 0;
  std::int32_t b = 0;
  _GetMediaContrastRGB(source, r, g, b);
  // The weights add up to 100, which keeps the result on the channels' scale: 100, 150, 50 give
  // 13150 / 100 = 131.
  return (21 * r + 71 * g + 8 * b) / 100;
}

// Kapur's maximum-entropy threshold; kThresholdMaxEntropy when no level scores above 0.
std::int32_t MaxEntropyThreshold(TRKBitmap& source) {
  TGrayHistogram h{};
  GrayHistogram(source, h);
  const double pixels = static_cast<double>(source.Width) * source.Height;
  std::array<double, 256> p{};
  double total = 0;
  for (int i = 0; i < 256; ++i) {
    p[i] = static_cast<double>(h[i]) / pixels;
    // Empty levels are skipped because log(0) is not finite; total ends as the entropy of the
    // whole histogram.
    if (p[i] != 0) total -= p[i] * std::log(p[i]);
  }
  double best = 0;
  std::int32_t threshold = kThresholdMaxEntropy;
  double pt = 0;
  double hb = 0;
  for (int t = 1; t < 256; ++t) {
    // At step t, pt is the share of pixels with greys 0 to t - 1 and hb their part of the entropy.
    // The split matches the later test, where a grey of t or more is white.
    pt += p[t - 1];
    if (p[t - 1] > 0) hb -= p[t - 1] * std::log(p[t - 1]);
    // With every pixel on one side of the split, the score would divide by zero or take the log of
    // 0.
    if (pt <= 0 || pt >= 1) continue;
    double score = std::log(pt - pt * pt) + hb / pt + (total - hb) / (1 - pt);
    if (score > best) {
      best = score;
      threshold = t;
    }
  }
  return threshold;
}

// Replaces the raster's image by a 1-bit one of the same size written by `write`.
template <typename Write>
void ReplaceByOneBit(TRKBitmap& bitmap, Write write) {
  TRKBitmap bw;
  bw.Allocate(bitmap.Width, bitmap.Height, rk1g);
  write(bw);
  // Reached only when write returns normally, so an exception in it leaves the original image in
  // place.
  bitmap.AssignImage(&bw);
}

}  // namespace

void _ConvertToBWOrdered(TRKBitmap& Bitmap, TProgressRec& Progress) {
  if (Bitmap.PixelFormat != rk24RGB) return;
  ReplaceByOneBit(Bitmap, [&](TRKBitmap& bw) {
    ProgressBegin(Progress, Bitmap.Height);
    for (std::int32_t y = 0; y < Bitmap.Height; ++y) {
      const auto* from = reinterpret_cast<const TRGB*>(Bitmap.GetScanLine(y));
      std::uint8_t* to = bw.GetScanLine(y);
      if (from == nullptr || to == nullptr) continue;
      for (std::int32_t x = 0; x < Bitmap.Width; ++x) {
        TRGB c = from[x];
        std::int32_t level = c.r > kNearWhite && c.g > kNearWhite && c.b > kNearWhite ? kWhiteLevel : _RGBToGray(c) / 4;
        // The comparison is strict. At x = 1, y = 0 the entry is 48: a grey of 200 gives 50 and
        // turns white, while 192 gives 48 and stays black.
        _SetPixelbw(to, static_cast<std::uint32_t>(x), level > BWORDERPATTERN[x % 8][y % 8]);
      }
      ProgressRowDone(Progress, y);
    }
  });
}

void _ConvertToBWThreshold(TRKBitmap& Bitmap, std::int32_t Threshold, TProgressRec& Progress) {
  if (Bitmap.PixelFormat != rk24RGB) return;
  ReplaceByOneBit(Bitmap, [&](TRKBitmap& bw) { _ConvertToBWThresholdEx(Bitmap, bw, Threshold, Progress); });
}

void _ConvertToBWThresholdEx(TRKBitmap& Source, TRKBitmap& Dest, std::int32_t Threshold, TProgressRec& Progress) {
  if (Dest.PixelFormat != rk1g || Dest.Width != Source.Width || Dest.Height != Source.Height)
    throw Exception("The black-and-white destination must be a 1-bit raster of the source's size");
  // Returns before the threshold is looked at, so a 1-bit source ignores it and reports no
  // progress.
  if (Source.PixelFormat == rk1g) {
    Dest.AssignImage(&Source);
    return;
  }
  if (Threshold == kThresholdFromMean)
    Threshold = MeanGreyThreshold(Source);
  else if (Threshold == kThresholdMaxEntropy)
    Threshold = MaxEntropyThreshold(Source);
  TRowColors colors(Source);
  ProgressBegin(Progress, Source.Height);
  for (std::int32_t y = 0; y < Source.Height; ++y) {
    const std::uint8_t* from = Source.GetScanLine(y);
    std::uint8_t* to = Dest.GetScanLine(y);
    if (from != nullptr && to != nullptr && Source.PixelFormat != rknull)
      for (std::int32_t x = 0; x < Source.Width; ++x)
        _SetPixelbw(to, static_cast<std::uint32_t>(x), _RGBToGray(colors.At(from, x)) >= Threshold);
    ProgressRowDone(Progress, y);
  }
}

std::unique_ptr<TRKBitmap> _ConvertTo1bitEx(TRKBitmap& Bitmap, TRGB& Color1, TRGB& Color2) {
  THash1 seen(kBWColorHashBits);
  auto bw = std::make_unique<TRKBitmap>();
  bw->Allocate(Bitmap.Width, Bitmap.Height, rk1g);
  TRowColors colors(Bitmap);
  // A third colour ends the scan after its row, as the result is then certain to be null.
  for (std::int32_t y = 0; y < Bitmap.Height && seen.KeyCount() <= 2; ++y) {
    const std::uint8_t* from = Bitmap.GetScanLine(y);
    std::uint8_t* to = bw->GetScanLine(y);
    if (from == nullptr || to == nullptr) continue;
    for (std::int32_t x = 0; x < Bitmap.Width; ++x) {
      TRGB c = colors.At(from, x);
      // The first colour found goes to Color1 and each later new one to Color2, so both may have
      // been changed even when null is returned. Color1 is set before the next line compares
      // against it, which gives the first pixel bit 0.
      if (seen.Insert(c.r * 65536 + c.g * 256 + c.b)) (seen.KeyCount() == 1 ? Color1 : Color2) = c;
      _SetPixelbw(to, static_cast<std::uint32_t>(x), !EqualRGB(c, Color1));
    }
  }
  // An image of a single colour is turned down as well.
  if (seen.KeyCount() != 2) return nullptr;
  auto roundedGrey = [](TRGB c) { return std::nearbyint((21.0 * c.r + 71.0 * c.g + 8.0 * c.b) / 100); };
  // The bits were given out in order of appearance. If white comes first, it has bit 0 and black
  // bit 1; black's grey 0 is below 255, so bits and colours are both exchanged. When the rounded
  // greys are equal, the order of appearance stands.
  if (roundedGrey(Color2) < roundedGrey(Color1)) {
    _Negative1BitEx(*bw);
    std::swap(Color1, Color2);
  }
  return bw;
}

// Flipping twice restores the raster. _ConvertTo1bitEx uses one flip to exchange its two colours
// without reading the image again.
void _Negative1BitEx(TRKBitmap& Bitmap) {
  if (Bitmap.PixelFormat != rk1g) return;
  for (std::int32_t y = 0; y < Bitmap.Height; ++y) {
    std::uint8_t* row = Bitmap.GetScanLine(y);
    if (row == nullptr) continue;
    for (std::int32_t i = 0; i < Bitmap.GetRowLen(); ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
  }
}
