// Acquisitions from the fake device (FakeSaneDevice.h), whose pages may say one thing and
// deliver another.
#include <gtest/gtest.h>

#include "imaging/io/scan/ScanSession.h"
#include "tests/imaging/io/scan/FakeSaneDevice.h"

namespace {

struct ShortPageCase {
  const char* name;
  bool file;
  // The rows the raster and the record hold.
  std::int32_t rows;
};

class ScanShortPage : public ::testing::TestWithParam<ShortPageCase> {};

// Grey, 4 pixels by 3 lines announced, one line delivered.
TEST_P(ScanShortPage, GivesARecordOfTheRastersSize) {
  FakeSaneDevice device;
  device.Parameters = {SANE_FRAME_GRAY, SANE_TRUE, 4, 4, 3, 8};
  device.Page = {10, 20, 30, 40};
  UseFakeSaneDevice(&device);
  TRKTWainParams params(nullptr);
  params.SetFileTransfer(GetParam().file);
  TRKBitmap raster;
  TIOParamsVals record(nullptr);
  EXPECT_TRUE(RKTW_Acquire(raster, false, nullptr, params, record, nullptr, params.SharedState));
  UseFakeSaneDevice(nullptr);
  EXPECT_EQ(raster.Width, 4);
  EXPECT_EQ(raster.Height, GetParam().rows);
  EXPECT_EQ(record.Width, 4);
  EXPECT_EQ(record.Height, GetParam().rows);
}

// Memory transfers fill the announced raster; a file holds the rows that came.
INSTANTIATE_TEST_SUITE_P(Cases, ScanShortPage,
                         ::testing::Values(ShortPageCase{"InMemory", false, 3}, ShortPageCase{"ThroughAFile", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
