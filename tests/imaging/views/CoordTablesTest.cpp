// The lookup tables of a zoomed axis, against the mapping they stand for: zoomed pixel s
// shows bitmap pixel Trunc(s x 100 / zoom) when magnified, and the first bitmap pixel b
// with Trunc(b x zoom / 100) = s when reduced; every entry of both tables is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "imaging/views/single/CoordTables.h"
#include "tests/imaging/views/ViewTestValues.h"

namespace {

using view_test::TruncMul;

TEST(CoordTables, EveryEntryFollowsTheZoomedMapping) {
  const double zooms[] = {12.5, 25, 33, 50, 99.5, 100, 110, 150, 200, 250, 275, 800};
  const std::int32_t images[] = {1, 7, 300};
  for (double zoom : zooms) {
    for (std::int32_t image : images) {
      const double factor = zoom / 100;
      const double inverse = 100 / zoom;
      const std::int32_t zoomed = static_cast<std::int32_t>(std::nearbyint(static_cast<long double>(image) * factor));
      const std::int32_t paint = std::max(std::min(zoomed, 64), 1);
      TRKAxisTables tables;
      tables.Build(zoom, factor, inverse, zoomed, paint, image);
      const std::int32_t scrLast = zoomed + paint + 1;
      ASSERT_EQ(tables.ScrToBmp.size(), static_cast<std::size_t>(scrLast) + 1);
      ASSERT_EQ(tables.BmpToScr.size(), static_cast<std::size_t>(TruncMul(scrLast, inverse) + 2));
      for (std::int32_t s = 0; s <= scrLast; ++s) {
        std::int32_t expected;
        if (zoom > 100) {
          expected = TruncMul(s, inverse);
        } else {
          expected = 0;
          while (TruncMul(expected, factor) < s) ++expected;
        }
        ASSERT_EQ(tables.ScrToBmp[s], std::min(expected, image - 1)) << "zoom " << zoom << " image " << image << " s " << s;
      }
      for (std::size_t b = 0; b < tables.BmpToScr.size(); ++b) {
        std::int32_t expected;
        if (zoom > 100) {
          expected = 0;
          while (TruncMul(expected, inverse) < static_cast<std::int32_t>(b)) ++expected;
        } else {
          expected = TruncMul(static_cast<std::int64_t>(b), factor);
        }
        ASSERT_EQ(tables.BmpToScr[b], expected) << "zoom " << zoom << " image " << image << " b " << b;
      }
    }
  }
}

TEST(CoordTables, ExtendedPrecisionDecidesTheBoundaries) {
  // At 300 % the inverse 0.333... times 3 stays below 1 in extended precision: zoomed
  // pixel 3 still shows column 0.
  TRKAxisTables tables;
  tables.Build(300, 3, 100.0 / 300, 30, 30, 10);
  EXPECT_EQ(tables.ScrToBmp[2], 0);
  EXPECT_EQ(tables.ScrToBmp[3], 0);
  EXPECT_EQ(tables.ScrToBmp[4], 1);
  EXPECT_EQ(tables.BmpToScr[1], 4);
}

}  // namespace
