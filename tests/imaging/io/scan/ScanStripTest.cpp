#include "imaging/io/scan/ScanStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<TRKBitmap> Raster(std::int32_t w, std::int32_t h, TRKPixelFormat f) {
  auto r = std::make_unique<TRKBitmap>();
  r->Allocate(w, h, f);
  for (std::int32_t y = 0; y < h; ++y) std::fill_n(r->GetScanLine(y), r->GetRowLen(), 0x11);
  return r;
}

TEST(ScanStrip, ColourArrivesInTheRastersBlueGreenRedOrder) {
  auto raster = Raster(2, 1, rk24RGB);
  TRKBitmap& r = *raster;
  CopyScanStrip(r, {0, 0, 2, 1, 6, {10, 20, 30, 40, 50, 60}}, TScanSampleLayout::Rgb8);
  const std::uint8_t* row = r.GetScanLine(0);
  EXPECT_EQ(std::vector<std::uint8_t>(row, row + 6), (std::vector<std::uint8_t>{30, 20, 10, 60, 50, 40}));
}

TEST(ScanStrip, GreyFillsAllThreeChannels) {
  auto raster = Raster(1, 1, rk24RGB);
  TRKBitmap& r = *raster;
  CopyScanStrip(r, {0, 0, 1, 1, 1, {77}}, TScanSampleLayout::Grey8);
  EXPECT_EQ(r.GetScanLine(0)[0], 77);
  EXPECT_EQ(r.GetScanLine(0)[2], 77);
}

TEST(ScanStrip, ADevicesBlackBitBecomesTheRastersClearBit) {
  auto raster = Raster(8, 1, rk1g);
  TRKBitmap& r = *raster;
  CopyScanStrip(r, {0, 0, 8, 1, 1, {0xF0}}, TScanSampleLayout::Bits1);
  EXPECT_EQ(r.GetScanLine(0)[0], 0x0F);
}

struct ClipCase {
  const char* name;
  TScanStrip strip;
  // Grey values of the 3 x 3 raster afterwards, 0x11 untouched.
  std::vector<std::uint8_t> expected;
};

class ScanStripClipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ScanStripClipping, CopiesOnlyWhatLiesInsideRasterAndBuffer) {
  auto raster = Raster(3, 3, rk24RGB);
  TRKBitmap& r = *raster;
  CopyScanStrip(r, GetParam().strip, TScanSampleLayout::Grey8);
  std::vector<std::uint8_t> grey;
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 3; ++x) grey.push_back(r.GetScanLine(y)[x * 3]);
  EXPECT_EQ(grey, GetParam().expected);
}

const std::uint8_t U = 0x11;
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanStripClipping,
    ::testing::Values(ClipCase{"Inside", {1, 1, 2, 2, 2, {1, 2, 3, 4}}, {U, U, U, U, 1, 2, U, 3, 4}},
                      ClipCase{"PastTheRightEdge", {2, 0, 3, 1, 3, {1, 2, 3}}, {U, U, 1, U, U, U, U, U, U}},
                      ClipCase{"PastTheBottom", {0, 2, 1, 4, 1, {1, 2, 3, 4}}, {U, U, U, U, U, U, 1, U, U}},
                      ClipCase{"RowsBeyondTheBuffer", {0, 0, 1, 3, 1, {1}}, {1, U, U, U, U, U, U, U, U}},
                      ClipCase{"ColumnsWiderThanTheRow", {0, 0, 3, 2, 1, {1, 2}}, {1, U, U, 2, U, U, U, U, U}},
                      ClipCase{"OffsetOutsideTheRaster", {5, 5, 1, 1, 1, {1}}, {U, U, U, U, U, U, U, U, U}},
                      ClipCase{"NegativeOffset", {-1, 0, 2, 1, 2, {1, 2}}, {U, U, U, U, U, U, U, U, U}},
                      ClipCase{"NoBytesPerRow", {0, 0, 1, 1, 0, {1}}, {U, U, U, U, U, U, U, U, U}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScanStrip, ARasterOfAnotherFormatIsLeftAlone) {
  auto raster = Raster(8, 1, rk8g);
  TRKBitmap& r = *raster;
  CopyScanStrip(r, {0, 0, 1, 1, 1, {5}}, TScanSampleLayout::Grey8);
  EXPECT_EQ(r.GetScanLine(0)[0], 0x11);
}

}  // namespace
