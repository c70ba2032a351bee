#pragma once
// Puts a virtual clock in place for one test and restores the previous clock afterwards.

#include <memory>

#include "platform/rtl/time/Clock.h"

class VirtualClockScope {
 public:
  explicit VirtualClockScope(std::int64_t startUtcMs = 1'781'260'799'500)  // 2026-06-12 10:39:59.5 UTC
      : clock_(new VirtualClock(startUtcMs)), previous_(SetCurrentClock(std::unique_ptr<Clock>(clock_))) {}
  ~VirtualClockScope() { SetCurrentClock(std::move(previous_)); }
  VirtualClock& operator*() const { return *clock_; }
  VirtualClock* operator->() const { return clock_; }

 private:
  VirtualClock* clock_;
  std::unique_ptr<Clock> previous_;
};
