// The limits of a GET told from the body's bytes at given moments: each further MinBytes must
// come within Window of the last, the whole GET within Total.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/inet/HttpPace.h"

namespace {

using std::chrono::milliseconds;

struct Reading {
  int atMs;
  std::size_t received;
};

// The verdict of the last reading, after all before it said the GET may go on.
std::string Verdict(const THttpLimits& Limits, const std::vector<Reading>& Readings) {
  const THttpPace::TClock::time_point start{};
  THttpPace pace(Limits, start);
  std::string why;
  for (const Reading& r : Readings) {
    EXPECT_TRUE(why.empty()) << "broke early: " << why;
    why = pace.Check(r.received, start + milliseconds(r.atMs));
  }
  return why;
}

TEST(HttpPace, EachFurtherStepMustComeWithinTheWindowAndAllWithinTheTotal) {
  const THttpLimits limits{1024, milliseconds(30'000), milliseconds(600'000)};
  const std::string slow = "under 1024 bytes in 30 s";
  // 2 KiB every 25 s, up to 10 minutes.
  std::vector<Reading> steady;
  for (int k = 1; k <= 24; ++k) steady.push_back({25'000 * k, 2048u * static_cast<std::size_t>(k)});
  const struct {
    const char* name;
    std::vector<Reading> readings;
    std::string verdict;
  } cases[] = {
      {"nothing yet, just inside the window", {{29'999, 0}}, ""},
      {"nothing in the window", {{30'000, 0}}, slow},
      {"1023 bytes are not enough", {{10'000, 1023}, {30'000, 1023}}, slow},
      {"1024 bytes open a new window", {{10'000, 1024}, {39'999, 2047}}, ""},
      {"which also closes", {{10'000, 1024}, {40'000, 2047}}, slow},
      {"a big step counts from when it was seen", {{20'000, 100'000}, {49'999, 100'500}}, ""},
      {"a steady pace, but too long in all", steady, "not finished in 600 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Verdict(limits, c.readings), c.verdict);
  }
}

TEST(HttpPace, ShortLimitsAreToldInMilliseconds) {
  EXPECT_EQ(Verdict({64, milliseconds(1500), milliseconds(600'000)}, {{1500, 63}}), "under 64 bytes in 1500 ms");
  EXPECT_EQ(Verdict({64, milliseconds(1000), milliseconds(2500)}, {{900, 64}, {1800, 128}, {2500, 192}}),
            "not finished in 2500 ms");
}

}  // namespace
