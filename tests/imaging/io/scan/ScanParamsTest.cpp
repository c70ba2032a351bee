#include "imaging/io/scan/ScanParams.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/io/scan/ScanLog.h"
#include "platform/rtl/objects/StringList.h"
#include "tests/imaging/io/scan/SaneTestDevice.h"

namespace {

TEST(ScanParams, SourcesAreTheDevicesAndAreSelectedByTheBeginningOfTheirName) {
  SaneTestDevice device;
  TRKTWainParams params(nullptr);
  ASSERT_EQ(params.GetSourceCount(), 2);
  EXPECT_EQ(params.GetSourceName(0), "test:0");
  EXPECT_EQ(params.GetSourceName(2), "");
  EXPECT_THROW(params.GetSourceName(-1), EListError);
  EXPECT_TRUE(params.SelectSourceByName("TEST:1"));
  EXPECT_EQ(params.GetSelectedSource(), 1);
  EXPECT_FALSE(params.SelectSourceByName("Gamma"));
  EXPECT_EQ(params.GetSelectedSource(), 1);
  EXPECT_EQ(params.GetDefaultSource(), 0);
}

TEST(ScanParams, TheDefaultSourceIsTheChosenDeviceOrTheFirst) {
  SaneTestDevice device;
  TRKTWainParams params(nullptr);
  ::setenv("SANE_DEFAULT_DEVICE", "test:1", 1);
  EXPECT_EQ(params.GetDefaultSource(), 1);
  ::setenv("SANE_DEFAULT_DEVICE", "elsewhere:0", 1);
  EXPECT_EQ(params.GetDefaultSource(), 0);
  ::unsetenv("SANE_DEFAULT_DEVICE");
}

TEST(ScanParams, MinimalNegotiationReadsOnlyTheResolutions) {
  SaneTestDevice device;
  TRKTWainParams params(nullptr);
  params.MinimalNegotiation = true;
  EXPECT_EQ(params.GetXResolution().RangeMax(), 1200.0);
  EXPECT_EQ(params.GetPixelType().Count(), 0);
  EXPECT_EQ(params.GetPhysicalWidth(), 0.0);
}

TEST(ScanParams, CapabilitiesReadInInchesAndDotsPerInch) {
  SaneTestDevice device;
  TRKTWainParams params(nullptr);
  TRKDoubleList& x = params.GetXResolution();
  EXPECT_EQ(x.RangeMin(), 1.0);
  EXPECT_EQ(x.RangeMax(), 1200.0);
  EXPECT_EQ(x.Changed, 0);
  EXPECT_DOUBLE_EQ(params.GetPhysicalWidth(), 200.0 / 25.4);
  EXPECT_DOUBLE_EQ(params.GetPhysicalHeight(), 200.0 / 25.4);
  TRKIntegerList& types = params.GetPixelType();
  ASSERT_EQ(types.Count(), 3);
  EXPECT_EQ(types.GetItem(0), TWPT_BW);
  EXPECT_EQ(types.CurrentValue(), TWPT_GRAY);
  EXPECT_FALSE(params.GetFeederEnabled());
  // No SANE meaning: the defaults.
  EXPECT_EQ(params.GetXScaling().GetItem(0), 1.0);
  EXPECT_EQ(params.GetGamma(), 2.2);
}

TEST(ScanParams, UpdateSendsWhatChangedAndReadsItBack) {
  SaneTestDevice device;
  TRKTWainParams params(nullptr);
  params.GetXResolution().SetCurrentValue(150);
  params.GetPixelType().SetCurrentValue(TWPT_RGB);
  params.SetAcquireFrameEnabled(true);
  params.SetAcquireFrame(2, 1.0);
  params.SetAcquireFrame(3, 2.0);
  ASSERT_TRUE(params.Update());
  EXPECT_EQ(params.GetXResolution().CurrentValue(), 150.0);
  EXPECT_EQ(params.GetPixelType().CurrentValue(), TWPT_RGB);
  // The device keeps whole millimetres: 25.4 rounds to 25, 50.8 to 51.
  EXPECT_DOUBLE_EQ(params.GetAcquireFrame(2), 25.0 / 25.4);
  EXPECT_DOUBLE_EQ(params.GetAcquireFrame(3), 51.0 / 25.4);
  EXPECT_TRUE(params.GetXResolution().Changed);
  EXPECT_TRUE(params.GetFromScanner());
  EXPECT_EQ(params.GetXResolution().Changed, 0);
}

TEST(ScanParams, NoDevicesLeaveTheListEmptyAndTheCacheAlone) {
  SaneTestDevice device;
  image_tools::WriteFile(SaneTestDevice::ConfigPath("dll.conf"), "\n");
  TRKTWainParams params(nullptr);
  EXPECT_EQ(params.GetSourceCount(), 0);
  EXPECT_EQ(params.GetSourceName(0), "");
  EXPECT_FALSE(params.GetFromScanner());
  EXPECT_EQ(params.GetXResolution().Count(), 0);
  EXPECT_NE(params.LastError, 0);
}

TEST(ScanParams, AppTextsKeepTheirFirst32Characters) {
  TRKTWainParams params(nullptr);
  params.SetAppProductName(std::string(40, 'n'));
  EXPECT_EQ(params.AppProductName, std::string(32, 'n'));
}

TEST(ScanParams, AssignGivesTheDestinationItsOwnLists) {
  SaneTestDevice device;
  auto a = std::make_unique<TRKTWainParams>(nullptr);
  a->Capabilities.XResolution.Add(300);
  a->SetAcquireFrame(1, 2.5);
  TRKTWainParams b(nullptr);
  b.Assign(*a);
  a.reset();
  ASSERT_EQ(b.Capabilities.XResolution.Count(), 1);
  EXPECT_EQ(b.Capabilities.XResolution.GetItem(0), 300.0);
  EXPECT_EQ(b.Capabilities.AcquireFrame[1], 2.5);
  b.SetDefaultParams();
  for (int edge = 0; edge < 4; ++edge) EXPECT_EQ(b.Capabilities.AcquireFrame[edge], 0.0);
  EXPECT_EQ(b.GetAcquireFrame(7), 0.0);
}

TEST(ScanLog, WritesOneStampedLineAStepAndNothingWithoutAName) {
  SaneTestDevice device;
  const std::string name = device.Path("scan.log");
  RKTW_SetLogFile(name);
  {
    TRKTWainParams params(nullptr);
    params.GetSourceCount();
  }
  RKTW_SetLogFile("");
  RKTW_Log("not written");
  const std::string log = image_tools::ReadFile(name);
  EXPECT_NE(log.find(" : RKTW_LoadSourceManager\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" :   RKTW_LoadSourceManager : Load OK\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("not written"), std::string::npos);
}

}  // namespace
