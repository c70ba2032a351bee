#include "platform/rtl/time/DateTime.h"

#include <gtest/gtest.h>

#include "tests/support/VirtualClockScope.h"

namespace {

TEST(DateTimeTest, DateCountsWholeDaysFromTheEndOf1899) {
  // Noon UTC lies on the same date in every time zone within twelve hours of UTC.
  struct Case {
    const char* name;
    std::int64_t utcMs;
    TDateTime date;
  };
  const Case cases[] = {
      {"2026-06-12 noon", 1'781'265'600'000, 46185},
      {"1970-01-01 noon", 43'200'000, 25569},
      {"1899-12-31 noon", -2'209'032'000'000, 1},
  };
  for (const Case& c : cases) {
    VirtualClockScope clock(c.utcMs);
    EXPECT_EQ(Date(), c.date) << c.name;
  }
}

}  // namespace
