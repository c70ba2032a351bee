#pragma once
// One clock behind GetTickCount, GetSystemTime, Sleep and the timers, so that schedules,
// time-outs and audio pacing run in virtual time under test and at any speed in the program.
//
// The program's clock comes from the environment:
//   PLATFORM_CLOCK_START  UTC start time, "YYYY-MM-DDTHH:MM:SS[.fff]Z"; unset: the system time
//   PLATFORM_CLOCK_SPEED  speed factor (> 0), default 1; 60 runs an hour in a minute

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/rtl/core/WinTypes.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

DWORD GetTickCount();               // clock milliseconds since the clock started, wrapping at 2^32
void GetSystemTime(SYSTEMTIME* st);  // clock time in UTC
void Sleep(DWORD ms);                // clock milliseconds

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t TickMs() const = 0;  // monotonic, from 0 at the clock's start
  virtual std::int64_t UtcMs() const = 0;   // milliseconds since 1970-01-01 00:00 UTC
  virtual void Sleep(DWORD ms) = 0;
  // Real milliseconds per clock millisecond; 0 for a clock that moves only when advanced.
  virtual double RealMsPerClockMs() const = 0;
};

// A clock that starts at a given UTC time and runs at `speed` times real time.
class ScaledClock : public Clock {
 public:
  ScaledClock(std::int64_t startUtcMs, double speed);
  std::int64_t TickMs() const override;
  std::int64_t UtcMs() const override;
  void Sleep(DWORD ms) override;
  double RealMsPerClockMs() const override;

 private:
  std::int64_t startUtcMs_;
  double speed_;
  std::int64_t startSteadyNs_;
};

// The clock of a beacon left to run: real time whose UTC time is the system's at every reading,
// so that the schedule follows the system clock as the time service sets it, steps included.
// Its ticks stay monotonic.
class SystemClock : public ScaledClock {
 public:
  using UtcSource = std::int64_t (*)();
  // `utcNow` reads the system's UTC time in milliseconds; tests give their own.
  explicit SystemClock(UtcSource utcNow = nullptr);
  std::int64_t UtcMs() const override;

 private:
  UtcSource utcNow_;
};

// A clock that stands still until advanced. Alarms set on it fire, in time order and on the
// advancing thread, with the clock standing at their due time; Sleep advances the clock.
// Thread-safe: alarms may be set and cancelled from any thread.
class VirtualClock : public Clock {
 public:
  using Alarm = std::function<void()>;
  explicit VirtualClock(std::int64_t startUtcMs);
  ~VirtualClock() override;

  std::int64_t TickMs() const override;
  std::int64_t UtcMs() const override;
  void Sleep(DWORD ms) override;
  double RealMsPerClockMs() const override { return 0.0; }

  void Advance(std::int64_t ms);
  // Returns an id for CancelAlarm; an alarm due now or earlier fires at the next Advance.
  int SetAlarm(std::int64_t dueTickMs, Alarm alarm);
  void CancelAlarm(int id);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The clock in use. The first call builds it from the environment.
Clock& CurrentClock();
// Replaces the clock in use (tests); returns the previous one.
std::unique_ptr<Clock> SetCurrentClock(std::unique_ptr<Clock> clock);
// The clock the environment describes (see above): with neither variable set (or a speed of
// 1 without a start), the SystemClock. Raises Exception on malformed settings.
std::unique_ptr<Clock> ClockFromEnvironment();
