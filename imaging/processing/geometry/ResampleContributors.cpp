#include "imaging/processing/geometry/ResampleContributors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "imaging/model/support/MathUtils.h"

namespace {

// Weighted sums of bytes below this are exact in a float.
constexpr std::int32_t kFloatExact = 1 << 24;
// Weighted sums of bytes stay within 32 bits while the weights' magnitudes add up to at most this.
constexpr double kLargestMagnitude = std::numeric_limits<std::int32_t>::max() / 255;

// One source index in a destination index's window, and the kernel's share of it in units of one.
struct TTap {
  std::int32_t Position;
  double Share;
};

std::int32_t WeightOf(double Share, double Unit) { return static_cast<std::int32_t>(std::nearbyint(Share * Unit)); }

// Steps of 1 / kWeightOne leave every weight of a reduction by more than a few hundred at 0,
// and a list without weights makes its pixel black. Such a list takes its weights in the
// unit that makes its largest one kWeightOne, as an enlargement's is, or in a coarser one
// where that would let its sums overflow (rounding at most doubles a weight it keeps).
double UnitOf(const std::vector<TTap>& Taps, const TTap& Strongest) {
  if (Strongest.Share == 0 || WeightOf(Strongest.Share, kWeightOne) != 0) return kWeightOne;
  double magnitude = 0;
  for (const TTap& t : Taps) magnitude += std::abs(t.Share);
  return std::min(kWeightOne / std::abs(Strongest.Share), kLargestMagnitude / (2 * magnitude));
}

}  // namespace

std::int32_t SourceIndex(std::int32_t j, std::int32_t From) {
  const std::int32_t n = j < 0 ? -j : j >= From ? 2 * From - 1 - j : j;
  return std::clamp(n, 0, From - 1);
}

TContributors BuildContributors(std::int32_t From, std::int32_t To, const TFilterEntry& Filter) {
  const double scale = From == 1 || To == 1 ? static_cast<double>(To) / From : static_cast<double>(To - 1) / (From - 1);
  TContributors c;
  std::vector<TTap> taps;
  c.Start.reserve(static_cast<std::size_t>(To) + 1);
  for (std::int32_t i = 0; i < To; ++i) {
    c.Start.push_back(static_cast<std::int32_t>(c.Index.size()));
    const double center = i / scale;
    const bool enlarging = scale >= 1;
    const double width = enlarging ? Filter.Support : Filter.Support / scale;
    const double fscale = 1 / scale;
    const std::int32_t left = RKFloor(center - width);
    const std::int32_t right = -RKFloor(-(center + width));
    taps.clear();
    for (std::int32_t j = left; j <= right; ++j)
      taps.push_back({j, enlarging ? Filter.Kernel(center - j) : Filter.Kernel((center - j) / fscale) / fscale});
    const TTap& strongest = *std::max_element(
        taps.begin(), taps.end(), [](const TTap& a, const TTap& b) { return std::abs(a.Share) < std::abs(b.Share); });
    const double unit = UnitOf(taps, strongest);
    std::int32_t total = 0;
    std::int64_t magnitude = 0;
    for (const TTap& t : taps) {
      std::int32_t weight = WeightOf(t.Share, unit);
      // Windows of millions of source pixels keep at least the one the kernel weighs most.
      if (&t == &strongest && weight == 0 && t.Share != 0) weight = t.Share > 0 ? 1 : -1;
      if (weight == 0) continue;
      c.Index.push_back(SourceIndex(t.Position, From));
      c.Position.push_back(t.Position);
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
