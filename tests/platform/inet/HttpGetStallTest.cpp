// GETs from a local server that answers too slowly or not at all, in real time with short
// limits: each fails on its own, no sooner than its limit and soon after it, saying why and
// where. Bounds are generous: a busy machine only makes a GET end later, never sooner.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/inet/HttpGet.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ImageTools.h"

namespace {

using std::chrono::milliseconds;
using TClock = std::chrono::steady_clock;

// How late after its limit a GET may end on a busy machine.
constexpr milliseconds kSlack{2500};

TEST(HttpGetStall, ASlowOrSilentServerFailsTheGetAtItsLimit) {
  image_tools::ToolDir dir;
  HttpTestServer server{dir / ""};
  ASSERT_NE(server.Port(), 0);
  const THttpLimits tight{1024, milliseconds(1000), milliseconds(60'000)};
  // A trickle of about 200 bytes a second keeps a pace of 64 bytes a second.
  const THttpLimits paced{64, milliseconds(1000), milliseconds(2000)};
  const struct {
    const char* path;
    THttpLimits limits;
    // The GET ends between the two, give or take the slack.
    milliseconds earliest;
    milliseconds latest;
    const char* why;  // empty: a busy machine may break either limit
  } cases[] = {
      {"/__silent", tight, milliseconds(1000), milliseconds(1000), "under 1024 bytes in 1 s"},
      {"/__stall", tight, milliseconds(1000), milliseconds(1000), "under 1024 bytes in 1 s"},
      {"/__trickle", tight, milliseconds(1000), milliseconds(1000), "under 1024 bytes in 1 s"},
      {"/__trickle", paced, milliseconds(1000), milliseconds(2000), ""},
      // Five steps of 0.9 s each, then silence: the window runs on across the redirects.
      {"/__slowredirect/4", tight, milliseconds(1000), milliseconds(1000), "under 1024 bytes in 1 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    THttpRequest request;
    request.Host = "127.0.0.1";
    request.Port = server.Port();
    request.Path = c.path;
    request.Limits = c.limits;
    const auto start = TClock::now();
    const THttpResponse r = HttpGet(request);
    const auto took = std::chrono::duration_cast<milliseconds>(TClock::now() - start);
    EXPECT_EQ(r.Outcome, THttpOutcome::TooSlow);
    EXPECT_TRUE(r.Body.empty());
    EXPECT_GE(took, c.earliest);
    EXPECT_LT(took, c.latest + kSlack);
    EXPECT_EQ(r.Error.rfind(server.Url(c.path), 0), 0u) << r.Error;
    if (*c.why != '\0') {
      EXPECT_TRUE(r.Error.ends_with(c.why)) << r.Error;
    }
  }
}

}  // namespace
