#pragma once
// The edge map of an image: smoothing by two first-order recursions per direction,
// band-limited Laplacian, zero crossings weighed by an adaptive gradient, thresholds from
// the gradients' histogram with hysteresis, and optional thinning of the edge chains.
// Black edges on white.

#include <cstdint>

#include "imaging/model/support/ProgressRec.h"

class TRKBitmap;

// Source must be rk24RGB (other formats leave Dest untouched), and Smoothing within
// 0 < b < 1 (outside it nothing changes). Dest becomes an rk1g raster of Source's size;
// Source and Dest may be the same raster. An image without pixels gives an empty rk1g
// Dest. Progress receives six reports: 16, 33, 50, 66, 83, 100.
void _RKEdgeDetect_ShenCastan(TRKBitmap* Source, TRKBitmap* Dest, double Ratio, double Smoothing,
                              std::int32_t WindowSize, std::int32_t ThinFactor, bool DoHysteresis,
                              TProgressRec& Progress);

// The edge map of the skew detector.
inline constexpr double kSkewEdgeRatio = 0.99;
inline constexpr double kSkewEdgeSmoothing = 0.9;
inline constexpr std::int32_t kSkewEdgeWindow = 7;
