// The colour models: worked figures and the clamping at the ends of each range.

#include <gtest/gtest.h>

#include <cstdint>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/color/ColorSpaces.h"

namespace {

struct HsvCase {
  const char* name;
  TRGB colour;
  std::int32_t h, s, v;
};

TEST(RGB2HSV, WorkedFigures) {
  const HsvCase cases[] = {
      {"white", CreateRGB(255, 255, 255), 0, 0, 99},
      {"black", CreateRGB(0, 0, 0), 0, 0, 0},
      {"red", CreateRGB(255, 0, 0), 0, 99, 99},
      {"green", CreateRGB(0, 255, 0), 120, 99, 99},
      {"blue", CreateRGB(0, 0, 255), 240, 99, 99},
      // Red is the largest and blue above green: a negative hue wraps to 360 - 60 x 20 / 99.
      {"rose", CreateRGB(255, 0, 51), 348, 99, 99},
      // 128 and 64 become 50 and 25 steps of 99.
      {"olive", CreateRGB(128, 128, 64), 60, 49, 50},
  };
  for (const HsvCase& c : cases) {
    std::int32_t h = -1, s = -1, v = -1;
    RGB2HSV(c.colour, h, s, v);
    EXPECT_EQ(h, c.h) << c.name;
    EXPECT_EQ(s, c.s) << c.name;
    EXPECT_EQ(v, c.v) << c.name;
  }
}

struct Hsv2RgbCase {
  const char* name;
  std::int32_t h, s, v;
  TRGB colour;
};

TEST(HSV2RGB, ClampsThenConverts) {
  const Hsv2RgbCase cases[] = {
      {"out of every range", 400, 150, -3, CreateRGB(0, 0, 0)},
      {"grey", 200, 0, 50, CreateRGB(129, 129, 129)},
      {"hue past 359 is held at 359", 720, 99, 99, CreateRGB(255, 0, 5)},
      {"yellow", 60, 99, 99, CreateRGB(255, 255, 0)},
      {"cyan", 180, 99, 99, CreateRGB(0, 255, 255)},
      {"magenta", 300, 99, 99, CreateRGB(255, 0, 255)},
  };
  for (const Hsv2RgbCase& c : cases) {
    TRGB out{1, 2, 3};
    HSV2RGB(out, c.h, c.s, c.v);
    EXPECT_TRUE(EqualRGB(out, c.colour)) << c.name << ": " << int{out.r} << "," << int{out.g} << "," << int{out.b};
  }
}

TEST(HSL, HueOfAFullTurnStaysRed) {
  // A hue pushed to 1 (360 degrees) is held there, which is red again, not wrapped onward.
  for (const TRGB start : {CreateRGB(0, 200, 0), CreateRGB(10, 20, 230), CreateRGB(200, 150, 40)}) {
    double h = 0, s = 0, l = 0;
    RGB2HSL(start, h, s, l);
    TRGB out{};
    HSL2RGB(out, h + 1, s, l);
    EXPECT_GT(out.r, out.g);
    EXPECT_GT(out.r, out.b);
    EXPECT_NEAR(out.g, out.b, 1);
  }
}

TEST(HSL, WorkedFigures) {
  double h = 0, s = 0, l = 0;
  RGB2HSL(CreateRGB(255, 128, 0), h, s, l);
  EXPECT_DOUBLE_EQ(l, 0.5);
  EXPECT_DOUBLE_EQ(s, 1.0);
  EXPECT_NEAR(h, 128.0 / 255 / 6, 1e-15);
}

TEST(HSL, ChannelsAreTruncated) {
  // 0.996 x 255 = 253.98: truncated, not taken to 254.
  TRGB out{};
  HSL2RGB(out, 0, 0, 0.996);
  EXPECT_TRUE(EqualRGB(out, CreateRGB(253, 253, 253))) << int{out.r};
}

TEST(HSL, OutOfRangeValuesAreHeld) {
  TRGB out{};
  HSL2RGB(out, -3, 9, 0.5);
  EXPECT_TRUE(EqualRGB(out, CreateRGB(255, 0, 0)));
  HSL2RGB(out, 0.3, 0.5, 7);
  EXPECT_TRUE(EqualRGB(out, CreateRGB(255, 255, 255)));
}

}  // namespace
