/*
 * Replaces a box of a 24-bit picture by its view through half an ellipsoid. For each pixel inside
 * the ellipse _lens finds the surface height, Refracted bends the ray separately in x and y, and
 * SourcePosition turns the result into a pixel to copy; pixels outside the ellipse copy
 * themselves.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/processing/effects/Effects.h"

namespace {

// The offset d of a ray through a surface of height z, bent by the refraction index.
double Refracted(double d, double z, double Refraction) {
  // theta is the ray's angle and phi the refracted one by Snell's law. For d = 3, z = 4 and index
  // 1.5 the result is about 2.06, nearer the centre, which magnifies. An index of 1 leaves d as it
  // is.
  const double theta = std::numbers::pi / 2 - std::acos(d / std::sqrt(d * d + z * z));
  const double phi = std::asin(std::sin(theta) / Refraction);
  return d - z * std::tan(theta - phi);
}

// Start + Trunc(Offset), held to 0 .. Last; Fallback where the ray has no number.
std::int32_t SourcePosition(std::int32_t Start, double Offset, std::int32_t Last, std::int32_t Fallback) {
  if (std::isnan(Offset)) return Fallback;
  return static_cast<std::int32_t>(std::clamp(Start + std::trunc(Offset), 0.0, static_cast<double>(Last)));
}

}  // namespace

void _lens(TRKBitmap* Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height,
           double Refraction, TProgressRec& Progress) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB || Width < 0 || Height < 0) return;
  if (Bitmap->Width < 2 || Bitmap->Height < 2) return;
  const std::int64_t hw = Width / 2, hh = Height / 2;
  const auto limit = [](std::int64_t v, std::int32_t last) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, last));
  };
  const std::int32_t bx1 = limit(X - hw, Bitmap->Width - 1), bx2 = limit(X + hw, Bitmap->Width - 1);
  const std::int32_t by1 = limit(Y - hh, Bitmap->Height - 1), by2 = limit(Y + hh, Bitmap->Height - 1);
  const std::int32_t boxWidth = bx2 - bx1, boxHeight = by2 - by1;
  if (boxWidth <= 0 || boxHeight <= 0) return;
  // Written as a negation so that a NaN also becomes 1. An index below 1 could push the argument
  // of asin past 1.
  if (!(Refraction >= 1)) Refraction = 1;
  // The ellipse is fitted to the box after cutting, so a lens that hangs over the border gets
  // smaller and its centre moves.
  const double rx = boxWidth / 2.0, ry = boxHeight / 2.0, z0 = std::min(rx, ry);
  // The picture is not written until the box is done, so it serves as the source.
  TRKBitmap lensed;
  lensed.Allocate(boxWidth, boxHeight, rk24RGB);
  for (std::int32_t j = 0; j < boxWidth; ++j) {
    for (std::int32_t i = 0; i < boxHeight; ++i) {
      // Offsets run from the lens centre to pixel centres, dy upwards. An unbent ray comes back as
      // j + 0.5, which truncates to j.
      const double dx = j - rx + 0.5, dy = ry - i - 0.5;
      std::int32_t sx = bx1 + j, sy = by1 + i;
      if (ry * ry - ry * ry * dx * dx / (rx * rx) > dy * dy) {
        const double z = std::sqrt(std::max(1 - dx * dx / (rx * rx) - dy * dy / (ry * ry), 0.0)) * z0;
        sx = SourcePosition(bx1, Refracted(dx, z, Refraction) + rx, Bitmap->Width - 1, sx);
        sy = SourcePosition(by1, ry - Refracted(dy, z, Refraction), Bitmap->Height - 1, sy);
      }
      lensed.SetPixels_rk24RGB(j, i, Bitmap->GetPixels_rk24RGB(sx, sy));
    }
    if (Progress.OnProgress)
      Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>((j + 1) * 100 / (boxWidth + 0.5)));
  }
  lensed.CopyRectTo(Bitmap, 0, 0, bx1, by1, boxWidth, boxHeight);
}
