/*
 * Turns the clock in use into a count of local days, using the C library's time zone rules.
 */
#include "platform/rtl/time/DateTime.h"

#include <chrono>
#include <ctime>

#include "platform/rtl/time/Clock.h"

namespace {
// Day 0 of the count; 1970-01-01 is day 25569.
constexpr std::chrono::sys_days kDateTimeEpoch{std::chrono::year{1899} / 12 / 30};
}  // namespace

TDateTime Date() {
  const std::int64_t utcMs = CurrentClock().UtcMs();
  // Rounds down before 1970 as well: -1 ms gives -1000 / 1000 = -1, where plain division would
  // give 0.
  const auto seconds = static_cast<std::time_t>(utcMs >= 0 ? utcMs / 1000 : (utcMs - 999) / 1000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  const std::chrono::sys_days day{std::chrono::year{local.tm_year + 1900} /
                                  static_cast<unsigned>(local.tm_mon + 1) / static_cast<unsigned>(local.tm_mday)};
  return static_cast<TDateTime>((day - kDateTimeEpoch).count());
}
