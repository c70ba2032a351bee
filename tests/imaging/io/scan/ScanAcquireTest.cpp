#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/io/scan/ScanLog.h"
#include "imaging/io/scan/ScanSession.h"
#include "tests/imaging/io/scan/SaneTestDevice.h"

namespace {

struct ScanCase {
  const char* name;
  std::int32_t pixelType;
  // The same settings for scanimage.
  const char* options;
  bool file;
};

void Negotiate(TRKTWainParams& params, std::int32_t pixelType, bool file) {
  AskForTestArea(params, pixelType);
  params.SetFileTransfer(file);
}

class ScanAcquire : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanAcquire, GivesThePixelsScanimageGivesForTheSameSettings) {
  SaneTestDevice device;
  const ScanCase& c = GetParam();
  const image_tools::RgbaImage truth = device.ScanImage("test:0", std::string(c.options) + kScanimageArea);
  ASSERT_GT(truth.width, 0) << device.Log();
  TRKTWainParams params(nullptr);
  Negotiate(params, c.pixelType, c.file);
  TRKBitmap raster;
  TIOParamsVals record(nullptr);
  ASSERT_TRUE(RKTW_Acquire(raster, false, nullptr, params, record, nullptr, params.SharedState));
  EXPECT_TRUE(image_tools::SamePixels(raster, truth));
  EXPECT_EQ(record.Width, truth.width);
  EXPECT_EQ(record.Height, truth.height);
  EXPECT_EQ(record.DpiX, 50);
  EXPECT_EQ(params.LastError, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanAcquire,
                         ::testing::Values(ScanCase{"ColourInMemory", TWPT_RGB, "--mode Color --depth 8", false},
                                           ScanCase{"GreyInMemory", TWPT_GRAY, "--mode Gray --depth 8", false},
                                           ScanCase{"BlackAndWhiteInMemory", TWPT_BW, "--mode Gray --depth 1", false},
                                           ScanCase{"ColourThroughAFile", TWPT_RGB, "--mode Color --depth 8", true},
                                           ScanCase{"BlackAndWhiteThroughAFile", TWPT_BW, "--mode Gray --depth 1",
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

// scanimage writes 16-bit greymaps most significant byte first; the raster keeps that byte.
TEST(ScanAcquireDepth, SixteenBitGreyKeepsEachSamplesHighByte) {
  // Our settings ask for 8 bits a sample; a device that scans 16 by default keeps them.
  SaneTestDevice device("depth 16");
  device.ScanImage("test:0", "--mode Gray --depth 16" + kScanimageArea);
  std::istringstream in(image_tools::ReadFile(device.Path("scan.pnm")));
  std::string magic, token;
  in >> magic;
  std::vector<int> header;
  while (header.size() < 3 && in >> token) {
    if (token[0] == '#') {
      in.ignore(1 << 20, '\n');
      continue;
    }
    header.push_back(std::stoi(token));
  }
  in.get();
  ASSERT_EQ(magic, "P5");
  ASSERT_EQ(header[2], 65535);
  const std::string samples(std::istreambuf_iterator<char>(in), {});
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(header[0] * header[1] * 2));

  TRKTWainParams params(nullptr);
  Negotiate(params, TWPT_GRAY, false);
  params.GetPixelType().Changed = 0;
  TRKBitmap raster;
  TIOParamsVals record(nullptr);
  ASSERT_TRUE(RKTW_Acquire(raster, false, nullptr, params, record, nullptr, params.SharedState));
  ASSERT_EQ(raster.Width, header[0]);
  ASSERT_EQ(raster.Height, header[1]);
  for (std::int32_t y = 0; y < raster.Height; ++y)
    for (std::int32_t x = 0; x < raster.Width; ++x)
      ASSERT_EQ(raster.GetScanLine(y)[x * 3], static_cast<std::uint8_t>(samples[2 * (y * header[0] + x)]))
          << x << ", " << y;
}

TEST(ScanAcquireFile, TheTransferFileLivesInAPrivateFolderThatIsDeletedAfterReading) {
  SaneTestDevice device;
  const std::string temp = device.Path("tmp");
  std::filesystem::create_directory(temp);
  ::setenv("TMPDIR", temp.c_str(), 1);
  TRKTWainParams params(nullptr);
  Negotiate(params, TWPT_RGB, true);
  TRKBitmap raster;
  TIOParamsVals record(nullptr);
  const bool acquired = RKTW_Acquire(raster, false, nullptr, params, record, nullptr, params.SharedState);
  ::unsetenv("TMPDIR");
  EXPECT_TRUE(acquired);
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

TEST(ScanAcquireFile, MinimalNegotiationSendsNothingAndScansThroughAFile) {
  SaneTestDevice device;
  TRKTWainParams params(nullptr);
  AskForTestArea(params, TWPT_RGB);
  params.MinimalNegotiation = true;
  RKTW_SetLogFile(device.Path("scan.log"));
  TRKBitmap raster;
  TIOParamsVals record(nullptr);
  EXPECT_TRUE(RKTW_Acquire(raster, false, nullptr, params, record, nullptr, params.SharedState));
  RKTW_SetLogFile("");
  EXPECT_TRUE(params.GetFileTransfer());
  const std::string log = image_tools::ReadFile(device.Path("scan.log"));
  EXPECT_NE(log.find("File transfer mode"), std::string::npos);
  EXPECT_EQ(log.find("RKTW_SetCapabilities : resolution"), std::string::npos);
  // The device's own grey, area and resolution, not the 20 x 30 mm of colour at 50 dpi asked for.
  EXPECT_EQ(record.SamplesPerPixel, 1);
  EXPECT_NE(raster.Width, 39);
}

TEST(ScanAcquireSizes, AHandScannersOpenHeightIsLaidOutAtTheEnd) {
  SaneTestDevice device("hand-scanner true");
  const image_tools::RgbaImage truth = device.ScanImage("test:0", "--mode Color --resolution 50");
  ASSERT_GT(truth.width, 0) << device.Log();
  TRKTWainParams params(nullptr);
  params.GetXResolution().SetCurrentValue(50);
  params.GetPixelType().SetCurrentValue(TWPT_RGB);
  TRKBitmap raster;
  TIOParamsVals record(nullptr);
  ASSERT_TRUE(RKTW_Acquire(raster, false, nullptr, params, record, nullptr, params.SharedState));
  EXPECT_TRUE(image_tools::SamePixels(raster, truth));
  EXPECT_EQ(record.Height, truth.height);
}

TEST(ScanAcquireFeeder, SingleAcquisitionTakesTheFirstPageMultiPageEveryPage) {
  SaneTestDevice device;
  TRKTWainParams params(nullptr);
  Negotiate(params, TWPT_GRAY, false);
  params.SetFeederEnabled(true);
  TRKBitmap raster;
  TIOParamsVals record(nullptr);
  RKTW_SetLogFile(device.Path("scan.log"));
  EXPECT_TRUE(RKTW_Acquire(raster, false, nullptr, params, record, nullptr, params.SharedState));
  RKTW_SetLogFile("");
  const std::string log = image_tools::ReadFile(device.Path("scan.log"));
  std::size_t pagesRead = 0;
  for (std::size_t at = 0; (at = log.find("RKTW_XferReady.ImageInfo\n", at)) != std::string::npos; ++at) ++pagesRead;
  EXPECT_EQ(pagesRead, 1u) << log;
  EXPECT_NE(log.find("RKTW_AbortAllPendingXfers"), std::string::npos);
  // The record still holds other values; each page's callback must see its own.
  record.DpiX = record.DpiY = 300;
  record.Height = 1;
  std::vector<std::int32_t> heights;
  TRKTWMultiCallBack page = [&](TRKBitmap& Page, TIOParamsVals*& Params) {
    heights.push_back(Page.Height);
    EXPECT_EQ(Params->Height, Page.Height);
    EXPECT_EQ(Params->DpiX, 50);
  };
  EXPECT_TRUE(RKTW_Acquire(raster, true, page, params, record, nullptr, params.SharedState));
  // The test device's feeder holds ten sheets.
  EXPECT_EQ(heights, std::vector<std::int32_t>(10, 59));
}

TEST(ScanAcquireCancel, AnAbortDuringTheTransferAcquiresNothing) {
  // Small reads: the page arrives in many strips.
  SaneTestDevice device("read-limit true\nread-limit-size 500");
  TRKTWainParams params(nullptr);
  AskForLargeArea(params);
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  std::vector<std::int32_t> percents;
  progress.OnProgress = [&](TObject*, std::int32_t percent) {
    percents.push_back(percent);
    aborting = true;
  };
  TRKBitmap raster;
  TIOParamsVals record(nullptr);
  EXPECT_FALSE(RKTW_Acquire(raster, false, nullptr, params, record, &progress, params.SharedState));
  EXPECT_EQ(percents.size(), 1u);
}

TEST(ScanAcquireCancel, ADeviceThatCancelsAcquiresNothing) {
  SaneTestDevice device("read-status-code \"SANE_STATUS_CANCELLED\"");
  TRKTWainParams params(nullptr);
  AskForLargeArea(params);
  TRKBitmap raster;
  TIOParamsVals record(nullptr);
  EXPECT_FALSE(RKTW_Acquire(raster, false, nullptr, params, record, nullptr, params.SharedState));
}

}  // namespace
