#include "imaging/processing/filters/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/processing/filters/RowUnits.h"

namespace {

// Folded into every sum, so that the shift by 16 rounds.
constexpr std::uint32_t kRoundingHalf = 32768;
// Samples per accumulator run: the accumulators stay in the first-level cache.
constexpr std::int32_t kLineChunk = 1024;
// Columns gathered at a time by the vertical pass.
constexpr std::int32_t kColumnBand = 64;

// Out[j] = (32768 + sum over k = -n .. n of w[k] x Centre[j + k x Stride]) >> 16 for
// j < Length. The kernel is symmetric, so each weight multiplies a pair of samples.
// Wider vector units take eight accumulators at a time where the processor has them.
[[gnu::target_clones("avx2", "default")]] void ConvolveLine(const std::uint8_t* Centre, std::ptrdiff_t Stride, std::int32_t Length, const TGaussKernel& Kernel,
                  std::uint8_t* Out) {
  std::uint32_t acc[kLineChunk];
  const auto w0 = static_cast<std::uint32_t>(Kernel.At(0));
  for (std::int32_t start = 0; start < Length; start += kLineChunk) {
    const std::int32_t len = std::min(kLineChunk, Length - start);
    const std::uint8_t* p = Centre + start;
    for (std::int32_t j = 0; j < len; ++j) acc[j] = kRoundingHalf + w0 * p[j];
    for (std::int32_t k = 1; k <= Kernel.HalfWidth; ++k) {
      const auto wk = static_cast<std::uint32_t>(Kernel.At(k));
      const std::uint8_t* after = p + k * Stride;
      const std::uint8_t* before = p - k * Stride;
      for (std::int32_t j = 0; j < len; ++j) acc[j] += wk * (static_cast<std::uint32_t>(after[j]) + before[j]);
    }
    for (std::int32_t j = 0; j < len; ++j) Out[start + j] = static_cast<std::uint8_t>(acc[j] >> 16);
  }
}

// The inclusive rectangle of a raster with Channels bytes per pixel.
struct TBlurArea {
  TRKBitmap* Bitmap;
  std::int32_t x1, y1, x2, y2, Channels;
  std::int32_t Columns() const { return x2 - x1 + 1; }
  std::int32_t Rows() const { return y2 - y1 + 1; }
};

using TUnitDone = std::function<void(std::int32_t Unit)>;

void RunUnits(const TBlurArea& Area, std::int32_t Count, const std::function<void(std::int32_t, std::int32_t)>& Work,
              const TUnitDone& UnitDone) {
  RunRowUnits(Count, RowsReachableConcurrently(Area.Bitmap), Work, UnitDone);
}

void HorizontalPass(const TBlurArea& Area, const TGaussKernel& Kernel, const TUnitDone& RowDone) {
  const std::int32_t n = Kernel.HalfWidth, c = Area.Channels, len = Area.Columns() * c;
  RunUnits(Area, Area.Rows(), [&](std::int32_t first, std::int32_t last) {
    // The line with n copies of its first pixel before it and of its last pixel after.
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(len + 2 * n * c));
    for (std::int32_t i = first; i < last; ++i) {
      std::uint8_t* row = Area.Bitmap->GetScanLine(Area.y1 + i) + static_cast<std::ptrdiff_t>(Area.x1) * c;
      std::uint8_t* line = padded.data() + static_cast<std::ptrdiff_t>(n) * c;
      std::memcpy(line, row, static_cast<std::size_t>(len));
      for (std::int32_t k = 1; k <= n; ++k) {
        std::memcpy(line - k * c, line, static_cast<std::size_t>(c));
        std::memcpy(line + len - c + k * c, line + len - c, static_cast<std::size_t>(c));
      }
      ConvolveLine(line, c, len, Kernel, row);
    }
  }, RowDone);
}

void VerticalPass(const TBlurArea& Area, const TGaussKernel& Kernel, const TUnitDone& ColumnDone) {
  const std::int32_t n = Kernel.HalfWidth, c = Area.Channels, rows = Area.Rows();
  RunUnits(Area, Area.Columns(), [&](std::int32_t first, std::int32_t last) {
    // A band of columns gathered row by row, with n copies of its first and last rows
    // before and after, so that the columns convolve side by side.
    std::vector<std::uint8_t> band;
    for (std::int32_t column = first; column < last; column += kColumnBand) {
      const std::int32_t bytes = std::min(kColumnBand, last - column) * c;
      const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(Area.x1 + column) * c;
      band.resize(static_cast<std::size_t>(rows + 2 * n) * static_cast<std::size_t>(bytes));
      auto bandRow = [&](std::int32_t r) { return band.data() + static_cast<std::ptrdiff_t>(r + n) * bytes; };
      for (std::int32_t r = 0; r < rows; ++r)
        std::memcpy(bandRow(r), Area.Bitmap->GetScanLine(Area.y1 + r) + offset, static_cast<std::size_t>(bytes));
      for (std::int32_t k = 1; k <= n; ++k) {
        std::memcpy(bandRow(-k), bandRow(0), static_cast<std::size_t>(bytes));
        std::memcpy(bandRow(rows - 1 + k), bandRow(rows - 1), static_cast<std::size_t>(bytes));
      }
      for (std::int32_t r = 0; r < rows; ++r)
        ConvolveLine(bandRow(r), bytes, bytes, Kernel, Area.Bitmap->GetScanLine(Area.y1 + r) + offset);
    }
  }, ColumnDone);
}

}  // namespace

TGaussKernel BuildGaussKernel(double Radius) {
  std::array<double, 2 * kGaussMaxTaps + 1> g{};
  double sum = 0;
  for (std::int32_t k = -kGaussMaxTaps; k <= kGaussMaxTaps; ++k) {
    const double t = k / Radius;
    g[static_cast<std::size_t>(k + kGaussMaxTaps)] = std::exp(-t * t / 2);
    sum += g[static_cast<std::size_t>(k + kGaussMaxTaps)];
  }
  TGaussKernel kernel;
  for (std::size_t i = 0; i < g.size(); ++i)
    kernel.Weights[i] = static_cast<std::int32_t>(std::nearbyint(g[i] * 65536 / sum));
  std::int32_t n = kGaussMaxTaps;
  while (n > 1 && kernel.At(n) == 0 && kernel.At(-n) == 0) --n;
  kernel.HalfWidth = n;
  return kernel;
}

void _RKGBlur(TRKBitmap* Bitmap, double Radius, const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap || !(Radius > 0) || Bitmap->Width <= 0 || Bitmap->Height <= 0) return;
  std::int32_t channels = 0;
  if (Bitmap->PixelFormat == rk24RGB)
    channels = 3;
  else if (Bitmap->PixelFormat == rk8g)
    channels = 1;
  else
    return;
  const double factor = 100.0 / (static_cast<double>(Bitmap->Height) + Bitmap->Width);
  const TGaussKernel kernel = BuildGaussKernel(Radius);
  const TBlurArea area{Bitmap, 0, 0, Bitmap->Width - 1, Bitmap->Height - 1, channels};
  TUnitDone rowDone, columnDone;
  if (OnProgress) {
    rowDone = [&](std::int32_t y) { OnProgress(Sender, static_cast<std::int32_t>(y * factor)); };
    columnDone = [&](std::int32_t x) {
      OnProgress(Sender, static_cast<std::int32_t>((static_cast<double>(Bitmap->Height) + x) * factor));
    };
  }
  HorizontalPass(area, kernel, rowDone);
  VerticalPass(area, kernel, columnDone);
}

void _RKGBlurRect8(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   double Radius) {
  if (!Bitmap || !(Radius > 0) || Bitmap->PixelFormat != rk8g) return;
  const TBlurArea area{Bitmap, std::max(x1, 0), std::max(y1, 0), std::min(x2, Bitmap->Width - 1),
                       std::min(y2, Bitmap->Height - 1), 1};
  if (area.x2 < area.x1 || area.y2 < area.y1) return;
  const TGaussKernel kernel = BuildGaussKernel(Radius);
  HorizontalPass(area, kernel, {});
  VerticalPass(area, kernel, {});
}
