#include "imaging/processing/geometry/ResampleContributors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "imaging/model/support/MathUtils.h"

namespace {

// Weighted sums of bytes below this are exact in a float.
constexpr std::int32_t kFloatExact = 1 << 24;

}  // namespace

std::int32_t SourceIndex(std::int32_t j, std::int32_t From) {
  const std::int32_t n = j < 0 ? -j : j >= From ? 2 * From - 1 - j : j;
  return std::clamp(n, 0, From - 1);
}

TContributors BuildContributors(std::int32_t From, std::int32_t To, const TFilterEntry& Filter) {
  const double scale = From == 1 || To == 1 ? static_cast<double>(To) / From : static_cast<double>(To - 1) / (From - 1);
  TContributors c;
  c.Start.reserve(static_cast<std::size_t>(To) + 1);
  for (std::int32_t i = 0; i < To; ++i) {
    c.Start.push_back(static_cast<std::int32_t>(c.Index.size()));
    const double center = i / scale;
    const bool enlarging = scale >= 1;
    const double width = enlarging ? Filter.Support : Filter.Support / scale;
    const double fscale = 1 / scale;
    const std::int32_t left = RKFloor(center - width);
    const std::int32_t right = -RKFloor(-(center + width));
    std::int32_t total = 0;
    std::int64_t magnitude = 0;
    for (std::int32_t j = left; j <= right; ++j) {
      const double value =
          enlarging ? Filter.Kernel(center - j) * kWeightOne : Filter.Kernel((center - j) / fscale) * kWeightOne / fscale;
      const auto weight = static_cast<std::int32_t>(std::nearbyint(value));
      if (weight == 0) continue;
      c.Index.push_back(SourceIndex(j, From));
      c.Position.push_back(j);
      c.Weight.push_back(weight);
      total += weight;
      magnitude += std::abs(weight);
    }
    c.Total.push_back(total);
    c.Inverse.push_back(total > 0 && magnitude * 255 < kFloatExact ? 1.0F / static_cast<float>(total) : 0.0F);
  }
  c.Start.push_back(static_cast<std::int32_t>(c.Index.size()));
  return c;
}
