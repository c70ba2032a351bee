/*
 * Tests the clocks and the free functions that read the current one. The virtual clock moves only
 * when a test advances it or sleeps on it, and runs due alarms on the way; the scaled clock runs
 * at a multiple of real time; the system clock follows a time source given to it. The current
 * clock is shared by the whole process, so tests that replace it do so through a scope that
 * restores the old one. Settings come from two environment variables, which are set for the length
 * of a test or of one row.
 */
#include "platform/rtl/time/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RtlTestSupport.h"
#include "platform/rtl/core/SysUtils.h"

namespace {

using rtl_test::ScopedEnv;

constexpr std::int64_t kStart = 1797071999500;  // 2026-12-12T10:39:59.500Z
// One clock millisecond per 1000 real seconds: such a clock shows its start time throughout a test.
constexpr const char* kStandStill = "0.000001";

// Makes a clock the current one for the test and puts the previous one back.
class CurrentClockScope {
 public:
  // Passing null leaves no current clock, so the next use builds one from the environment. Tests
  // of that path must set their variables before that use.
  explicit CurrentClockScope(std::unique_ptr<Clock> clock) : previous_(SetCurrentClock(std::move(clock))) {}
  ~CurrentClockScope() { SetCurrentClock(std::move(previous_)); }
  // A copy would put a clock back twice, so the scope can be neither copied nor assigned.
  CurrentClockScope(const CurrentClockScope&) = delete;
  CurrentClockScope& operator=(const CurrentClockScope&) = delete;

 private:
  // Owned here while the test's clock is current; the destructor hands it back, which also frees
  // the test's clock.
  std::unique_ptr<Clock> previous_;
};

// One alarm that ran: which one, and the clock's tick at that moment.
struct Firing {
  char tag;
  std::int64_t tick;
  bool operator==(const Firing&) const = default;
};

// GoogleTest finds this by argument lookup and prints 'a' at tick 10 as "a@10" when a comparison
// fails.
[[maybe_unused]] void PrintTo(const Firing& f, std::ostream* os) { *os << f.tag << '@' << f.tick; }

using Firings = std::vector<Firing>;

class ClockVirtual : public ::testing::Test {
 protected:
  // The tick is read when the alarm runs, not when it is set, so the log shows what time a
  // callback sees. The returned callback refers to the fixture and must not outlive it.
  VirtualClock::Alarm Record(char tag) {
    return [this, tag] { fired_.push_back({tag, clock_.TickMs()}); };
  }

  // Ticks count from 0 whatever the start time; only the UTC reading includes kStart.
  VirtualClock clock_{kStart};
  Firings fired_;
};

TEST_F(ClockVirtual, AlarmsFireInDueOrderWithTiesInSetOrder) {
  clock_.SetAlarm(30, Record('c'));
  clock_.SetAlarm(10, Record('a'));
  clock_.SetAlarm(20, Record('x'));
  clock_.SetAlarm(20, Record('y'));
  clock_.SetAlarm(20, Record('z'));
  clock_.SetAlarm(31, Record('l'));

  // The end of the advance is included: 'c', due at exactly 30, fires, while 'l', due at 31, waits
  // for the next step. Each callback sees its own due time, not 30.
  clock_.Advance(30);
  EXPECT_EQ(fired_, (Firings{{'a', 10}, {'x', 20}, {'y', 20}, {'z', 20}, {'c', 30}}));
  EXPECT_EQ(clock_.TickMs(), 30);
  EXPECT_EQ(clock_.UtcMs(), kStart + 30);
  clock_.Advance(1);
  EXPECT_EQ(fired_.back(), (Firing{'l', 31}));
}

TEST_F(ClockVirtual, CancelledAlarmsDoNotFire) {
  const int a = clock_.SetAlarm(5, Record('a'));
  clock_.SetAlarm(6, Record('b'));
  clock_.CancelAlarm(a);
  clock_.CancelAlarm(a);      // twice: nothing happens
  clock_.CancelAlarm(12345);  // unknown: nothing happens
  clock_.Advance(10);
  EXPECT_EQ(fired_, (Firings{{'b', 6}}));
}

TEST_F(ClockVirtual, AlarmsMaySetAndCancelAlarmsFromTheirCallback) {
  // Starts at 10 and re-arms 15 later while the tick is below 40, which gives 10, 25 and 40. The
  // function refers to itself by reference, so it has to live until the last advance.
  std::function<void()> repeat = [&] {
    fired_.push_back({'r', clock_.TickMs()});
    if (clock_.TickMs() < 40) clock_.SetAlarm(clock_.TickMs() + 15, repeat);
  };
  // Declared ahead because the alarm at 12 is set before the one it cancels has a number. The
  // reference is read only when that alarm runs, by which time the number is there.
  int victim = 0;
  clock_.SetAlarm(10, repeat);
  clock_.SetAlarm(12, [&] {
    fired_.push_back({'k', clock_.TickMs()});
    clock_.CancelAlarm(victim);
    // Set during the advance for a time still ahead within it, so it fires in the same advance,
    // between 12 and 25.
    clock_.SetAlarm(14, Record('n'));
  });
  victim = clock_.SetAlarm(13, Record('v'));

  // One call covers the whole chain: alarms added by callbacks are taken up in due order along
  // with those set before, and the clock still ends at 50.
  clock_.Advance(50);
  EXPECT_EQ(fired_, (Firings{{'r', 10}, {'k', 12}, {'n', 14}, {'r', 25}, {'r', 40}}));
  EXPECT_EQ(clock_.TickMs(), 50);
}

TEST_F(ClockVirtual, AlarmDueNowOrEarlierFiresAtTheNextAdvance) {
  clock_.Advance(10);
  clock_.SetAlarm(10, Record('n'));
  // Due at 3 when the clock already shows 10. It fires at tick 10, since time does not go back for
  // it, but still ahead of 'n' because its due time is earlier.
  clock_.SetAlarm(3, Record('e'));
  EXPECT_TRUE(fired_.empty());
  // An advance by nothing is enough to run alarms that are already due; setting them alone runs
  // none.
  clock_.Advance(0);
  EXPECT_EQ(fired_, (Firings{{'e', 10}, {'n', 10}}));

  // Re-arming for "now" from the callback waits for the next advance instead of looping.
  std::function<void()> again = [&] {
    fired_.push_back({'g', clock_.TickMs()});
    clock_.SetAlarm(clock_.TickMs(), again);
  };
  fired_.clear();
  clock_.SetAlarm(12, again);
  // Goes from 10 to 15. The alarm runs at 12 and re-arms for 12, which is held over, so the
  // following advance by 0 runs it at tick 15.
  clock_.Advance(5);
  EXPECT_EQ(fired_, (Firings{{'g', 12}}));
  clock_.Advance(0);
  EXPECT_EQ(fired_, (Firings{{'g', 12}, {'g', 15}}));
}

TEST_F(ClockVirtual, SleepAdvancesTheClock) {
  clock_.SetAlarm(60, Record('a'));
  // Sleeping on this clock returns without real waiting and runs the alarms it passes, just as an
  // advance by 100 would.
  clock_.Sleep(100);
  EXPECT_EQ(fired_, (Firings{{'a', 60}}));
  EXPECT_EQ(clock_.TickMs(), 100);
  clock_.Advance(-5);  // time never runs back
  EXPECT_EQ(clock_.TickMs(), 100);
  // Zero means that clock time costs no real time.
  EXPECT_EQ(clock_.RealMsPerClockMs(), 0.0);
}

TEST_F(ClockVirtual, AlarmsMayBeSetFromAnotherThread) {
  constexpr int kCount = 2000;
  std::vector<int> hits(kCount, 0);
  std::thread setter([&] {
    // The setter races with the advances, so some alarms are set before their due time and others
    // after it. Each alarm has a counter of its own, which shows both a lost alarm and one that
    // ran twice.
    for (int i = 0; i < kCount; ++i) clock_.SetAlarm(i, [&hits, i] { ++hits[i]; });
  });
  for (int i = 0; i < kCount; ++i) clock_.Advance(1);
  setter.join();
  // Needed after the join: alarms set once the clock had passed their due time are still waiting
  // if no advance followed.
  clock_.Advance(0);
  EXPECT_EQ(hits, std::vector<int>(kCount, 1));
}

TEST(ClockCurrent, FreeFunctionsUseTheCurrentClock) {
  auto owned = std::make_unique<VirtualClock>(kStart);
  // Taken before the scope receives ownership; the pointer is empty after the move, while the
  // clock itself stays where it is.
  VirtualClock& clock = *owned;
  CurrentClockScope scope(std::move(owned));
  EXPECT_EQ(&CurrentClock(), &clock);
  // The start is 10:39:59.500, so 600 ms carry the seconds into the next minute: 10:40:00.100.
  Sleep(600);
  EXPECT_EQ(clock.TickMs(), 600);
  EXPECT_EQ(GetTickCount(), 600u);
  SYSTEMTIME st{};
  GetSystemTime(&st);
  EXPECT_EQ(st.wMinute, 40);
  EXPECT_EQ(st.wSecond, 0);
  EXPECT_EQ(st.wMilliseconds, 100);
  GetSystemTime(nullptr);  // ignored
}

TEST(ClockCurrent, TickCountWrapsAt32Bits) {
  auto owned = std::make_unique<VirtualClock>(0);
  VirtualClock& clock = *owned;
  CurrentClockScope scope(std::move(owned));
  // Stops at the largest 32-bit count. Six more milliseconds give 2^32 + 5, of which the 32-bit
  // count keeps 5 while the clock's own tick keeps the whole value.
  clock.Advance((std::int64_t{1} << 32) - 1);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
  clock.Advance(6);
  EXPECT_EQ(GetTickCount(), 5u);
  EXPECT_EQ(clock.TickMs(), (std::int64_t{1} << 32) + 5);
}

// Months count from 1 and days of the week from 0 for Sunday, so Saturday is 6. The row for -1
// needs division that rounds down: one millisecond before 1970 is 23:59:59.999 of the day before,
// not a negative field.
TEST(ClockCurrent, SystemTimeFieldsOfKnownInstants) {
  const struct {
    std::int64_t utcMs;
    SYSTEMTIME expected;  // year, month, day of week, day, hour, minute, second, ms
  } rows[] = {
      {kStart, {2026, 12, 6, 12, 10, 39, 59, 500}},
      {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {951868799999, {2000, 2, 2, 29, 23, 59, 59, 999}},
      {1709208000000, {2024, 2, 4, 29, 12, 0, 0, 0}},
      {-1, {1969, 12, 3, 31, 23, 59, 59, 999}},
      {-11644473600000, {1601, 1, 1, 1, 0, 0, 0, 0}},
      {253402300799999, {9999, 12, 5, 31, 23, 59, 59, 999}},
  };
  for (const auto& row : rows) {
    CurrentClockScope scope(std::make_unique<VirtualClock>(row.utcMs));
    SYSTEMTIME st{};
    GetSystemTime(&st);
    const SYSTEMTIME& e = row.expected;
    // Compared as lists so that a failure prints all eight fields at once.
    EXPECT_EQ(std::vector<int>({st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond,
                                st.wMilliseconds}),
              std::vector<int>({e.wYear, e.wMonth, e.wDayOfWeek, e.wDay, e.wHour, e.wMinute, e.wSecond,
                                e.wMilliseconds}))
        << row.utcMs;
  }
}

// The expected rate is the inverse of the speed: 60 gives 1/60 of a real millisecond per clock
// millisecond, 0.5 gives 2. An empty speed counts as unset and means 1.
TEST(ClockFromEnvironment, ReadsStartAndSpeed) {
  const struct {
    std::optional<std::string> start;
    std::optional<std::string> speed;
    std::int64_t utcMs;
    double realMsPerClockMs;
  } rows[] = {
      {"2026-12-12T10:39:59.500Z", kStandStill, kStart, 1e6},
      {"2026-12-12T10:39:59Z", kStandStill, kStart - 500, 1e6},
      {"1970-01-01T00:00:00.000Z", kStandStill, 0, 1e6},
      {"2024-02-29T12:00:00Z", kStandStill, 1709208000000, 1e6},
      {"1601-01-01T00:00:00Z", kStandStill, -11644473600000, 1e6},
      {"9999-12-31T23:59:59.999Z", kStandStill, 253402300799999, 1e6},
      {"2026-12-12T10:39:59.500Z", "60", kStart, 1.0 / 60},
      {"2026-12-12T10:39:59.500Z", "0.5", kStart, 2.0},
      {"2026-12-12T10:39:59.500Z", "2.", kStart, 0.5},
      {"2026-12-12T10:39:59.500Z", ".25", kStart, 4.0},
      {"2026-12-12T10:39:59.500Z", std::nullopt, kStart, 1.0},
      {"2026-12-12T10:39:59.500Z", "", kStart, 1.0},
  };
  for (const auto& row : rows) {
    ScopedEnv start("PLATFORM_CLOCK_START", row.start);
    ScopedEnv speed("PLATFORM_CLOCK_SPEED", row.speed);
    const auto clock = ClockFromEnvironment();
    EXPECT_DOUBLE_EQ(clock->RealMsPerClockMs(), row.realMsPerClockMs) << *row.start;
    // Only the clocks that stand still can be compared exactly; the faster ones may have moved on
    // between being built and being read.
    if (row.realMsPerClockMs >= 1e6) {
      EXPECT_EQ(clock->UtcMs(), row.utcMs) << *row.start;
    }
  }
}

TEST(ClockFromEnvironment, UnsetStartIsTheSystemTime) {
  ScopedEnv start("PLATFORM_CLOCK_START", std::nullopt);
  ScopedEnv speed("PLATFORM_CLOCK_SPEED", kStandStill);
  using namespace std::chrono;
  // The start time cannot be known exactly, so it is bracketed by readings taken just before and
  // just after the clock is built.
  const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const auto clock = ClockFromEnvironment();
  const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_GE(clock->UtcMs(), before);
  EXPECT_LE(clock->UtcMs(), after);
}

// A beacon started before the time service has set the clock must keep its slots by the time
// as set, not by the time it started with.
std::int64_t SystemTimeMs = kStart;
// A plain function, as its address is handed to the clock; the time it reports therefore lives in
// a variable outside the test.
std::int64_t ReadSystemTime() { return SystemTimeMs; }

TEST(ClockSystem, FollowsTheSystemTimeThroughStepsWhileItsTicksGoOn) {
  SystemTimeMs = kStart;
  const SystemClock clock(&ReadSystemTime);
  EXPECT_EQ(clock.UtcMs(), kStart);
  const std::int64_t ticks = clock.TickMs();
  // An hour forward, seven minutes back, then 59 seconds forward. UTC must match after each step,
  // while the ticks never fall below the first reading, even on the step back.
  for (const std::int64_t step : {3600000LL, -7 * 60000LL, 59000LL}) {
    SystemTimeMs += step;
    EXPECT_EQ(clock.UtcMs(), SystemTimeMs) << step;
    EXPECT_GE(clock.TickMs(), ticks) << step;
  }
  EXPECT_EQ(clock.RealMsPerClockMs(), 1.0);
}

TEST(ClockFromEnvironment, NeitherVariableGivesTheSystemClock) {
  // A speed of "1" with no start asks for nothing but real time, so it gives the same kind of
  // clock as no settings.
  for (const std::optional<std::string>& speed : {std::optional<std::string>(), std::optional<std::string>("1")}) {
    ScopedEnv start("PLATFORM_CLOCK_START", std::nullopt);
    ScopedEnv speedSetting("PLATFORM_CLOCK_SPEED", speed);
    const auto clock = ClockFromEnvironment();
    EXPECT_NE(dynamic_cast<const SystemClock*>(clock.get()), nullptr) << speed.value_or("unset");
  }
  ScopedEnv start("PLATFORM_CLOCK_START", std::nullopt);
  // A speed other than 1 is enough by itself to leave the system clock.
  ScopedEnv speed("PLATFORM_CLOCK_SPEED", "10");
  EXPECT_EQ(dynamic_cast<const SystemClock*>(ClockFromEnvironment().get()), nullptr);
}

TEST(ClockFromEnvironment, MalformedSettingsRaiseNamingTheVariable) {
  // Made of digits alone, so it has the form of a number, but 400 of them exceed the range of a
  // double, which ends near 1.8e308.
  const std::string overflowing(400, '9');
  const struct {
    const char* start;
    const char* speed;
    const char* variable;
  } rows[] = {
      {"2026-12-12 10:39:59Z", "1", "PLATFORM_CLOCK_START"},
      {"2026-12-12T10:39:59", "1", "PLATFORM_CLOCK_START"},
      {"2026-12-12T10:39:59.5Z", "1", "PLATFORM_CLOCK_START"},
      {"2026-12-12T10:39:59.500Zx", "1", "PLATFORM_CLOCK_START"},
      {"2026-13-12T10:39:59Z", "1", "PLATFORM_CLOCK_START"},
      {"2026-00-12T10:39:59Z", "1", "PLATFORM_CLOCK_START"},
      {"2026-12-00T10:39:59Z", "1", "PLATFORM_CLOCK_START"},
      {"2025-02-29T10:39:59Z", "1", "PLATFORM_CLOCK_START"},
      {"2100-02-29T10:39:59Z", "1", "PLATFORM_CLOCK_START"},
      {"2026-04-31T10:39:59Z", "1", "PLATFORM_CLOCK_START"},
      {"2026-12-12T24:00:00Z", "1", "PLATFORM_CLOCK_START"},
      {"2026-12-12T10:60:59Z", "1", "PLATFORM_CLOCK_START"},
      {"2026-12-12T10:39:60Z", "1", "PLATFORM_CLOCK_START"},
      {"1600-12-31T23:59:59Z", "1", "PLATFORM_CLOCK_START"},
      {"+026-12-12T10:39:59Z", "1", "PLATFORM_CLOCK_START"},
      {"2026-12-12T10:39:59.500Z", "0", "PLATFORM_CLOCK_SPEED"},
      {"2026-12-12T10:39:59.500Z", "0.000", "PLATFORM_CLOCK_SPEED"},
      {"2026-12-12T10:39:59.500Z", "-1", "PLATFORM_CLOCK_SPEED"},
      {"2026-12-12T10:39:59.500Z", "fast", "PLATFORM_CLOCK_SPEED"},
      {"2026-12-12T10:39:59.500Z", "1,5", "PLATFORM_CLOCK_SPEED"},
      {"2026-12-12T10:39:59.500Z", "1.2.3", "PLATFORM_CLOCK_SPEED"},
      {"2026-12-12T10:39:59.500Z", ".", "PLATFORM_CLOCK_SPEED"},
      {"2026-12-12T10:39:59.500Z", "inf", "PLATFORM_CLOCK_SPEED"},
      {"2026-12-12T10:39:59.500Z", "1e3", "PLATFORM_CLOCK_SPEED"},
      {"2026-12-12T10:39:59.500Z", " 2", "PLATFORM_CLOCK_SPEED"},
      {"2026-12-12T10:39:59.500Z", overflowing.c_str(), "PLATFORM_CLOCK_SPEED"},
  };
  // The other setting in each row is well formed, so the name expected in the message is that of
  // the one refused. 2100-02-29 is among them because a century is a leap year only when 400
  // divides it.
  for (const auto& row : rows) {
    ScopedEnv start("PLATFORM_CLOCK_START", row.start);
    ScopedEnv speed("PLATFORM_CLOCK_SPEED", row.speed);
    try {
      ClockFromEnvironment();
      ADD_FAILURE() << "accepted " << row.start << " / " << row.speed;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(row.variable), std::string::npos) << e.Message();
    }
  }
}

TEST(ClockCurrent, MalformedEnvironmentFallsBackToTheSystemClock) {
  ScopedEnv start("PLATFORM_CLOCK_START", "yesterday");
  CurrentClockScope scope(nullptr);  // the next use builds the clock anew
  ::testing::internal::CaptureStderr();
  // The clock is built inside the capture, so its complaint about the variable is caught. A bad
  // setting is reported here, not raised as it is by ClockFromEnvironment.
  Clock& clock = CurrentClock();
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(clock.RealMsPerClockMs(), 1.0);
  EXPECT_NE(message.find("PLATFORM_CLOCK_START"), std::string::npos) << message;
}

TEST(ClockCurrent, FirstUseBuildsTheClockFromTheEnvironment) {
  ScopedEnv start("PLATFORM_CLOCK_START", "2026-12-12T10:39:59.500Z");
  ScopedEnv speed("PLATFORM_CLOCK_SPEED", kStandStill);
  // With no current clock, the GetSystemTime call below is the first use. The clock it builds must
  // also be the one CurrentClock returns afterwards.
  CurrentClockScope scope(nullptr);
  SYSTEMTIME st{};
  GetSystemTime(&st);
  EXPECT_EQ(CurrentClock().UtcMs(), kStart);
  EXPECT_EQ(st.wDayOfWeek, 6);
  EXPECT_EQ(st.wMilliseconds, 500);
}

TEST(ClockScaled, ScalesRealTime) {
  const ScaledClock fast(kStart, 60.0);
  EXPECT_DOUBLE_EQ(fast.RealMsPerClockMs(), 1.0 / 60);
  // At this speed a tick takes 1000 real seconds, so both readings stay at their start values.
  ScaledClock still(kStart, 1e-6);
  EXPECT_EQ(still.TickMs(), 0);
  EXPECT_EQ(still.UtcMs(), kStart);
  ScaledClock(kStart, 1e9).Sleep(1000);  // one real microsecond
}

TEST(ClockScaled, RejectsSpeedsThatAreNotAboveZeroOrNotFinite) {
  // NaN needs its own row: it compares false with everything, so a check for "zero or less" would
  // let it through.
  for (double speed : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    EXPECT_THROW(ScaledClock(0, speed), Exception) << speed;
  }
}

}  // namespace
