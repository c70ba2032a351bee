/*
 * Collects votes from the black pixels of a 1-bit page in a table of angle rows by distance cells,
 * then reads the angle off the row that holds the fullest cell. AngleTables supplies sines and
 * cosines in fixed point, FixedToInt rounds their products, and _rkhough checks its input, votes
 * and searches in that order. The table belongs to a single call.
 */
#include "imaging/processing/edges/Hough.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"

namespace {

constexpr std::int32_t kHoughFractionBits = 17;
constexpr std::int64_t kHoughOne = std::int64_t{1} << kHoughFractionBits;
constexpr double kRadiansPerDegree = 0.0174532925194444;
constexpr std::int32_t kMaxStepsPerDegree = 10;

// A product in 17-bit fixed point back to an integer, halves away from zero. The products
// are 64-bit: a page wider than 16384 pixels overflows 32 bits.
std::int64_t FixedToInt(std::int64_t v) {
  // The magnitude is shifted, as shifting a negative value would round it down: -1.5 is -196608
  // here, and gives 262144 >> 17 = 2, so -2.
  const std::int64_t magnitude = (std::llabs(v) + kHoughOne / 2) >> kHoughFractionBits;
  return v < 0 ? -magnitude : magnitude;
}

struct AngleTables {
  std::vector<std::int64_t> sine, cosine;
  explicit AngleTables(std::int32_t stepsPerDegree) : sine(180 * kMaxStepsPerDegree), cosine(180 * kMaxStepsPerDegree) {
    // The angle grows by repeated addition, as the step's rounding then accumulates.
    const double step = kRadiansPerDegree / stepsPerDegree;
    double t = 0;
    for (std::size_t i = 0; i < sine.size(); ++i, t += step) {
      sine[i] = static_cast<std::int64_t>(std::sin(t) * kHoughOne);
      cosine[i] = static_cast<std::int64_t>(std::cos(t) * kHoughOne);
    }
  }
};

}  // namespace

double _rkhough(TRKBitmap* Bitmap, TProgressRec& Progress, std::int32_t AngleRange, double Precision) {
  if (!Bitmap || Bitmap->PixelFormat != rk1g || Bitmap->Width <= 0 || Bitmap->Height <= 0) return 0;
  if (!std::isfinite(Precision)) return 0;
  const double p = std::trunc(Precision * 10) / 10;
  if (p < 0.1 || p > 1 || AngleRange < 0 || AngleRange > 180) return 0;
  // Steps per degree, a whole number from 1 to 10: a Precision of 0.25 is cut to 0.2 and gives 5,
  // while 0.3 gives 3.
  const auto h = static_cast<std::int32_t>(std::nearbyint(1 / p));
  const std::int64_t w = Bitmap->Width, height = Bitmap->Height;
  // Half the diagonal bounds the distance from the centre; adding d makes it an index. A 300 x 400
  // page has d = 250 and 501 cells.
  const auto d = static_cast<std::int64_t>(std::sqrt(static_cast<double>(w * w + height * height)) / 2);
  const std::int64_t cells = 2 * d + 1;
  // Row 90 * h stands for a horizontal line. AngleRange 30 with h = 10 gives a = 150, so rows 750
  // to 1049, starting at -15 degrees.
  const std::int32_t a = AngleRange * h / 2;
  // Only the searched angle rows are kept: the others never gather votes.
  const std::int32_t firstRow = 90 * h - a, rows = 2 * a;
  if (static_cast<std::int64_t>(rows) * cells > kMaxHoughCounters) return 0;
  std::vector<std::uint32_t> votes(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cells));
  const AngleTables tables(h);
  const std::int64_t cx = w / 2, cy = height / 2;
  for (std::int32_t y = 0; y < Bitmap->Height; ++y) {
    const std::uint8_t* row = Bitmap->GetScanLine(y);
    for (std::int64_t byte = 0; byte * 8 < w; ++byte) {
      if (row[byte] == 0xFF) continue;
      for (std::int64_t x = byte * 8; x < std::min(w, byte * 8 + 8); ++x) {
        if (_GetPixelbw(row, static_cast<std::uint32_t>(x)) != 0) continue;
        // The last searched row takes no votes.
        for (std::int32_t l = firstRow; l < firstRow + rows - 1; ++l) {
          const std::int64_t rho = FixedToInt((y - cy) * tables.sine[static_cast<std::size_t>(l)]) + d +
                                   FixedToInt((x - cx) * tables.cosine[static_cast<std::size_t>(l)]);
          // Rounding the two terms separately can pass the edge: on a 2 x 2 page d is 1, and the
          // corner (-1, -1) at 45 degrees gives -1 - 1 + 1 = -1.
          if (rho >= 0 && rho < cells)
            ++votes[static_cast<std::size_t>(l - firstRow) * static_cast<std::size_t>(cells) + static_cast<std::size_t>(rho)];
        }
      }
    }
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(y * std::int64_t{100} / height));
  }
  std::int32_t bestRow = 0;
  std::uint32_t best = 0;
  for (std::int32_t l = 0; l < rows; ++l)
    for (std::int64_t rho = 0; rho < cells; ++rho) {
      const std::uint32_t v = votes[static_cast<std::size_t>(l) * static_cast<std::size_t>(cells) + static_cast<std::size_t>(rho)];
      if (v > best) best = v, bestRow = firstRow + l;
    }
  // With h = 10, row 915 is 91.5 - 90 = 1.5 degrees.
  return static_cast<double>(bestRow) / h - 90;
}
