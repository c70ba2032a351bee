#include "imaging/model/support/ViewParams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A view created without settings scrolls by its own steps, follows the scroll box while it
// is dragged and zooms about its centre by 8 % per wheel notch.
TEST(ViewParamsTest, ScrollBarsStartWithTheViewsOwnSteps) {
  const TRKScrollBarParams params;
  EXPECT_EQ(params.LineStep, -1);
  EXPECT_EQ(params.PageStep, -1);
  EXPECT_TRUE(params.Tracking);
}

TEST(ViewParamsTest, TheWheelStartsZoomingByPercentageAboutTheCentre) {
  const TRKMouseWheelParams params;
  EXPECT_FALSE(params.InvertWheel);
  EXPECT_EQ(params.Action, rkmwZoom);
  EXPECT_EQ(params.StepKind, rkmwPercentage);
  EXPECT_EQ(params.Step, 8);
  EXPECT_EQ(params.ZoomAnchor, rkmwCenter);
}

// The values are stored as single bytes in this order.
TEST(ViewParamsTest, WheelChoicesKeepTheirByteValues) {
  EXPECT_EQ(sizeof(TRKMouseWheelParamsAction), 1u);
  EXPECT_EQ((std::vector<int>{rkmwNone, rkmwVScroll, rkmwZoom}), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ((std::vector<int>{rkmwAbsolute, rkmwPercentage}), (std::vector<int>{0, 1}));
  EXPECT_EQ((std::vector<int>{rkmwCenter, rkmwMouse}), (std::vector<int>{0, 1}));
}

}  // namespace
