// The component's resize: the special sizes, the undo entry saved even when nothing changes,
// 1-bit images turning 24-bit grey with a filter, and the view's selection not consulted.

#include <gtest/gtest.h>

#include "imaging/processing/component/RastekProc.h"

namespace {

// newWidth and newHeight go to Resample as they stand, while width and height are what the 200 x
// 100 raster must measure afterwards.
struct ResampleCase {
  const char* name;
  std::int32_t newWidth, newHeight;
  std::int32_t width, height;  // expected
};

class ResampleOperation : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(ResampleOperation, SpecialSizesOnATwoHundredByHundredImage) {
  const ResampleCase& c = GetParam();
  TRKBitmap raster;
  raster.Allocate(200, 100, rk24RGB);
  TRastekProc proc(nullptr);
  proc.SetRKBitmap(&raster);
  proc.Resample(c.newWidth, c.newHeight, rfTriangle);
  EXPECT_EQ(raster.Width, c.width);
  EXPECT_EQ(raster.Height, c.height);
  // One entry is expected for each case, including those whose size ends as it began; the caption
  // records the arguments as passed, so -1 and 0 appears as "Resample -1,0" and not as the size
  // reached.
  ASSERT_EQ(proc.UndoCount(), 1);
  EXPECT_EQ(proc.UndoCaptions(0),
            "Resample " + std::to_string(c.newWidth) + "," + std::to_string(c.newHeight));
}

// With -1 for the width and 50 for the height, the width follows the aspect: 200 x 50 / 100 = 100.
// A zero keeps its own side and a -1 beside it then follows, so 0 and -1 give 200 x 100 again. Of
// -30 and 20 the negative side counts by its size, which gives 30 x 20.
INSTANTIATE_TEST_SUITE_P(Sizes, ResampleOperation,
                         ::testing::Values(ResampleCase{"KeepHeightFollowWidth", -1, 0, 200, 100},
                                           ResampleCase{"HalfHeightAspectKept", -1, 50, 100, 50},
                                           ResampleCase{"ZeroKeepsWidth", 0, -1, 200, 100},
                                           ResampleCase{"BothNegativeChangesNothing", -3, -1, 200, 100},
                                           ResampleCase{"NegativeIsAbsolute", -30, 20, 30, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResampleOperationFormats, OneBitBecomesGreyWithAFilterAndStaysWithout) {
  // Filtering mixes black and white neighbours into greys that one bit cannot hold, so the format
  // has to widen; rfNone only picks existing pixels.
  for (const auto& [filter, format] : {std::pair{rfTriangle, rk24RGB}, std::pair{rfNone, rk1g}}) {
    TRKBitmap raster;
    raster.Allocate(16, 8, rk1g);
    TRastekProc proc(nullptr);
    proc.SetRKBitmap(&raster);
    proc.Resample(8, 4, filter);
    EXPECT_EQ(raster.PixelFormat, format) << filter;
    EXPECT_EQ(raster.Width, 8);
    EXPECT_EQ(raster.Height, 4);
  }
}

TEST(ResampleOperationFormats, UndoGivesTheOldSizeBack) {
  TRKBitmap raster;
  raster.Allocate(40, 30, rk24RGB);
  TRastekProc proc(nullptr);
  proc.SetRKBitmap(&raster);
  proc.Resample(10, 0, rfMitchell);
  // Stops here if the resize did nothing, since the checks after Undo would then pass without any
  // restoring.
  ASSERT_EQ(raster.Width, 10);
  proc.Undo();
  EXPECT_EQ(raster.Width, 40);
  EXPECT_EQ(raster.Height, 30);
}

}  // namespace
