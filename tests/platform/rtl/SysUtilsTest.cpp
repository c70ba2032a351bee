/*
 * Pins the text that floating-point formatting gives and the text that integer parsing takes, by
 * values and their expected results. Formatting must not depend on the process locale, and parsing
 * raises EConvertError unless the text reads as a 32-bit integer.
 */
#include "platform/rtl/core/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "RtlTestSupport.h"

namespace {

// Plain notation ends where a whole number would need a sixteenth digit: 123456789012345 is
// written out, 1e15 becomes "1E15". On the small side 0.0001 stays plain and 1.5e-5 turns to an
// exponent.
TEST(SysUtilsFloatToStr, WritesTheShortestFormWithFifteenDigitsAtMost) {
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {48000.25, "48000.25"},
      {48000.0, "48000"},
      {0.1, "0.1"},
      {0.3, "0.3"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {1.0 / 3.0, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {-1.25e100, "-1.25E100"},
      {0.0001, "0.0001"},
      {1.5e-5, "1.5E-5"},
      {2e-300, "2E-300"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& row : rows) EXPECT_EQ(FloatToStr(row.value), row.text) << row.text;
  EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
}

TEST(SysUtilsFloatToStr, IgnoresTheProcessLocale) {
  rtl_test::DecimalCommaLocale locale;
  // A host may lack such a locale, and then the test has nothing to show.
  if (!locale.Active()) GTEST_SKIP() << locale.Unavailable();
  EXPECT_EQ(FloatToStr(48000.25), "48000.25");
  EXPECT_EQ(FloatToStr(1.5e-5), "1.5E-5");
}

}  // namespace

TEST(SysUtilsStrToInt, ReadsSignedDecimalAndDollarHexWithinThirtyTwoBits) {
  EXPECT_EQ(StrToInt("0"), 0);
  EXPECT_EQ(StrToInt("  -17"), -17);
  EXPECT_EQ(StrToInt("+2147483647"), 2147483647);
  EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(StrToInt("$1FFFFFFF"), 0x1FFFFFFF);
  // Leading blanks pass, a trailing one does not; 2147483648 is one above the largest value.
  for (const char* bad : {"", " ", "12 ", "1a", "--5", "2147483648", "$", "0x10", "-"}) {
    EXPECT_THROW(StrToInt(bad), EConvertError) << '"' << bad << '"';
  }
  try {
    StrToInt("x1");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x1' is not a valid integer value");
  }
}
