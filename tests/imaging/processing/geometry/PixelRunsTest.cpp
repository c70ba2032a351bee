#include "imaging/processing/geometry/PixelRuns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ResampleTestRasters.h"

namespace {

struct TAxisCase {
  const char* Name;
  std::int32_t From, To;
};

// Each destination pixel's three sums straight from its contributor list.
std::vector<std::int32_t> ListSums(const TContributors& c, const std::vector<std::uint8_t>& row) {
  std::vector<std::int32_t> sums(c.Total.size() * 3, 0);
  for (std::size_t i = 0; i < c.Total.size(); ++i)
    for (std::int32_t k = c.Start[i]; k < c.Start[i + 1]; ++k)
      for (std::size_t ch = 0; ch < 3; ++ch) sums[i * 3 + ch] += c.Weight[k] * row[c.Index[k] * 3 + ch];
  return sums;
}

// The runs re-lay the lists out, mirrored pixels and zero weights included; the sums must
// not move by one, at the ends of the row (mirroring), in the middle and past its end.
TEST(PixelRuns, SumsEqualTheContributorListsForEveryKernel) {
  const TAxisCase cases[] = {
      {"enlarging", 7, 23},        {"reducing by three", 300, 100}, {"windows wider than the row", 100, 2},
      {"two pixels", 2, 5},        {"to one pixel", 5, 1},          {"from one pixel", 1, 4},
      {"odd reduction", 1001, 143}, {"same size", 12, 12},
  };
  std::mt19937 random(11);
  for (const TAxisCase& c : cases) {
    // Exactly the row's bytes, so that a read past its end shows under the sanitizers.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(c.From) * 3);
    for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
    for (const TResampleFilter filter : resample_test::kKernelFilters) {
      const TContributors lists = BuildContributors(c.From, c.To, FilterKernel(filter));
      const TPixelRuns runs(lists, c.From);
      std::vector<std::uint8_t> widened;
      std::vector<std::int32_t> sums(static_cast<std::size_t>(c.To) * 3);
      runs.Sums(row.data(), widened, sums.data());
      EXPECT_EQ(sums, ListSums(lists, row)) << c.Name << ", filter " << int(filter);
    }
  }
}

}  // namespace
