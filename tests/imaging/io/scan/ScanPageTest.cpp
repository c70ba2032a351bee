#include "imaging/io/scan/ScanPage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PageCase {
  const char* name;
  SANE_Parameters parameters;
  bool usable;
};

class ScanPageDescription : public ::testing::TestWithParam<PageCase> {};

TEST_P(ScanPageDescription, IsUsableOnlyWhenItsLinesAndRasterFitAPage) {
  EXPECT_EQ(TScanPage(GetParam().parameters).Usable(), GetParam().usable);
}

constexpr SANE_Int kMaxInt = INT32_MAX;

// format, last frame, bytes a line, pixels a line, lines, depth.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanPageDescription,
    ::testing::Values(PageCase{"SmallColour", {SANE_FRAME_RGB, SANE_TRUE, 30, 10, 10, 8}, true},
                      PageCase{"SixteenBitLinesTooShort", {SANE_FRAME_GRAY, SANE_TRUE, 19, 10, -1, 16}, false},
                      PageCase{"SixteenBitLinesOfOpenSize", {SANE_FRAME_GRAY, SANE_TRUE, 20, 10, -1, 16}, true},
                      PageCase{"ColourRowBeyondAnInteger", {SANE_FRAME_RGB, SANE_TRUE, kMaxInt, 800000000, 1, 8},
                               false},
                      PageCase{"PaddedLinesBeyondAPage", {SANE_FRAME_GRAY, SANE_TRUE, 65536, 8, 16385, 1}, false},
                      PageCase{"RasterBeyondAPage", {SANE_FRAME_GRAY, SANE_TRUE, 65536, 65536, 5462, 8}, false},
                      PageCase{"RasterFillingAPage", {SANE_FRAME_GRAY, SANE_TRUE, 65536, 65536, 5461, 8}, true},
                      PageCase{"LineArtFillingAPage", {SANE_FRAME_GRAY, SANE_TRUE, 8192, 65536, 131072, 1}, true},
                      PageCase{"RowTimesLinesBeyond64Bits", {SANE_FRAME_GRAY, SANE_TRUE, kMaxInt, kMaxInt, kMaxInt, 8},
                               false},
                      PageCase{"OpenSizeRowBeyondAPage", {SANE_FRAME_RGB, SANE_TRUE, kMaxInt, 400000000, -1, 8},
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
