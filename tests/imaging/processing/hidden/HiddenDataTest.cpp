// Hidden data: round trips, capacity, the carrier order and bits at the ends of a byte.

#include <gtest/gtest.h>

#include <string>

#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/hidden/HiddenData.h"

namespace {

struct HiddenFixture : ::testing::Test {
  void Use(std::int32_t Width, std::int32_t Height) {
    raster.Allocate(Width, Height, rk24RGB);
    proc.SetRKBitmap(&raster);
  }
  TRKBitmap raster;
  TRastekProc proc{nullptr};
};

TEST_F(HiddenFixture, TextRoundTripsInTheFirstRow) {
  Use(100, 100);
  EXPECT_EQ(proc.WriteHiddenText("abc"), 3);
  EXPECT_EQ(proc.ReadHiddenText(), "abc");
  EXPECT_EQ(proc.UndoCaptions(0), "WriteHiddenData");
  // 'c' (0x63) is the last byte: carrier bytes 80 .. 87 of row 0, bit 7 clear.
  EXPECT_EQ(raster.GetScanLine(0)[80] & 1, 1);
  EXPECT_EQ(raster.GetScanLine(0)[87] & 1, 0);
  EXPECT_EQ(raster.GetScanLine(0)[88], 0);
}

TEST_F(HiddenFixture, CapacityAndShortCarriers) {
  struct Case {
    const char* name;
    std::int32_t width, height, length, space, stored, read;
  } cases[] = {
      {"header only fits", 22, 1, 5, 0, 0, 0},
      {"two bytes fit", 28, 1, 5, 2, 2, 2},
      {"too small for the header", 21, 1, 5, -1, 0, 0},
      {"zero bytes", 30, 1, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    Use(c.width, c.height);
    EXPECT_EQ(proc.GetHiddenDataSpace(), c.space) << c.name;
    const std::string data(static_cast<std::size_t>(c.length), 'x');
    EXPECT_EQ(proc.WriteHiddenData(reinterpret_cast<const std::uint8_t*>(data.data()), c.length), c.stored)
        << c.name;
    EXPECT_EQ(proc.ReadHiddenData(nullptr, 0), c.read) << c.name;
  }
}

TEST_F(HiddenFixture, BlocksContinueIntoTheNextRow) {
  Use(30, 3);  // 90 carrier bytes a row
  const std::string text = "twelve bytes";
  ASSERT_EQ(proc.WriteHiddenText(text), 12);
  EXPECT_EQ(proc.ReadHiddenText(), text);
  std::uint8_t first[4] = {};
  EXPECT_EQ(proc.ReadHiddenData(first, 4), 12);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first), 4), "twel");
}

TEST_F(HiddenFixture, CarrierBytesNeverWrap) {
  Use(22, 1);
  raster.Fill(0xFFFFFF);  // every carrier byte 255
  proc.WriteHiddenData(nullptr, 0);
  EXPECT_EQ(raster.GetScanLine(0)[0], 254);  // a 0 bit
  raster.Fill(0);
  const std::uint8_t one = 1;
  proc.WriteHiddenData(&one, 1);  // the length's bit 0 is set: carrier byte 32
  EXPECT_EQ(raster.GetScanLine(0)[32], 1);
}

TEST_F(HiddenFixture, AnImageWithoutDataClaimsAtMostItsCapacity) {
  Use(40, 40);
  raster.Fill(0xFFFFFF);  // every bit 1: the length reads -1
  EXPECT_EQ(proc.ReadHiddenText(), "");
  raster.GetScanLine(0)[63] = 0;  // length 0x7FFFFFFF
  EXPECT_EQ(proc.ReadHiddenData(nullptr, 0), proc.GetHiddenDataSpace());
  EXPECT_EQ(proc.ReadHiddenText().size(), static_cast<std::size_t>(proc.GetHiddenDataSpace()));
}

}  // namespace
