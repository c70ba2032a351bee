// A call run on a thread of its own and waited for at most a while: one that raises ends
// as one that brought nothing, and the process lives.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "platform/rtl/threads/BoundedWait.h"

namespace {

TEST(BoundedWait, ACallThatRaisesBringsNoResult) {
  BoundedCaller caller;
  const auto result = CallAtMost<int>(caller, std::chrono::hours(1), []() -> int {
    throw std::runtime_error("no device");
  });
  EXPECT_FALSE(result.has_value());
  // The caller is free for the next call.
  EXPECT_EQ(CallAtMost<int>(caller, std::chrono::hours(1), [] { return 7; }), 7);
}

}  // namespace
