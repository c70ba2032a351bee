// The close's guard on a clock of the test's own: the last step and the end come at the
// guard's time counted from the request, however late the guard wakes, and a last step that
// raises does not keep the end from coming.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/threads/CloseDeadline.h"

namespace {

using std::chrono::milliseconds;

struct GuardCase {
  const char* name;
  milliseconds woke;  // when the guard starts its work, after the request
  bool stepRaises;
  std::vector<std::string> expected;
};
[[maybe_unused]] void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class CloseGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(CloseGuardTest, TakesTheLastStepAndEndsAtTheDeadline) {
  const CloseGuard::Clock::time_point requested{std::chrono::hours(1)};
  CloseGuard::Clock::time_point now = requested + GetParam().woke;
  const auto at = [&] { return std::to_string(std::chrono::duration_cast<milliseconds>(now - requested).count()); };
  std::vector<std::string> events;
  const CloseGuard guard{[&](CloseGuard::Clock::time_point deadline) { now = std::max(now, deadline); },
                         [&] {
                           events.push_back("step at " + at());
                           if (GetParam().stepRaises) throw std::runtime_error("port gone");
                         },
                         [&](int status) { events.push_back("end " + std::to_string(status) + " at " + at()); }};
  guard.Run(requested);
  EXPECT_EQ(events, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseGuardTest,
    ::testing::Values(GuardCase{"AtOnce", milliseconds(0), false, {"step at 1600", "end 0 at 1600"}},
                      GuardCase{"WokenLate", milliseconds(1500), false, {"step at 1600", "end 0 at 1600"}},
                      GuardCase{"WokenAfterTheDeadline", milliseconds(2600), false, {"step at 2600", "end 0 at 2600"}},
                      GuardCase{"StepRaises", milliseconds(0), true, {"step at 1600", "end 0 at 1600"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
