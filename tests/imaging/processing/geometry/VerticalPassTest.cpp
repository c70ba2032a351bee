#include "imaging/processing/geometry/VerticalPass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ResampleTestRasters.h"
#include "imaging/processing/geometry/WeightedDivision.h"

namespace {

// Whole 32-byte stretches, two rows at a time, and the bytes after the last stretch take
// different roads; every destination byte must still be its contributors' weighted sum
// divided plainly by their total, with odd and even numbers of contributors.
TEST(VerticalPass, EveryByteIsThePlainlyDividedSumOfItsRows) {
  constexpr std::size_t kRowBytes = 101;
  const std::pair<std::int32_t, std::int32_t> sizes[] = {{7, 23}, {60, 20}, {100, 2}, {2, 5}, {31, 8}};
  std::mt19937 random(5);
  for (const auto& [from, to] : sizes) {
    std::vector<std::vector<std::uint8_t>> source(from, std::vector<std::uint8_t>(kRowBytes));
    for (auto& row : source)
      for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
    for (const TResampleFilter filter : resample_test::kKernelFilters) {
      const TContributors down = BuildContributors(from, to, FilterKernel(filter));
      for (std::int32_t r = 0; r < to; ++r) {
        std::vector<const std::uint8_t*> rows;
        for (std::int32_t k = down.Start[r]; k < down.Start[r + 1]; ++k) rows.push_back(source[down.Index[k]].data());
        std::vector<std::uint8_t> made(kRowBytes), plain(kRowBytes);
        VerticalPassRow(down, r, rows.data(), kRowBytes, made.data());
        for (std::size_t j = 0; j < kRowBytes; ++j) {
          std::int32_t sum = 0;
          for (std::int32_t k = down.Start[r]; k < down.Start[r + 1]; ++k) sum += down.Weight[k] * source[down.Index[k]][j];
          plain[j] = Normalise(sum, down.Total[r]);
        }
        EXPECT_EQ(made, plain) << from << " to " << to << ", filter " << int(filter) << ", row " << r;
      }
    }
  }
}

}  // namespace
