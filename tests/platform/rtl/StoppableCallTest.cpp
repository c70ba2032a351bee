// Calls a stop leaves behind: the caller returns while the call still runs, what a call
// raises reaches a caller that waited for it, and the next call starts only once the one
// left behind has ended. No clock is read: the calls hold on latches the test opens.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/rtl/threads/StoppableCall.h"

namespace {

const auto kNeverStopped = [] { return false; };
const auto kStopped = [] { return true; };

TEST(StoppableCall, CallsRunOneAfterTheOtherOnOneThreadAndRaiseOnTheCallers) {
  StoppableCaller caller;
  std::thread::id first, second;
  EXPECT_TRUE(caller.Call([&] { first = std::this_thread::get_id(); }, kNeverStopped));
  EXPECT_THROW(caller.Call([] { throw std::runtime_error("decoder"); }, kNeverStopped), std::runtime_error);
  EXPECT_TRUE(caller.Call([&] { second = std::this_thread::get_id(); }, kNeverStopped));
  EXPECT_EQ(first, second);
  EXPECT_NE(first, std::this_thread::get_id());
}

TEST(StoppableCall, AStopLeavesTheCallBehindAndTheNextCallWaitsForIt) {
  // The first call holds until the test lets it go, and raises then: a call left behind
  // catches what it raises.
  auto release = std::make_shared<std::promise<void>>();
  auto firstEnded = std::make_shared<std::atomic<bool>>(false);
  std::shared_future<void> released = release->get_future().share();
  {
    StoppableCaller caller;
    std::atomic<bool> stop = false;
    const bool ended = caller.Call(
        [released, firstEnded] {
          released.wait();
          firstEnded->store(true);
          throw std::runtime_error("ended after its caller");
        },
        // The caller looks at its stop while the call runs: the stop comes at its second look.
        [&] { return stop.exchange(true); });
    EXPECT_FALSE(ended);
    EXPECT_FALSE(firstEnded->load());
    // A caller left behind takes no more calls.
    bool ran = false;
    EXPECT_FALSE(caller.Call([&] { ran = true; }, kNeverStopped));
    EXPECT_FALSE(ran);
  }

  // Another caller's call looks at its stop while it waits for the first; the first is let go
  // from there, and the second's work must find it ended.
  StoppableCaller next;
  int looks = 0;
  bool firstEndedBeforeSecond = false;
  EXPECT_TRUE(next.Call([&] { firstEndedBeforeSecond = firstEnded->load(); },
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
  EXPECT_FALSE(StoppableCaller().Call([released] { released.wait(); }, kStopped));
  StoppableCaller caller;
  bool started = false;
  EXPECT_FALSE(caller.Call([&] { started = true; }, kStopped));
  EXPECT_FALSE(started);
  release->set_value();
  // Once the call left behind ends, calls run again, by the caller that waited too.
  EXPECT_TRUE(caller.Call([&] { started = true; }, kNeverStopped));
  EXPECT_TRUE(started);
}

}  // namespace
