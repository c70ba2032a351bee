#include "imaging/processing/filters/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/processing/filters/RowUnits.h"
#include "imaging/processing/filters/SymmetricTaps.h"

namespace {

// Bytes of a row taken at a time by the vertical pass: its ring of rows stays in the
// second-level cache for every half-width.
constexpr std::int32_t kColumnBandBytes = 2048;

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

// A line of Pixels pixels with n copies of its first pixel before it and of its last pixel
// after, so that every tap reaches a sample.
class TPaddedLine {
 public:
  TPaddedLine(std::int32_t Pixels, std::int32_t Channels, const TGaussKernel& Kernel)
      : kernel_(Kernel), channels_(Channels), length_(Pixels * Channels),
        padded_(static_cast<std::size_t>(length_ + 2 * Kernel.HalfWidth * Channels)),
        taps_(static_cast<std::size_t>(2 * Kernel.HalfWidth + 1)) {
    const std::int32_t n = Kernel.HalfWidth;
    for (std::int32_t k = -n; k <= n; ++k) taps_[static_cast<std::size_t>(n + k)] = Samples() + k * Channels;
  }
  // Where the line's own samples go before each ConvolveInto.
  std::uint8_t* Samples() { return padded_.data() + static_cast<std::ptrdiff_t>(kernel_.HalfWidth) * channels_; }
  void ConvolveInto(std::uint8_t* Out) {
    std::uint8_t* line = Samples();
    const auto c = static_cast<std::size_t>(channels_);
    for (std::int32_t k = 1; k <= kernel_.HalfWidth; ++k) {
      std::memcpy(line - k * channels_, line, c);
      std::memcpy(line + length_ + (k - 1) * channels_, line + length_ - channels_, c);
    }
    ConvolveTaps(taps_.data(), kernel_, length_, Out);
  }

 private:
  const TGaussKernel& kernel_;
  std::int32_t channels_, length_;
  std::vector<std::uint8_t> padded_;
  std::vector<const std::uint8_t*> taps_;
};

void HorizontalPass(const TBlurArea& Area, const TGaussKernel& Kernel, const TUnitDone& RowDone) {
  const std::int32_t c = Area.Channels, len = Area.Columns() * c;
  RunUnits(Area, Area.Rows(), [&](std::int32_t first, std::int32_t last) {
    TPaddedLine line(Area.Columns(), c, Kernel);
    for (std::int32_t i = first; i < last; ++i) {
      std::uint8_t* row = Area.Bitmap->GetScanLine(Area.y1 + i) + static_cast<std::ptrdiff_t>(Area.x1) * c;
      std::memcpy(line.Samples(), row, static_cast<std::size_t>(len));
      line.ConvolveInto(row);
    }
  }, RowDone);
}

// Fewer columns than this are too narrow to sweep across in vectors, and each is gathered
// into a line of its own (as a column at a time is, when progress follows every column).
constexpr std::int32_t kRowWiseColumns = 16;

// Each column of First .. Last - 1 gathered, convolved as a line and scattered back.
void ColumnsAsLines(const TBlurArea& Area, const TGaussKernel& Kernel, std::int32_t First, std::int32_t Last) {
  const std::int32_t c = Area.Channels, rows = Area.Rows();
  TPaddedLine line(rows, c, Kernel);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(rows) * static_cast<std::size_t>(c));
  const auto pixel = static_cast<std::size_t>(c);
  for (std::int32_t column = First; column < Last; ++column) {
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(Area.x1 + column) * c;
    for (std::int32_t r = 0; r < rows; ++r)
      std::memcpy(line.Samples() + r * c, Area.Bitmap->GetScanLine(Area.y1 + r) + offset, pixel);
    line.ConvolveInto(out.data());
    for (std::int32_t r = 0; r < rows; ++r)
      std::memcpy(Area.Bitmap->GetScanLine(Area.y1 + r) + offset, out.data() + r * c, pixel);
  }
}

// Columns convolve side by side, a row at a time: each result row goes straight into the
// raster, and the source rows its sums reach wait in a ring of 2n + 1 copies, so that a
// row is copied once on its way in and never gathered or scattered.
void ColumnsRowWise(const TBlurArea& Area, const TGaussKernel& Kernel, std::int32_t First, std::int32_t Last) {
  const std::int32_t n = Kernel.HalfWidth, c = Area.Channels, rows = Area.Rows(), slots = 2 * n + 1;
  const std::int32_t bandColumns = std::max(kColumnBandBytes / c, 1);
  std::vector<std::uint8_t> ring;
  std::vector<const std::uint8_t*> taps(static_cast<std::size_t>(slots));
  for (std::int32_t column = First; column < Last; column += bandColumns) {
    const std::int32_t bytes = std::min(bandColumns, Last - column) * c;
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(Area.x1 + column) * c;
    ring.resize(static_cast<std::size_t>(slots) * static_cast<std::size_t>(bytes));
    auto slot = [&](std::int32_t r) { return ring.data() + static_cast<std::ptrdiff_t>(r % slots) * bytes; };
    auto load = [&](std::int32_t r) {
      std::memcpy(slot(r), Area.Bitmap->GetScanLine(Area.y1 + r) + offset, static_cast<std::size_t>(bytes));
    };
    for (std::int32_t r = 0; r < std::min(n, rows); ++r) load(r);
    for (std::int32_t y = 0; y < rows; ++y) {
      if (y + n < rows) load(y + n);
      for (std::int32_t k = -n; k <= n; ++k) taps[static_cast<std::size_t>(n + k)] = slot(std::clamp(y + k, 0, rows - 1));
      ConvolveTaps(taps.data(), Kernel, bytes, Area.Bitmap->GetScanLine(Area.y1 + y) + offset);
    }
  }
}

void VerticalPass(const TBlurArea& Area, const TGaussKernel& Kernel, const TUnitDone& ColumnDone) {
  RunUnits(Area, Area.Columns(), [&](std::int32_t first, std::int32_t last) {
    if (last - first < kRowWiseColumns)
      ColumnsAsLines(Area, Kernel, first, last);
    else
      ColumnsRowWise(Area, Kernel, first, last);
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
