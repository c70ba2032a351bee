#pragma once
// The separable Gaussian blur in 16.16 fixed point: rows first, then columns, each line
// convolved with edge samples repeating and every output read from the line as it was.

#include <array>
#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"

constexpr std::int32_t kGaussMaxTaps = 100;

// Weights w[k] at Weights[k + 100] for k = -100 .. 100, summing to about 65536; taps
// beyond +-HalfWidth (1 .. 100) are all 0.
struct TGaussKernel {
  std::array<std::int32_t, 2 * kGaussMaxTaps + 1> Weights{};
  std::int32_t HalfWidth = 1;
  std::int32_t At(std::int32_t k) const { return Weights[static_cast<std::size_t>(k + kGaussMaxTaps)]; }
};

// Radius above 0 (and finite or infinite, never NaN).
TGaussKernel BuildGaussKernel(double Radius);

// Whole rk24RGB or rk8g rasters; nothing for a radius that is not above 0. Progress after
// each row Trunc(y x F) and after each column Trunc((Height + x) x F), F = 100 / (Height +
// Width).
void _RKGBlur(TRKBitmap* Bitmap, double Radius, const TRKProgressEvent& OnProgress, TObject* Sender);
// The rectangle with both corners included of an rk8g raster, cut to the raster; pixels
// outside it are neither read nor written.
void _RKGBlurRect8(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   double Radius);
