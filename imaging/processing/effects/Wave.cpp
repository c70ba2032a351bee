/*
 * Distorts a 24-bit picture by sampling each output pixel from a displaced position. _wave
 * computes the sine from the pixel's scaled distance to the centre and derives a source position
 * from it; SourceAxis splits that into index and fraction per axis, and four neighbours are
 * blended. The result is built in a second raster and copied back at the end, since samples may
 * come from any row.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/effects/Effects.h"

namespace {

// Trunc of a source position, held to 0 .. Last before it becomes an integer, and its
// fraction (raised by 1 when negative).
struct TSourceAxis {
  std::int32_t Index;
  double Fraction;
};

TSourceAxis SourceAxis(double Position, std::int32_t Last) {
  // Position -0.3 gives index 0 and fraction 0.7. The fraction is taken before the clamp, so 12.25
  // with Last 8 gives index 8 and fraction 0.25.
  const double whole = std::trunc(Position);
  double fraction = Position - whole;
  if (fraction < 0) fraction += 1;
  return {static_cast<std::int32_t>(std::clamp(whole, 0.0, static_cast<double>(Last))), fraction};
}

}  // namespace

void _wave(TRKBitmap* Bitmap, std::int32_t Amplitude, std::int32_t WaveLength, std::int32_t Phase, bool Reflective,
           TProgressRec& Progress) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB || Amplitude == 0 || WaveLength == 0) return;
  const std::int32_t width = Bitmap->Width, height = Bitmap->Height;
  if (width < 2 || height < 2) return;
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0, hw = width / 2.0, hh = height / 2.0;
  // The displacement is circular in a space where the shorter half-extent is stretched.
  double fx = 1, fy = 1;
  // A 400 x 200 picture gets fy = 2, so the rings appear as ellipses of the picture's proportions.
  // Dividing by fx and fy later returns to pixels.
  if (hw > hh) fy = hw / hh;
  if (hw < hh) fx = hh / hw;
  const double phase = Phase * std::numbers::pi / 180, period = 2.0 * WaveLength;
  // Rows are counted from the bottom: v = height - 1 - row.
  auto sample = [&](std::int32_t x, std::int32_t v, std::int32_t channel) -> double {
    return Bitmap->GetScanLine(height - 1 - v)[x * 3 + channel];
  };
  TRKBitmap waved;
  waved.Allocate(width, height, rk24RGB);
  for (std::int32_t v = 0; v < height; ++v) {
    std::uint8_t* out = waved.GetScanLine(height - 1 - v);
    for (std::int32_t x = 0; x < width; ++x) {
      const double dx = (x - cx) * fx, dy = (v - cy) * fy;
      const double s = std::sin(std::sqrt(dx * dx + dy * dy) / period * 2 * std::numbers::pi + phase);
      double sx = 0, sy = 0;
      if (Reflective) {
        // The offset from the centre is multiplied here: g = 1 reproduces the pixel, and g = 0
        // reads the centre.
        const double g = std::abs(s) * Amplitude;
        sx = g * dx / fx + cx;
        sy = g * dy / fy + cy;
      } else {
        // The same m is added on both axes, before the scaling is undone; where the sine is 0 the
        // pixel maps to itself.
        const double m = s * Amplitude;
        sx = (m + dx) / fx + cx;
        sy = (m + dy) / fy + cy;
      }
      // The last index is two below the size because the blend also reads Index + 1; the check for
      // two pixels a side keeps this limit from going negative.
      const TSourceAxis ax = SourceAxis(sx, width - 2), av = SourceAxis(sy, height - 2);
      const double a = ax.Fraction, b = av.Fraction;
      for (std::int32_t c = 0; c < 3; ++c) {
        const double top = (1 - a) * sample(ax.Index, av.Index, c) + a * sample(ax.Index + 1, av.Index, c);
        const double next = (1 - a) * sample(ax.Index, av.Index + 1, c) + a * sample(ax.Index + 1, av.Index + 1, c);
        out[x * 3 + c] = static_cast<std::uint8_t>(std::clamp((1 - b) * top + b * next, 0.0, 255.0));
      }
    }
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(v * 100.0 / height));
  }
  waved.CopyRectTo(Bitmap, 0, 0, 0, 0, width, height);
}
