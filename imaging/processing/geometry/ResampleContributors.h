#pragma once
// The contributor lists of the filtered resampler, one per destination index along one
// axis: the source indices and the integer weights (fixed point with 8 fractional bits, or
// finer where a strong reduction would round them all to 0) whose weighted sum, divided by
// the weights it used, makes that destination index.

#include <cstdint>
#include <vector>

#include "imaging/processing/geometry/ResampleFilters.h"

// Weights are fixed point with this many fractional bits. Every kernel stays within -1 and 1,
// so every weight does within -256 and 256, the finer weights of a strong reduction too.
constexpr double kWeightOne = 256;

// For each destination index, its source indices (already limited to the source) and
// their weights, the sum of those weights and, where the quick division gives exactly the
// plain division's result, the sum's reciprocal.
struct TContributors {
  std::vector<std::int32_t> Start;  // destination index i uses entries Start[i] .. Start[i + 1] - 1
  std::vector<std::int32_t> Index;
  // Where each entry's index lay before it was limited to the source: ascending within a
  // destination index, and beyond the source's ends where its window reaches past them.
  std::vector<std::int32_t> Position;
  std::vector<std::int32_t> Weight;
  std::vector<std::int32_t> Total;
  // 0 where the quick division does not apply.
  std::vector<float> Inverse;
};

// Indices left of the source mirror around its first pixel, those right of it around its
// last; what still falls outside (windows wider than the source) takes the edge pixel.
std::int32_t SourceIndex(std::int32_t j, std::int32_t From);

TContributors BuildContributors(std::int32_t From, std::int32_t To, const TFilterEntry& Filter);
