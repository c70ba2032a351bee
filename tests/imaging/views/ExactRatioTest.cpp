// The exact fraction of the view's zoom arithmetic: quotients come back as themselves from
// their rounded doubles, and Trunc and Round decide on the true value.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "imaging/views/single/ExactRatio.h"

namespace {

TEST(ExactRatio, AQuotientComesBackFromItsDouble) {
  // Every fitted zoom 100 x area / size of an image up to 4096 pixels wide.
  for (std::int64_t size = 1; size <= 4096; size += 13) {
    for (std::int64_t area : {1, 50, 199, 200, 640, 1921}) {
      const double zoom = static_cast<double>(area) / (static_cast<double>(size) / 100.0);
      ASSERT_EQ(TExactRatio::Near(zoom), TExactRatio(100 * area, size)) << area << " / " << size;
    }
  }
  const struct {
    double value;
    std::int64_t num, den;
  } rows[] = {
      {300, 300, 1},      {12.5, 25, 2}, {0.5, 1, 2}, {100.0 / 3, 100, 3},
      {-2.75, -11, 4},    {0, 0, 1},     {1e300, 1099511627776, 1},  // held at 2^40
  };
  for (const auto& row : rows) EXPECT_EQ(TExactRatio::Near(row.value), TExactRatio(row.num, row.den)) << row.value;
}

TEST(ExactRatio, OddValuesGiveAUsableFraction) {
  EXPECT_EQ(TExactRatio::Near(std::numeric_limits<double>::quiet_NaN()), TExactRatio());
  EXPECT_EQ(TExactRatio::Near(std::numeric_limits<double>::infinity()), TExactRatio());
  // Too small for any denominator allowed: the smallest step, never 0, so it can be inverted.
  EXPECT_EQ(TExactRatio::Near(1e-12), TExactRatio(1, 1 << 24));
  EXPECT_EQ(TExactRatio::Near(1e-12).Inverse().Trunc(), 1 << 24);
}

TEST(ExactRatio, TruncCutsTowardZeroAndRoundTakesHalvesToEven) {
  const struct {
    std::int64_t num, den;
    std::int32_t trunc, round;
  } rows[] = {
      {7, 2, 3, 4}, {5, 2, 2, 2}, {-5, 2, -2, -2}, {-7, 2, -3, -4}, {-1, 3, 0, 0}, {2, 3, 0, 1}, {9, 3, 3, 3},
      {std::int64_t{1} << 40, 1, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& row : rows) {
    const TExactRatio r(row.num, row.den);
    EXPECT_EQ(r.Trunc(), row.trunc) << row.num << " / " << row.den;
    EXPECT_EQ(r.Round(), row.round) << row.num << " / " << row.den;
  }
  // Products that a rounded double leaves a hair below a whole number.
  EXPECT_EQ((TExactRatio(300) * TExactRatio(1, 100)).Inverse().TruncTimes(3), 1);
  EXPECT_EQ(TExactRatio(3, 2).Inverse().TruncTimes(3), 2);
  EXPECT_EQ((TExactRatio(2, 3) * 7 + TExactRatio(1, 3)).Trunc(), 5);
  EXPECT_EQ(TExactRatio(1, 2).RoundTimes(5), 2);
  EXPECT_EQ((TExactRatio(5) - TExactRatio(11, 2)).Round(), 0);
}

}  // namespace
