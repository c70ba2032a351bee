/*
 * Supplies the time behind GetTickCount, GetSystemTime and Sleep, which ask CurrentClock at each
 * call, so that replacing the clock redirects all three. The clock is built on first use under the
 * slot's mutex, from the settings if they parse and as a SystemClock if not. Real-time clocks
 * derive their ticks from a steady reading taken at construction, while a VirtualClock holds a
 * tick that Advance moves, running due alarms from an ordered queue on the way. Calendar dates are
 * converted through day counts from 1970, with floor division so that earlier times work too.
 */
#include "platform/rtl/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/settings/PlatformSettings.h"
#include "platform/rtl/text/CConvert.h"

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// Bound for times computed in floating point: far beyond any real run, far inside int64.
constexpr double kTimeLimit = 4.0e18;

// Steady time has no meaningful zero of its own: only differences between two readings count.
std::int64_t SteadyNowNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemUtcNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Converting an out-of-range double to an integer is undefined, so the bounds come first. The
// negated comparisons also catch NaN, which fails every comparison and ends at the lower bound.
std::int64_t ClampToInt64(double value) {
  if (!(value > -kTimeLimit)) return static_cast<std::int64_t>(-kTimeLimit);
  if (!(value < kTimeLimit)) return static_cast<std::int64_t>(kTimeLimit);
  return static_cast<std::int64_t>(value);
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  // A sum overflows only when both operands have the same sign, so the sign of b tells which end
  // was passed.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

// Rounds towards minus infinity, where / rounds towards zero. One millisecond before 1970 is -1:
// FloorDiv by kMsPerDay gives day -1 and FloorMod gives 86399999, that day's last millisecond.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

bool IsLeapYear(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// m must be 1 to 12, since it indexes the table; callers check the month first.
int DaysInMonth(std::int64_t y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, counted in 400-year cycles of
// 146097 days over years that begin on 1 March (so the leap day ends a year).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yearOfEra = y - era * 400;
  // Months count from March as 0, and (153 * month + 2) / 5 gives the days before each: 31 for
  // April, 61 for May. 1970-01-01 becomes year 1969, month 10, day 306 of its year; with era 4 and
  // year 369 of it the sum is 584388 + 135080 - 719468 = 0.
  const std::int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, through the same years that begin on 1 March.
void CivilFromDays(std::int64_t days, std::int64_t& y, int& m, int& d) {
  days += 719468;
  const std::int64_t era = FloorDiv(days, 146097);
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365, or the end of a cycle would spill into a
  // further year. The last day, 146096, gives (146096 - 100 + 4 - 1) / 365 = 399, where plain
  // division would give 400.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  d = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  m = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  // January and February close a year that began in March, so they belong to the next calendar
  // year.
  y = era * 400 + yearOfEra + (m <= 2 ? 1 : 0);
}

// Reads exactly `count` decimal digits at `pos`.
bool Digits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// "YYYY-MM-DDTHH:MM:SS[.fff]Z", every field in range; years 1601..9999 as in SYSTEMTIME.
bool ParseUtcTime(std::string_view text, std::int64_t& utcMs) {
  // The two lengths allowed make every fixed index below valid, and leave no room for trailing
  // text.
  if (text.size() != 20 && text.size() != 24) return false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  if (!Digits(text, 0, 4, year) || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
      !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) || text[13] != ':' ||
      !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
    return false;
  std::size_t pos = 19;
  if (text.size() == 24) {
    if (text[19] != '.' || !Digits(text, 20, 3, ms)) return false;
    pos = 23;
  }
  if (text[pos] != 'Z') return false;
  // The month is checked before DaysInMonth uses it as an index. A leap second, written as 60, is
  // refused.
  if (year < 1601 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    return false;
  utcMs = DaysFromCivil(year, month, day) * kMsPerDay + ((hour * 60 + minute) * 60 + second) * 1000LL + ms;
  return true;
}

// Plain decimal ("60", "0.5", "2."), no sign, exponent or hexadecimal form.
bool ParseSpeed(std::string_view text, double& speed) {
  bool digit = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  double value = 0;
  // A lone "." has no digit and fails, as does "0.0", which is not above 0. The finite check
  // covers digit strings too long for a double.
  if (!digit || !ScanDouble(text, value) || !(value > 0) || !std::isfinite(value)) return false;
  speed = value;
  return true;
}

struct ClockSlot {
  std::mutex mutex;
  std::unique_ptr<Clock> clock;
  // Outlives the clock itself: if SetCurrentClock empties the slot, the next build from bad
  // settings does not print the message again.
  bool warned = false;
};

// Never destroyed: the program leaves its wave device open at exit, and that device's driver
// thread goes on reading the clock while the exit destroys static objects.
ClockSlot& TheClockSlot() {
  static ClockSlot& slot = *new ClockSlot;
  return slot;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ScaledClock::ScaledClock(std::int64_t startUtcMs, double speed)
    : startUtcMs_(startUtcMs), speed_(speed), startSteadyNs_(SteadyNowNs()) {
  // Written as a negation so that NaN is refused too; TickMs multiplies by the speed and Sleep
  // divides by it.
  if (!(speed > 0) || !std::isfinite(speed)) throw Exception("The clock speed must be a finite number above 0");
}

std::int64_t ScaledClock::TickMs() const {
  const double elapsedMs = static_cast<double>(SteadyNowNs() - startSteadyNs_) / 1e6;
  // At speed 60, one real second gives 60 * 1000 = 60000 ticks.
  return ClampToInt64(speed_ * elapsedMs);
}

std::int64_t ScaledClock::UtcMs() const { return SaturatingAdd(startUtcMs_, TickMs()); }

void ScaledClock::Sleep(DWORD ms) {
  // Clock time back to real time: at speed 60, Sleep(60000) waits 1e9 ns, one second. A tiny speed
  // can make this huge or infinite, which the clamp below bounds.
  const double realNs = static_cast<double>(ms) * 1e6 / speed_;
  std::this_thread::sleep_for(std::chrono::nanoseconds(ClampToInt64(realNs)));
}

double ScaledClock::RealMsPerClockMs() const { return 1.0 / speed_; }

// ---------------------------------------------------------------------------------------------

// The base gives only the ticks: UtcMs asks the source at every reading, so its start is none.
SystemClock::SystemClock(UtcSource utcNow) : ScaledClock(0, 1.0), utcNow_(utcNow ? utcNow : SystemUtcNowMs) {}

std::int64_t SystemClock::UtcMs() const { return utcNow_(); }

// ---------------------------------------------------------------------------------------------

struct VirtualClock::State {
  struct Entry {
    int id;
    std::int64_t setAtTick;
    std::uint64_t setOrder;
    Alarm alarm;
  };
  using Key = std::pair<std::int64_t, std::uint64_t>;  // due tick, order of setting

  explicit State(std::int64_t start) : startUtcMs(start) {}

  mutable std::mutex mutex;
  std::int64_t tick = 0;
  const std::int64_t startUtcMs;
  int nextId = 1;
  std::uint64_t nextOrder = 0;
  std::map<Key, Entry> queue;
  std::unordered_map<int, Key> keyOfId;
};

VirtualClock::VirtualClock(std::int64_t startUtcMs) : state_(std::make_unique<State>(startUtcMs)) {}
VirtualClock::~VirtualClock() = default;

std::int64_t VirtualClock::TickMs() const {
  std::lock_guard lock(state_->mutex);
  return state_->tick;
}

std::int64_t VirtualClock::UtcMs() const {
  std::lock_guard lock(state_->mutex);
  return SaturatingAdd(state_->startUtcMs, state_->tick);
}

void VirtualClock::Sleep(DWORD ms) { Advance(ms); }

void VirtualClock::Advance(std::int64_t ms) {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  const std::int64_t target = SaturatingAdd(s.tick, ms < 0 ? 0 : ms);
  // Marks off alarms set from here on. In an advance from 0 to 100, a callback at 50 that sets an
  // alarm for 60 has it run in this advance, but one for 50 is left for the next.
  const std::uint64_t firstNewOrder = s.nextOrder;
  for (;;) {
    // The search starts over each time, because the queue may have changed while the lock was
    // released for a callback.
    auto it = s.queue.begin();
    // An alarm set during this advance for its own moment or earlier waits for the next
    // advance; otherwise a callback re-arming itself "now" would never let Advance return.
    while (it != s.queue.end() && it->first.first <= target && it->second.setOrder >= firstNewOrder &&
           it->first.first <= it->second.setAtTick)
      ++it;
    if (it == s.queue.end() || it->first.first > target) break;
    // An overdue alarm must not turn the clock back.
    s.tick = std::max(s.tick, it->first.first);
    // The alarm leaves both maps before it runs, so cancelling its id from then on finds nothing
    // and no other advance can fire it again.
    Alarm alarm = std::move(it->second.alarm);
    s.keyOfId.erase(it->second.id);
    s.queue.erase(it);
    // The mutex is not recursive: a callback that reads the clock, sets an alarm or sleeps on it
    // would deadlock if it were still held.
    lock.unlock();
    if (alarm) alarm();
    lock.lock();
  }
  // A callback may itself have advanced the clock past this target.
  s.tick = std::max(s.tick, target);
}

int VirtualClock::SetAlarm(std::int64_t dueTickMs, Alarm alarm) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  int id = 0;
  // Ids run from 1 to INT_MAX and then start over, passing those still pending; 0 is never handed
  // out.
  do {
    id = s.nextId;
    s.nextId = s.nextId == INT_MAX ? 1 : s.nextId + 1;
  } while (s.keyOfId.count(id) != 0);
  const State::Key key{dueTickMs, s.nextOrder};
  s.queue.emplace(key, State::Entry{id, s.tick, s.nextOrder, std::move(alarm)});
  ++s.nextOrder;
  s.keyOfId.emplace(id, key);
  return id;
}

// An unknown id, or one already fired or cancelled, is ignored. A callback that has begun is
// neither stopped nor waited for.
void VirtualClock::CancelAlarm(int id) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  const auto found = s.keyOfId.find(id);
  if (found == s.keyOfId.end()) return;
  s.queue.erase(found->second);
  s.keyOfId.erase(found);
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<Clock> ClockFromEnvironment() {
  std::int64_t startUtcMs = 0;
  const std::string start = settings::Setting("PLATFORM_CLOCK_START");
  if (!start.empty() && !ParseUtcTime(start, startUtcMs)) {
    throw Exception("PLATFORM_CLOCK_START=\"" + start + "\" is not a UTC time of the form YYYY-MM-DDTHH:MM:SS[.fff]Z");
  }
  double speed = 1.0;
  if (const std::string text = settings::Setting("PLATFORM_CLOCK_SPEED"); !text.empty()) {
    if (!ParseSpeed(text, speed)) {
      throw Exception("PLATFORM_CLOCK_SPEED=\"" + text + "\" is not a decimal number above 0");
    }
  }
  // A start time, even at speed 1, needs a ScaledClock, which does not follow later changes to the
  // system time. A speed alone starts from the system time read once here.
  if (start.empty() && speed == 1.0) return std::make_unique<SystemClock>();
  return std::make_unique<ScaledClock>(start.empty() ? SystemUtcNowMs() : startUtcMs, speed);
}

// The reference is used after the lock is released, so a clock taken out by SetCurrentClock must
// be kept alive while another thread may still be using it, such as in a long Sleep.
Clock& CurrentClock() {
  ClockSlot& slot = TheClockSlot();
  std::lock_guard lock(slot.mutex);
  if (!slot.clock) {
    try {
      slot.clock = ClockFromEnvironment();
    } catch (const Exception& e) {
      // There must always be a clock: say why the settings are ignored, and run in real time.
      if (!slot.warned) std::fprintf(stderr, "%s; using the system clock\n", e.what());
      slot.warned = true;
      slot.clock = std::make_unique<SystemClock>();
    }
  }
  return *slot.clock;
}

std::unique_ptr<Clock> SetCurrentClock(std::unique_ptr<Clock> clock) {
  ClockSlot& slot = TheClockSlot();
  std::lock_guard lock(slot.mutex);
  // Ownership passes both ways. Passing null empties the slot, and the next CurrentClock builds a
  // clock from the environment again.
  std::swap(slot.clock, clock);
  return clock;
}

// Keeps the low 32 bits: tick 4294967301 reads as 5.
DWORD GetTickCount() { return static_cast<DWORD>(static_cast<std::uint64_t>(CurrentClock().TickMs())); }

void GetSystemTime(SYSTEMTIME* st) {
  if (st == nullptr) return;
  // Keeps a saturated time away from the ends of int64, where the multiplication in FloorMod could
  // overflow. Ordinary times survive the trip through double, which is exact up to 2^53.
  const std::int64_t utcMs = ClampToInt64(static_cast<double>(CurrentClock().UtcMs()));
  const std::int64_t days = FloorDiv(utcMs, kMsPerDay);
  const std::int64_t msOfDay = FloorMod(utcMs, kMsPerDay);
  std::int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  st->wYear = static_cast<WORD>(year);
  st->wMonth = static_cast<WORD>(month);
  st->wDay = static_cast<WORD>(day);
  // The floor form keeps days before 1970 within 0 to 6: day -5 gives 6, a Saturday.
  st->wDayOfWeek = static_cast<WORD>(FloorMod(days + 4, 7));  // 1970-01-01 was a Thursday
  st->wHour = static_cast<WORD>(msOfDay / 3'600'000);
  st->wMinute = static_cast<WORD>(msOfDay / 60'000 % 60);
  st->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  st->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
}

void Sleep(DWORD ms) { CurrentClock().Sleep(ms); }
