// Acquisitions from the fake device (FakeSaneDevice.h), whose pages may say one thing and
// deliver another.
#include <gtest/gtest.h>

#include "imaging/io/scan/ScanSession.h"
#include "tests/imaging/io/scan/FakeSaneDevice.h"

namespace {

class ScanShortPage : public ::testing::TestWithParam<bool> {};

// Grey, 4 pixels by 3 lines announced, one line delivered: nothing is acquired, and the
// raster and the record keep what they held.
TEST_P(ScanShortPage, AcquiresNothingAndKeepsTheRasterAndRecord) {
  FakeSaneDevice device;
  device.Parameters = {SANE_FRAME_GRAY, SANE_TRUE, 4, 4, 3, 8};
  device.Page = {10, 20, 30, 40};
  UseFakeSaneDevice(&device);
  TRKTWainParams params(nullptr);
  params.SetFileTransfer(GetParam());
  TRKBitmap raster;
  raster.Allocate(2, 2, rk24RGB);
  TIOParamsVals record(nullptr);
  record.Width = 2;
  record.Height = 2;
  EXPECT_FALSE(RKTW_Acquire(raster, false, nullptr, params, record, nullptr, params.SharedState));
  UseFakeSaneDevice(nullptr);
  EXPECT_EQ(params.LastErrorText, "The page ended after 1 of its 3 rows.");
  EXPECT_EQ(raster.Width, 2);
  EXPECT_EQ(raster.Height, 2);
  EXPECT_EQ(record.Width, 2);
  EXPECT_EQ(record.Height, 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScanShortPage, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ThroughAFile" : "InMemory"); });

}  // namespace
