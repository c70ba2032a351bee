// The lookup tables of a zoomed axis, against the mapping they stand for: zoomed pixel s
// shows bitmap pixel Trunc(s x 100 / zoom) when magnified, and the first bitmap pixel b
// with Trunc(b x zoom / 100) = s when reduced; every entry of both tables is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "imaging/views/single/CoordTables.h"
#include "tests/imaging/views/ViewTestValues.h"

namespace {

using view_test::UnzoomedTrunc;
using view_test::ZoomedTrunc;
using view_test::ZoomSixths;

// The smallest s with Trunc(s x 100 / zoom) >= a, and the smallest b with Trunc(b x zoom / 100) >= a.
std::int32_t ZoomedCeil(std::int64_t a, double zoom) {
  return static_cast<std::int32_t>((a * ZoomSixths(zoom) + 599) / 600);
}
std::int32_t UnzoomedCeil(std::int64_t a, double zoom) {
  const std::int64_t sixths = ZoomSixths(zoom);
  return static_cast<std::int32_t>((a * 600 + sixths - 1) / sixths);
}

// Every entry of both tables against the exact mapping; false at the first that differs.
::testing::AssertionResult FollowsTheMapping(double zoom, std::int32_t image) {
  const TExactRatio factor(ZoomSixths(zoom), 600);
  const std::int32_t zoomed = static_cast<std::int32_t>((image * ZoomSixths(zoom) + 300) / 600);
  const std::int32_t paint = std::max(std::min(zoomed, 64), 1);
  TRKAxisTables tables;
  tables.Build(factor, zoomed, paint, image);
  const std::int32_t scrLast = zoomed + paint + 1;
  if (tables.ScrToBmp.size() != static_cast<std::size_t>(scrLast) + 1 ||
      tables.BmpToScr.size() != static_cast<std::size_t>(UnzoomedTrunc(scrLast, zoom)) + 2) {
    return ::testing::AssertionFailure() << "sizes at zoom " << zoom << " image " << image;
  }
  for (std::int32_t s = 0; s <= scrLast; ++s) {
    // Magnified, the column under s; reduced, the first column b with Trunc(b x zoom / 100) = s.
    const std::int32_t expected = zoom > 100 ? UnzoomedTrunc(s, zoom) : UnzoomedCeil(s, zoom);
    if (tables.ScrToBmp[s] != std::min(expected, image - 1)) {
      return ::testing::AssertionFailure() << "zoom " << zoom << " image " << image << " ScrToBmp[" << s
                                           << "] = " << tables.ScrToBmp[s] << ", not " << expected;
    }
  }
  for (std::size_t b = 0; b < tables.BmpToScr.size(); ++b) {
    const auto column = static_cast<std::int64_t>(b);
    const std::int32_t expected = zoom > 100 ? ZoomedCeil(column, zoom) : ZoomedTrunc(column, zoom);
    if (tables.BmpToScr[b] != expected) {
      return ::testing::AssertionFailure() << "zoom " << zoom << " image " << image << " BmpToScr[" << b
                                           << "] = " << tables.BmpToScr[b] << ", not " << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(CoordTables, EveryEntryFollowsTheZoomedMapping) {
  const double zooms[] = {12.5, 25, 33, 50, 99.5, 100, 110, 150, 200, 250, 275, 800, 2000.0 / 3};
  for (double zoom : zooms) {
    for (std::int32_t image : {1, 7, 300}) EXPECT_TRUE(FollowsTheMapping(zoom, image));
  }
}

// Every whole zoom up to 1000 % and every third and half of one up to 120 %, where a product
// taken in floating point lands a hair below a whole number.
TEST(CoordTables, ASweepOfZoomsFollowsTheExactMapping) {
  for (int zoom = 1; zoom <= 1000; ++zoom) ASSERT_TRUE(FollowsTheMapping(zoom, 97));
  for (int sixths = 1; sixths <= 720; ++sixths) ASSERT_TRUE(FollowsTheMapping(sixths / 6.0, 61));
}

TEST(CoordTables, AtAWholeZoomEveryColumnIsAsWideAsTheZoom) {
  // 300 %: zoomed pixels 0 to 2 show column 0, 3 to 5 column 1.
  TRKAxisTables tables;
  tables.Build(TExactRatio(3), 30, 30, 10);
  EXPECT_EQ(tables.ScrToBmp[2], 0);
  EXPECT_EQ(tables.ScrToBmp[3], 1);
  EXPECT_EQ(tables.BmpToScr[1], 3);
  EXPECT_EQ(tables.BmpToScr[2], 6);
}

}  // namespace
