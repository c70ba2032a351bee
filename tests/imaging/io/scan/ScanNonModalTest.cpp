#include "imaging/io/scan/ScanNonModal.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/io/scan/ScanLog.h"
#include "tests/imaging/io/scan/SaneTestDevice.h"

namespace {

struct Pages {
  std::vector<std::int32_t> heights;
  bool closed = false;
};

// Runs the message loop until the session has ended.
void RunUntilClosed(const Pages& pages) {
  while (!pages.closed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct NonModalCase {
  const char* name;
  // Lines of the test device's configuration.
  const char* conf;
  bool file;
  // How the session learns that the device has data.
  const char* watching;
};

class ScanNonModal : public ::testing::TestWithParam<NonModalCase> {};

TEST_P(ScanNonModal, DeliversEveryPageOfTheFeederFromTheMessageLoopAndEndsByItself) {
  SaneTestDevice device(GetParam().conf);
  const image_tools::RgbaImage truth = device.ScanImage("test:0", "--mode Color" + kScanimageArea);
  ASSERT_GT(truth.width, 0) << device.Log();
  TRKTWainParams params(nullptr);
  AskForTestArea(params, TWPT_RGB);
  params.SetFeederEnabled(true);
  params.SetFileTransfer(GetParam().file);
  TIOParamsVals record(nullptr);
  RKTW_SetLogFile(device.Path("scan.log"));
  Pages pages;
  auto page = [&](TRKBitmap& Page, TIOParamsVals*&) {
    pages.heights.push_back(Page.Height);
    EXPECT_TRUE(image_tools::SamePixels(Page, truth));
  };
  TRKTWainNonModal* session =
      RKTWAINAcquireOpen([&] { pages.closed = true; }, page, params, params.SharedState, record);
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(pages.heights.empty());
  RunUntilClosed(pages);
  EXPECT_EQ(pages.heights, std::vector<std::int32_t>(10, truth.height));
  EXPECT_FALSE(params.SharedState.Loaded);
  EXPECT_EQ(record.Height, truth.height);
  RKTW_SetLogFile("");
  EXPECT_NE(image_tools::ReadFile(device.Path("scan.log")).find(GetParam().watching), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanNonModal,
    ::testing::Values(NonModalCase{"SelectDescriptor", "select-fd true\nnon-blocking true", false, "descriptor"},
                      NonModalCase{"NoDescriptor", "", false, "every pass"},
                      NonModalCase{"ThroughAFile", "select-fd true\nnon-blocking true", true, "descriptor"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScanNonModalClose, ClosingEndsTheSessionAndRunsTheCloseCallback) {
  SaneTestDevice device("select-fd true\nnon-blocking true");
  TRKTWainParams params(nullptr);
  AskForLargeArea(params);
  params.SetFeederEnabled(true);
  TIOParamsVals record(nullptr);
  Pages pages;
  TRKTWainNonModal* session = RKTWAINAcquireOpen(
      [&] { pages.closed = true; }, [&](TRKBitmap& Page, TIOParamsVals*&) { pages.heights.push_back(Page.Height); },
      params, params.SharedState, record);
  ASSERT_NE(session, nullptr);
  RKTWAINAcquireClose(session);
  EXPECT_TRUE(pages.closed);
  EXPECT_TRUE(pages.heights.empty());
  EXPECT_FALSE(params.SharedState.Loaded);
  // Nothing of the ended session runs any more.
  QCoreApplication::processEvents();
  EXPECT_TRUE(pages.heights.empty());
}

TEST(ScanNonModalClose, ADeviceThatCannotOpenStartsNoSession) {
  SaneTestDevice device;
  TRKTWainParams params(nullptr);
  params.SourceList = {{"test:9", "", ""}};
  params.SourceListFilled = true;
  TIOParamsVals record(nullptr);
  bool closed = false;
  EXPECT_EQ(RKTWAINAcquireOpen([&] { closed = true; }, nullptr, params, params.SharedState, record), nullptr);
  EXPECT_NE(params.LastError, 0);
  EXPECT_FALSE(params.SharedState.Loaded);
}

}  // namespace
