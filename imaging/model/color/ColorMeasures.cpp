/*
 * Measures colours by walking a raster row by row, or a palette entry by entry. The histogram and
 * the grey test run on the calling thread and pass over rows they cannot read. The mean may share
 * its rows among threads, and a single unreadable row makes it fall back to its preset result.
 */
#include "imaging/model/color/ColorMeasures.h"

#include <atomic>
#include <cstdlib>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/color/RowChannelSums.h"
#include "imaging/model/color/RowColors.h"
#include "imaging/model/raster/ConcurrentRows.h"
#include "platform/rtl/threads/ParallelRows.h"

namespace {

constexpr std::int32_t kUnknownMean = 128;
constexpr std::int32_t kNoSimilarDistance = 1000;

}  // namespace

void GrayHistogram(TRKBitmap& Bitmap, TGrayHistogram& Histogram) {
  Histogram.fill(0);
  if (Bitmap.PixelFormat == rknull || Bitmap.Width <= 0) return;
  TRowColors colors(Bitmap);
  for (std::int32_t y = 0; y < Bitmap.Height; ++y) {
    const std::uint8_t* row = Bitmap.GetScanLine(y);
    if (row == nullptr) continue;
    if (Bitmap.PixelFormat == rk1g) {
      // A one-bit row is counted as a whole: the set bits go to level 1 and the rest of the width
      // to level 0.
      const std::int64_t white = SetBitsOfRow(row, Bitmap.Width);
      Histogram[1] += white;
      Histogram[0] += Bitmap.Width - white;
      continue;
    }
    for (std::int32_t x = 0; x < Bitmap.Width; ++x) ++Histogram[_RGBToGray(colors.At(row, x))];
  }
}

void _GetMediaContrastRGB(TRKBitmap& Bitmap, std::int32_t& R, std::int32_t& G, std::int32_t& B) {
  // Set first, so that both early returns below leave the neutral value in place.
  R = G = B = kUnknownMean;
  if (Bitmap.Width <= 0 || Bitmap.Height <= 0) return;
  const TRowChannelSums sums(Bitmap);
  // Each row's means are whole numbers and their totals integer sums, so the result is the
  // same however the rows are shared among threads.
  std::atomic<std::int64_t> totalR = 0;
  std::atomic<std::int64_t> totalG = 0;
  std::atomic<std::int64_t> totalB = 0;
  std::atomic<bool> unreadable = false;
  const auto addRowMeans = [&](std::int32_t first, std::int32_t last) {
    // Each call sums into its own band and touches the shared totals once at its end, which keeps
    // threads from contending on every row.
    TChannelSums band;
    for (std::int32_t y = first; y < last; ++y) {
      const std::uint8_t* row = Bitmap.GetScanLine(y);
      if (row == nullptr) {
        unreadable = true;
        return;
      }
      const TChannelSums s = sums.Of(row);
      // Truncates per row: a sum of 10 over a width of 3 adds 3. Dividing only the grand total
      // would give other results.
      band.r += s.r / Bitmap.Width;
      band.g += s.g / Bitmap.Width;
      band.b += s.b / Bitmap.Width;
    }
    totalR += band.r;
    totalG += band.g;
    totalB += band.b;
  };
  if (RowsReachableConcurrently(&Bitmap))
    ParallelRows(Bitmap.Height, addRowMeans);
  else
    addRowMeans(0, Bitmap.Height);
  // The totals may lack whole bands here, so they are dropped.
  if (unreadable) return;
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
    // Strictly less, so the first of equally near entries wins. The largest possible distance is 3
    // * 255 = 765, so with at least one entry the start value of 1000 is always beaten.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}
