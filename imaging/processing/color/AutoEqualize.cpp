/*
 * Evens out the tones of a 24-bit raster while smoothing where the surroundings permit. The grey
 * counts of the whole raster become one output range per grey level, so a small rectangle is still
 * treated by the tones of the full image. Each row task then holds three source rows, averages the
 * 3 x 3 neighbourhood of every pixel and lets the pixel's range decide between that average and a
 * tone curve. Results are copied back only after the row loop.
 */
#include "imaging/processing/color/AutoEqualize.h"

#include <algorithm>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/analysis/Statistics.h"
#include "imaging/processing/color/ColorRows.h"

namespace {

// The three source rows around a row, cut at the raster's edges. File storage maps a view
// per held row, so that all three stay valid together; the views are let go at the end.
class NeighbourRows {
 public:
  // On the first and last raster rows two entries name the same row. It is then fetched twice and,
  // when not shared, freed twice, so the calls stay paired.
  NeighbourRows(TRKBitmap& Bitmap, std::int32_t y, bool Shared) : bitmap_(Bitmap), shared_(Shared) {
    rows_[0] = std::max(y - 1, 0);
    rows_[1] = y;
    rows_[2] = std::min(y + 1, Bitmap.Height - 1);
    for (std::size_t i = 0; i < 3; ++i)
      data_[i] = reinterpret_cast<const TRGB*>(Shared ? Bitmap.GetScanLine(rows_[i]) : Bitmap.GetRow(rows_[i]));
  }
  ~NeighbourRows() {
    if (shared_) return;
    for (const std::int32_t row : rows_) bitmap_.FreeRow(row);
  }
  // A copy would free the same rows a second time in its destructor.
  NeighbourRows(const NeighbourRows&) = delete;
  NeighbourRows& operator=(const NeighbourRows&) = delete;

  bool Valid() const { return data_[0] && data_[1] && data_[2]; }
  const TRGB* operator[](std::size_t i) const { return data_[i]; }

 private:
  TRKBitmap& bitmap_;
  bool shared_;
  std::array<std::int32_t, 3> rows_{};
  std::array<const TRGB*, 3> data_{};
};

// Coordinates beyond an edge repeat the edge pixel, so there are always nine samples and the
// divisor stays 9. In a raster corner the corner pixel itself counts four times.
TRGB NeighbourhoodMean(const NeighbourRows& Rows, std::int32_t x, std::int32_t Width) {
  const std::int32_t xs[3] = {std::max(x - 1, 0), x, std::min(x + 1, Width - 1)};
  std::int32_t r = 0, g = 0, b = 0;
  for (std::size_t i = 0; i < 3; ++i)
    for (const std::int32_t xx : xs) {
      const TRGB p = Rows[i][xx];
      r += p.r;
      g += p.g;
      b += p.b;
    }
  return CreateRGB(static_cast<std::uint8_t>(r / 9), static_cast<std::uint8_t>(g / 9),
                   static_cast<std::uint8_t>(b / 9));
}

// The ranges are indexed by each channel's own value, as the tone curve is.
TRGB ThroughTable(TRGB p, const std::array<std::uint8_t, 256>& Table) {
  return CreateRGB(Table[p.r], Table[p.g], Table[p.b]);
}

// The pixel's grey picks the range, and the grey of the mean is tested against it. For a range of
// 100 to 120, a mean of 110 replaces the pixel outright, 130 sends each channel through Hi and 90
// through Lo. A range of one value leaves no room for the mean, so the curve decides.
TRGB EqualizedPixel(TRGB p, TRGB Mean, const TLevelRanges& Ranges) {
  const auto g = static_cast<std::size_t>(_RGBToGray(p));
  const std::int32_t e = _RGBToGray(Mean);
  if (Ranges.Lo[g] == Ranges.Hi[g]) return ThroughTable(p, Ranges.Lo);
  if (e > Ranges.Hi[g]) return ThroughTable(p, Ranges.Hi);
  if (e < Ranges.Lo[g]) return ThroughTable(p, Ranges.Lo);
  return Mean;
}

}  // namespace

TLevelRanges EqualizeLevelRanges(const std::array<std::uint32_t, 256>& GreyCounts, double PixelCount) {
  TLevelRanges ranges{};
  // PixelCount should be the sum of GreyCounts: 640 x 480 pixels give each output level a share of
  // 1200.
  const double quota = PixelCount / 256;
  std::int32_t level = 0;
  double acc = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    ranges.Lo[i] = static_cast<std::uint8_t>(blimit(level));
    acc += GreyCounts[i];
    // A quota of 0 (no pixels) would never be used up.
    while (quota > 0 && acc > quota) {
      // The remainder carries over to the next grey level. With a quota of 1, a first count of 3
      // gives the range 0 to 2 and leaves 1; a following count of 1 then gives 2 to 3.
      acc -= quota;
      ++level;
    }
    ranges.Hi[i] = static_cast<std::uint8_t>(blimit(level));
  }
  return ranges;
}

void _HistAutoEqualize(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB) return;
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (r.Empty()) return;
  std::vector<THistogramItem> hist(kHistogramLevels);
  _GetHistogram(Bitmap, hist.data(), 0, 0, Bitmap->Width, Bitmap->Height);
  std::array<std::uint32_t, 256> grey{};
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = hist[i].Gray;
  const TLevelRanges ranges =
      EqualizeLevelRanges(grey, static_cast<double>(Bitmap->Width) * static_cast<double>(Bitmap->Height));

  // Every result reads unchanged neighbours, so the results wait in a raster of their own.
  TRKBitmap result;
  result.Allocate(r.x2 - r.x1, r.y2 - r.y1, rk24RGB);
  const bool shared = RowsReachableConcurrently(Bitmap) && RowsReachableConcurrently(&result);
  RunRectRows(r, shared, RectRowReport(OnProgress, Sender, r), [&](std::int32_t y) {
    const NeighbourRows rows(*Bitmap, y, shared);
    auto* out = reinterpret_cast<TRGB*>(result.GetScanLine(y - r.y1));
    if (!rows.Valid() || !out) return;
    for (std::int32_t x = r.x1; x < r.x2; ++x)
      out[x - r.x1] = EqualizedPixel(rows[1][x], NeighbourhoodMean(rows, x, Bitmap->Width), ranges);
  });
  result.CopyRectTo(Bitmap, 0, 0, r.x1, r.y1, result.Width, result.Height);
}
