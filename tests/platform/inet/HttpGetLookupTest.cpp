// GETs of a host whose name lookup gets no answer: a stop and each limit end the GET while
// the lookup is still held, as they do once a connection is open.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/inet/HttpGet.h"
#include "tests/support/HeldLookup.h"

namespace {

using std::chrono::milliseconds;

THttpRequest HeldGet(const THttpLimits& Limits) {
  THttpRequest r;
  r.Host = HeldLookup::kHost;
  r.Path = "/image.png";
  r.Limits = Limits;
  return r;
}

TEST(HttpGetLookup, AStopEndsTheGetDuringTheLookup) {
  HeldLookup hold;
  THttpRequest request = HeldGet({});
  request.Stopped = [&] { return hold.Begun() > 0; };
  const THttpResponse r = HttpGet(request);
  EXPECT_EQ(r.Outcome, THttpOutcome::Stopped);
  EXPECT_EQ(hold.Begun(), 1);
  EXPECT_FALSE(hold.Guarded()) << "the stop waited for the lookup";
}

TEST(HttpGetLookup, ALookupCountsTowardsEachLimit) {
  const struct {
    THttpLimits limits;
    const char* why;
  } cases[] = {
      {{1024, milliseconds(200), milliseconds(600'000)}, "under 1024 bytes in 200 ms"},
      {{1024, milliseconds(30'000), milliseconds(200)}, "not finished in 200 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    HeldLookup hold;
    const THttpResponse r = HttpGet(HeldGet(c.limits));
    EXPECT_EQ(r.Outcome, THttpOutcome::TooSlow);
    EXPECT_EQ(r.Error, "http://held-lookup.test:80/image.png: " + std::string(c.why));
    EXPECT_FALSE(hold.Guarded()) << "the limit waited for the lookup";
  }
}

}  // namespace
