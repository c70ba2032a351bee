#include "imaging/model/color/CieLab.h"

#include <gtest/gtest.h>

#include "imaging/model/support/PixelFunctions.h"

namespace {

// Expected values computed independently with Python floats from the same formulas; none
// lies near a truncation boundary.
TEST(CieLabTest, RgbToLab) {
  const struct {
    int r, g, b, L, a, bb;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},          {255, 255, 255, 242, -24, -6}, {255, 0, 0, 141, 127, 78},
      {0, 0, 255, 96, 127, -128},  {0, 255, 0, 215, -128, 95},    {128, 64, 32, 101, 62, 35},
      {10, 20, 30, 39, -7, -11},   {200, 200, 200, 200, -20, -5},
  };
  for (const auto& c : cases) {
    const TRKLAB lab = RKRGB2CIELAB(CreateRGB(c.r, c.g, c.b));
    EXPECT_EQ(lab.L, c.L) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(lab.a, c.a) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(lab.b, c.bb) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(CieLabTest, LabToRgb) {
  const struct {
    int L, a, b, r, g, bb;
  } cases[] = {
      {0, 0, 0, 0, 2, 4},          {10, -20, 30, 0, 22, 0},  // below L% 7.9996: the linear branch
      {100, 0, 0, 83, 84, 84},     {128, -1, -1, 107, 111, 112},
      {200, -128, 50, 255, 27, 120},  // -128 reads as +128
      {60, 40, -60, 54, 36, 119},
  };
  for (const auto& c : cases) {
    const TRGB rgb = RKCIELAB2RGB(TRKLAB{static_cast<std::uint8_t>(c.L), static_cast<std::int8_t>(c.a),
                                         static_cast<std::int8_t>(c.b)});
    EXPECT_EQ(rgb.r, c.r) << c.L << "," << c.a << "," << c.b;
    EXPECT_EQ(rgb.g, c.g) << c.L << "," << c.a << "," << c.b;
    EXPECT_EQ(rgb.b, c.bb) << c.L << "," << c.a << "," << c.b;
  }
}

}  // namespace
