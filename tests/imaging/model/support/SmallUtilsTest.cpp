// Bit reversal, power and floor, colour counts and tolerant float parsing.
#include <gtest/gtest.h>

#include <cmath>

#include "imaging/model/support/BitUtils.h"
#include "imaging/model/support/MathUtils.h"

namespace {

// Checks bit and byte reversal, power, floor, colour counts and text-to-float conversion against
// worked values. The reversals change their argument in place, while the swaps and the maths
// helpers return their result.
TEST(BitUtilsTest, ReversesBitsAndBytes) {
  std::uint8_t b = 1;
  ReverseBitsB(b);
  EXPECT_EQ(b, 128);
  b = 0xB4;  // 1011 0100
  ReverseBitsB(b);
  EXPECT_EQ(b, 0x2D);
  std::uint32_t v = 1;
  ReverseBits(v);
  EXPECT_EQ(v, 2147483648u);
  v = 0x12345678;
  ReverseBits(v);
  EXPECT_EQ(v, 0x1E6A2C48u);
  EXPECT_EQ(RKSwapWord(0x0201), 0x0102);
  EXPECT_EQ(RKSwapDWord(0x04030201u), 0x01020304u);
}

TEST(MathUtilsTest, PowerCases) {
  EXPECT_EQ(RKPower(0, 2), 0);
  EXPECT_EQ(RKPower(2, 0), 1);
  // A zero exponent is decided before a zero base.
  EXPECT_EQ(RKPower(0, 0), 1);
  EXPECT_EQ(RKPower(2, -2), 0.25L);
  EXPECT_EQ(RKPower(-3, 3), -27);
  // 1/3 has no exact binary value, so this root alone is compared with a tolerance.
  EXPECT_NEAR(static_cast<double>(RKPower(8, 1.0L / 3)), 2.0, 1e-15);
  EXPECT_EQ(RKPower(10, 18), 1e18L);
}

TEST(MathUtilsTest, FloorCases) {
  EXPECT_EQ(RKFloor(-1.5L), -2);
  EXPECT_EQ(RKFloor(1.5L), 1);
  EXPECT_EQ(RKFloor(-2.0L), -2);
  EXPECT_EQ(RKFloor(0.0L), 0);
  // A value beyond the 32-bit range stops at the largest int.
  EXPECT_EQ(RKFloor(1e20L), 2147483647);
}

TEST(MathUtilsTest, ColourCount) {
  // Two to the power of the product: 8 * 3 = 24 bits. A product of zero or less gives 1.
  EXPECT_EQ(_GetNumCol(8, 3), 16777216);
  EXPECT_EQ(_GetNumCol(1, 1), 2);
  EXPECT_EQ(_GetNumCol(8, 0), 1);
  EXPECT_EQ(_GetNumCol(4, -1), 1);
  EXPECT_EQ(_GetNumCol(16, 1), 65536);
}

TEST(MathUtilsTest, StrToFloatAcceptsEitherSeparator) {
  const struct {
    const char* text;
    long double expected;
  } cases[] = {{"1,5", 1.5L}, {"1.5", 1.5L}, {"-2,25", -2.25L}, {" 3 ", 3},    {"1e3", 1000},
               {"abc", -7},   {"", -7},     {"1,5,5", -7},     {"inf", -7}, {"0x10", -7}, {"+4", 4}};
  // The default -7 marks refused text, as no accepted entry has that value. The C library's own
  // parser would take "inf" and "0x10", so they need refusing separately.
  for (const auto& c : cases) EXPECT_EQ(RKStrToFloatDef(c.text, -7), c.expected) << c.text;
}

}  // namespace
