#include "imaging/processing/geometry/QualityRotate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/geometry/RowBands.h"

namespace {

// Background pixels on each side of the source while it is sampled.
constexpr std::int32_t kPad = 3;

// Converting to an integer cuts towards zero; every value here lies well inside the int32
// range (positions on the canvas, sums of a few weighted bytes).
std::int32_t Floor(double x) {
  const std::int32_t t = TruncD(x);
  return t - (x < t ? 1 : 0);
}

// The source's pixels, the background outside it.
template <std::int32_t C>
class PaddedSource {
 public:
  PaddedSource(TRKBitmap* Bitmap, const std::array<std::uint8_t, C>& Background)
      : bitmap_(Bitmap), background_(Background), concurrent_(RowsReachableConcurrently(Bitmap)) {
    if (concurrent_)
      for (std::int32_t y = 0; y < Bitmap->Height; ++y) rows_.push_back(Bitmap->GetScanLine(y));
  }
  bool Concurrent() const { return concurrent_; }
  // (x, y) in padded coordinates.
  const std::uint8_t* At(std::int32_t x, std::int32_t y) const {
    x -= kPad, y -= kPad;
    if (x < 0 || y < 0 || x >= bitmap_->Width || y >= bitmap_->Height) return background_.data();
    return (concurrent_ ? rows_[y] : bitmap_->GetScanLine(y)) + x * C;
  }
  // The pixels (x, y), (x + 1, y), (x, y + 1) and (x + 1, y + 1), in padded coordinates.
  void Square(std::int32_t x, std::int32_t y, const std::uint8_t* (&p)[4]) const {
    const std::int32_t ix = x - kPad, iy = y - kPad;
    if (concurrent_ && ix >= 0 && iy >= 0 && ix + 1 < bitmap_->Width && iy + 1 < bitmap_->Height) {
      p[0] = rows_[iy] + ix * C, p[1] = p[0] + C;
      p[2] = rows_[iy + 1] + ix * C, p[3] = p[2] + C;
      return;
    }
    p[0] = At(x, y), p[1] = At(x + 1, y), p[2] = At(x, y + 1), p[3] = At(x + 1, y + 1);
  }

 private:
  TRKBitmap* bitmap_;
  std::array<std::uint8_t, C> background_;
  bool concurrent_;
  std::vector<std::uint8_t*> rows_;
};

template <std::int32_t C>
void SampleBilinear(const PaddedSource<C>& Source, double sx, double sy, std::uint8_t* Out) {
  const std::int32_t x0 = Floor(sx), y0 = Floor(sy);
  const double fx = sx - x0, fy = sy - y0;
  const std::uint8_t* p[4];
  Source.Square(x0, y0, p);
  for (std::int32_t k = 0; k < C; ++k) {
    const double top = p[0][k] + (p[1][k] - p[0][k]) * fx;
    const double bottom = p[2][k] + (p[3][k] - p[2][k]) * fx;
    Out[k] = static_cast<std::uint8_t>(TruncD(top + (bottom - top) * fy));
  }
}

// The cubic convolution kernel with a = -1 at the four taps -1 .. 2 for the fraction t.
std::array<double, 4> CubicWeights(double t) {
  return {-t * (1 - t) * (1 - t), 1 - 2 * t * t + t * t * t, t * (1 + t - t * t), t * t * (t - 1)};
}

template <std::int32_t C>
void SampleBicubic(const PaddedSource<C>& Source, double sx, double sy, std::uint8_t* Out) {
  const std::int32_t x0 = TruncD(sx), y0 = TruncD(sy);
  const std::array<double, 4> wx = CubicWeights(sx - x0), wy = CubicWeights(sy - y0);
  std::array<double, C> sum{};
  for (std::int32_t j = 0; j < 4; ++j) {
    std::array<double, C> row{};
    for (std::int32_t i = 0; i < 4; ++i) {
      const std::uint8_t* p = Source.At(x0 - 1 + i, y0 - 1 + j);
      for (std::int32_t k = 0; k < C; ++k) row[k] += wx[i] * p[k];
    }
    for (std::int32_t k = 0; k < C; ++k) sum[k] += wy[j] * row[k];
  }
  // The kernel's negative lobes can take a sum below 0 beside a sharp edge: that is black,
  // not the colour of the sum's magnitude.
  for (std::int32_t k = 0; k < C; ++k) Out[k] = static_cast<std::uint8_t>(blimit(TruncD(sum[k])));
}

template <std::int32_t C>
void QualityRotate(TRKBitmap* Bitmap, double Angle, const std::array<std::uint8_t, C>& Background,
                   TRKAntialiasMode Mode, const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (Mode == rkrFast || Bitmap->Width <= 0 || Bitmap->Height <= 0 || !std::isfinite(Angle)) return;
  const std::int32_t wp = Bitmap->Width + 2 * kPad, hp = Bitmap->Height + 2 * kPad;
  const double th = Angle * std::numbers::pi / 180;
  const double sn = std::sin(th), cs = std::cos(th);
  const std::int32_t wn = RoundD(std::fabs(sn) * (hp - 1) + std::fabs(cs) * (wp - 1));
  const std::int32_t hn = RoundD(std::fabs(cs) * (hp - 1) + std::fabs(sn) * (wp - 1));
  const double cx = (wp - 1) / 2.0, cy = (hp - 1) / 2.0, ncx = (wn - 1) / 2.0, ncy = (hn - 1) / 2.0;
  // A tiny image turned a little would lose its last pixel when the padding is cut away.
  const std::int32_t width = std::max(1, wn - 2 * kPad), height = std::max(1, hn - 2 * kPad);

  const PaddedSource<C> source(Bitmap, Background);
  TRKBitmap result;
  result.Allocate(width, height, Bitmap->PixelFormat);
  for (std::int32_t i = 0; i < Bitmap->GetPaletteLength(); ++i) result.SetPalette(i, Bitmap->GetPalette(i));

  std::int32_t reported = 0;
  const auto reportUpTo = [&](std::int32_t rows) {
    if (!OnProgress) return;
    for (; reported < rows; ++reported) OnProgress(Sender, TruncD(reported * 100.0 / hn));
  };
  reportUpTo(std::min(kPad, hn));
  std::function<void(std::int32_t)> rowsDone;
  if (OnProgress) rowsDone = [&](std::int32_t done) { reportUpTo(std::min(kPad + done, hn)); };
  RunRowBands(
      height, source.Concurrent() && RowsReachableConcurrently(&result),
      [&](std::int32_t r0, std::int32_t r1) {
        for (std::int32_t r = r0; r < r1; ++r) {
          std::uint8_t* out = result.GetScanLine(r);
          const double dy = r + kPad - ncy;
          for (std::int32_t i = 0; i < width; ++i) {
            const double dx = i + kPad - ncx;
            const double sx = cx + dx * cs - dy * sn, sy = cy + dx * sn + dy * cs;
            if (Mode == rkrBicubic)
              SampleBicubic<C>(source, sx, sy, out + i * C);
            else
              SampleBilinear<C>(source, sx, sy, out + i * C);
          }
        }
      },
      rowsDone);
  reportUpTo(hn);
  Bitmap->AssignImage(&result);
}

}  // namespace

void _RKQRotate(TRKBitmap* Bitmap, double Angle, TColor Background, TRKAntialiasMode Mode,
                const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (Bitmap->PixelFormat != rk24RGB) return;
  const TRGB bg = TColor2TRGB(Background);
  QualityRotate<3>(Bitmap, Angle, {bg.b, bg.g, bg.r}, Mode, OnProgress, Sender);
}

void _RKQRotate8(TRKBitmap* Bitmap, double Angle, std::int32_t Background, TRKAntialiasMode Mode) {
  if (Bitmap->PixelFormat != rk8g && Bitmap->PixelFormat != rk8p) return;
  QualityRotate<1>(Bitmap, Angle, {static_cast<std::uint8_t>(Background)}, Mode, {}, nullptr);
}
