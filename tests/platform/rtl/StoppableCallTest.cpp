// A call a stop leaves behind: the caller returns while the call still runs, what the call
// raises reaches a caller that waited for it, and the next call starts only once the one
// left behind has ended. No clock is read: the calls hold on latches the test opens.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>

#include "platform/rtl/threads/StoppableCall.h"

namespace {

TEST(StoppableCall, RunsToItsEndAndRaisesOnTheCallersThread) {
  int value = 0;
  EXPECT_TRUE(CallUntilStopped([&] { value = 7; }, [] { return false; }));
  EXPECT_EQ(value, 7);
  EXPECT_THROW(CallUntilStopped([] { throw std::runtime_error("decoder"); }, [] { return false; }),
               std::runtime_error);
}

TEST(StoppableCall, AStopLeavesTheCallBehindAndTheNextCallWaitsForIt) {
  // The first call holds until the test lets it go, and raises then: a call left behind
  // catches what it raises.
  auto release = std::make_shared<std::promise<void>>();
  auto firstEnded = std::make_shared<std::atomic<bool>>(false);
  std::shared_future<void> released = release->get_future().share();
  std::atomic<bool> stop = false;
  const bool ended = CallUntilStopped(
      [released, firstEnded] {
        released.wait();
        firstEnded->store(true);
        throw std::runtime_error("ended after its caller");
      },
      // The caller looks at its stop while the call runs: the stop comes at its second look.
      [&] { return stop.exchange(true); });
  EXPECT_FALSE(ended);
  EXPECT_FALSE(firstEnded->load());

  // The second call looks at its stop while it waits for the first; the first is let go
  // from there, and the second's work must find it ended.
  int looks = 0;
  bool firstEndedBeforeSecond = false;
  EXPECT_TRUE(CallUntilStopped([&] { firstEndedBeforeSecond = firstEnded->load(); },
                               [&] {
                                 if (++looks == 3) release->set_value();
                                 return false;
                               }));
  EXPECT_GE(looks, 3);
  EXPECT_TRUE(firstEndedBeforeSecond);
}

TEST(StoppableCall, AStopWhileWaitingForACallLeftBehindStartsNothing) {
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  EXPECT_FALSE(CallUntilStopped([released] { released.wait(); }, [] { return true; }));
  bool started = false;
  EXPECT_FALSE(CallUntilStopped([&] { started = true; }, [] { return true; }));
  EXPECT_FALSE(started);
  release->set_value();
  // Once the call left behind ends, calls run again.
  EXPECT_TRUE(CallUntilStopped([&] { started = true; }, [] { return false; }));
  EXPECT_TRUE(started);
}

}  // namespace
