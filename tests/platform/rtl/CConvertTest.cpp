/*
 * Checks the number scanners against tables of texts with the result and value each must give.
 * They skip leading white space, read the longest number they can and ignore what follows; without
 * a number they return false and leave the caller's variable alone. Further tests hold them to the
 * end of the view and to '.' as decimal separator.
 */
#include "platform/rtl/text/CConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RtlTestSupport.h"

namespace {

// The row of 23 nines shows that digits wrap modulo 2^32 however many there are: the remainder is
// 4135583743, which as a signed int is -159383553. Stopping at the largest 64-bit value would give
// -1 instead.
TEST(CConvert, ScanIntReadsLikePercentD) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } rows[] = {
      {" 42abc", true, 42},
      {"-7", true, -7},
      {"+3", true, 3},
      {"\t\n\v\f\r 5", true, 5},
      {"007", true, 7},
      {"-2147483648", true, -2147483647 - 1},
      {"4294967297", true, 1},  // wraps modulo 2^32
      {"4294967295", true, -1},
      {"99999999999999999999999", true, -159383553},
      {"x1", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"+ 1", false, 0},
  };
  for (const auto& row : rows) {
    // A start value found in no row, so a failed scan that wrote anything would show.
    int value = 12345;
    EXPECT_EQ(ScanInt(row.text, value), row.ok) << '"' << row.text << '"';
    EXPECT_EQ(value, row.ok ? row.value : 12345) << '"' << row.text << '"';
  }
}

TEST(CConvert, ScanIntDoesNotReadPastTheView) {
  const std::string text = "12345";
  int value = 0;
  // The view ends inside a longer run of digits; reading on to the string's terminator would give
  // 12345.
  ASSERT_TRUE(ScanInt(std::string_view(text).substr(0, 2), value));
  EXPECT_EQ(value, 12);
}

TEST(CConvert, ScanDoubleReadsLikePercentLf) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } rows[] = {
      {"48000.25", true, 48000.25},
      {"48000,25", true, 48000.0},  // stops at the comma
      {"  1e3x", true, 1000.0},
      {"-0.5", true, -0.5},
      {"\t.25", true, 0.25},
      {"0x10", true, 16.0},
      {"abc", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {".", false, 0},
  };
  for (const auto& row : rows) {
    double value = 7.5;
    EXPECT_EQ(ScanDouble(row.text, value), row.ok) << '"' << row.text << '"';
    EXPECT_EQ(value, row.ok ? row.value : 7.5) << '"' << row.text << '"';
  }
  // Outside the table because NaN is unequal even to itself, so the comparison above could not
  // pass.
  double value = 0;
  ASSERT_TRUE(ScanDouble("inf", value));
  EXPECT_TRUE(std::isinf(value));
  ASSERT_TRUE(ScanDouble("nan", value));
  EXPECT_TRUE(std::isnan(value));
}

TEST(CConvert, ScanDoubleDoesNotReadPastTheView) {
  const std::string text = "1.2345";
  double value = 0;
  ASSERT_TRUE(ScanDouble(std::string_view(text).substr(0, 3), value));
  EXPECT_EQ(value, 1.2);
}

// A process locale with ',' as decimal separator must not change how '.' numbers read.
TEST(CConvert, ScanDoubleIgnoresTheProcessLocale) {
  rtl_test::DecimalCommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << locale.Unavailable();
  double value = 0;
  ASSERT_TRUE(ScanDouble("48000.25", value));
  EXPECT_EQ(value, 48000.25);
  // Under the comma locale a scanner that followed it would read 48000.25 here and stop at the '.'
  // above.
  ASSERT_TRUE(ScanDouble("48000,25", value));
  EXPECT_EQ(value, 48000.0);
}

}  // namespace
