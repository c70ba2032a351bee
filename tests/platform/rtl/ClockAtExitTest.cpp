// The current clock outlives the program's exit: threads still running then (the driver
// thread of a wave device the program leaves open) go on reading it while static objects are
// destroyed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/rtl/time/Clock.h"

namespace {

bool clockDestroyed = false;

class WatchedClock : public ScaledClock {
 public:
  WatchedClock() : ScaledClock(0, 1.0) {}
  ~WatchedClock() override { clockDestroyed = true; }
};

// Built before main, so destroyed after every static object the run builds later (the
// clock's own among them): it reads the clock as late as anything at exit can.
struct LateReader {
  Clock* clock = nullptr;
  ~LateReader() {
    if (clock == nullptr) return;
    if (clockDestroyed) std::_Exit(3);
    clock->TickMs();
  }
} lateReader;

TEST(ClockAtExit, TheCurrentClockIsStillThereAfterStaticObjectsAreDestroyed) {
  EXPECT_EXIT(
      {
        SetCurrentClock(std::make_unique<WatchedClock>());
        lateReader.clock = &CurrentClock();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
