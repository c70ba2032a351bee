#include "imaging/io/formats/FilterSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// The data bound the rows as the file stores them; the raster built from them may be wider.
TEST(RasterFitsData, TheDataBoundTheDecodedRowsNotTheRaster) {
  const struct {
    const char* name;
    std::int64_t rasterRow, decodedRow, rows, data;
    bool fits;
  } cases[] = {
      // A 6000 x 6000 white grey page of 48 KB: 36 MB of samples, a 108 MB raster.
      {"grey page its data fill", 18000, 6001, 6000, 48 * 1024, true},
      {"the same page as its own raster", 18000, 18000, 6000, 48 * 1024, false},
      // 2-bit samples: twelve times wider in the raster.
      {"2-bit page its data fill", 3 * 4960, 1241, 7016, 8 * 1024, true},
      {"2-bit page claiming ten times the rows", 3 * 4960, 1241, 70160, 8 * 1024, false},
      // The slack counts on the raster: a small file gets 16 MB of raster, whatever its rows.
      {"raster within the slack", 16 * kMiB / 100, 1, 100, 0, true},
      {"raster just beyond the slack", 16 * kMiB / 100, 1, 101, 0, false},
      {"no rows", 3, 1, 0, 100, false},
      {"negative row length", -3, 1, 1, 100, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RasterFitsData(c.rasterRow, c.decodedRow, c.rows, c.data), c.fits) << c.name;
}

// Rows so long and many that their bytes pass 64 bits are refused, not wrapped round.
TEST(RasterFitsData, ProductsBeyondSixtyFourBitsAreRefused) {
  EXPECT_FALSE(RasterFitsData(std::int64_t{1} << 40, std::int64_t{1} << 38, std::int64_t{1} << 31, INT32_MAX));
  EXPECT_FALSE(RasterFitsData(std::int64_t{1} << 40, std::int64_t{1} << 31, INT32_MAX));
}

}  // namespace
