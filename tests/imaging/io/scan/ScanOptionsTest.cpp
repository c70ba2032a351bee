#include "imaging/io/scan/ScanOptions.h"

#include <gtest/gtest.h>

namespace {

struct FixedCase {
  double value;
  SANE_Word fixed;
};

class ScanFixed : public ::testing::TestWithParam<FixedCase> {};

TEST_P(ScanFixed, RoundsHalfAwayFromZeroIntoSixteenFractionBits) {
  EXPECT_EQ(ScanFixedOf(GetParam().value), GetParam().fixed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanFixed,
                         ::testing::Values(FixedCase{0.0, 0}, FixedCase{1.5, 98304}, FixedCase{-1.5, -98304},
                                           FixedCase{1.0 / 131072, 1}, FixedCase{-1.0 / 131072, -1},
                                           FixedCase{1.0 / 262144, 0}, FixedCase{300.0, 300 << 16}));

TEST(ScanOptions, AnAbsentDeviceAnswersNothing) {
  const TScanOptions options(nullptr);
  double value = 7;
  std::string text = "kept";
  EXPECT_FALSE(options.GetNumber("resolution", value));
  EXPECT_FALSE(options.GetText("mode", text));
  EXPECT_FALSE(options.SetNumber("resolution", 300));
  EXPECT_TRUE(options.Texts("mode").empty());
  EXPECT_EQ(value, 7);
  EXPECT_EQ(text, "kept");
}

}  // namespace
