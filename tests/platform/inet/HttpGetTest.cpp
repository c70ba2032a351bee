// GETs against a local Python server: bodies of several reads, failed statuses, a server
// that closes early, a refused connection, the body cap and the memory a body takes,
// redirects and the proxy rules.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "platform/inet/HttpGet.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::ToolDir;

class HttpGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    big.resize(200000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    image_tools::WriteFile(dir / "big.bin", big);
    ASSERT_NE(server.Port(), 0);
  }
  THttpRequest Get(const std::string& Path) const {
    THttpRequest r;
    r.Host = "127.0.0.1";
    r.Port = server.Port();
    r.Path = Path;
    return r;
  }
  static std::string Text(const THttpResponse& r) { return {r.Body.begin(), r.Body.end()}; }

  ToolDir dir;
  std::string big;
  HttpTestServer server{dir / ""};
};

TEST_F(HttpGetTest, DeliversABodyOfManyReadsWhole) {
  const THttpResponse r = HttpGet(Get("/big.bin"));
  EXPECT_EQ(r.Outcome, THttpOutcome::Ok);
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(Text(r), big);
}

TEST_F(HttpGetTest, FollowsARedirectOnTheSameServer) {
  const THttpResponse r = HttpGet(Get("/__redirect/big.bin"));
  EXPECT_EQ(r.Outcome, THttpOutcome::Ok);
  EXPECT_EQ(Text(r), big);
}

TEST_F(HttpGetTest, FailuresDeliverNoBody) {
  THttpRequest missing = Get("/missing.bin");
  THttpRequest cut = Get("/__cut");
  THttpRequest capped = Get("/big.bin");
  capped.MaxBodyBytes = 65536;
  // A port nobody listens on: the server's own once it is gone is not sure to stay free,
  // port 1 needs root to listen on.
  THttpRequest refused = Get("/big.bin");
  refused.Port = 1;
  THttpRequest outOfRange = Get("/big.bin");
  outOfRange.Port = 70000;
  const struct {
    const char* name;
    THttpRequest request;
    THttpOutcome outcome;
  } cases[] = {{"404", missing, THttpOutcome::BadStatus},
               {"closed early", cut, THttpOutcome::NoConnection},
               {"over the cap", capped, THttpOutcome::TooLarge},
               {"refused", refused, THttpOutcome::NoConnection},
               {"port out of range", outOfRange, THttpOutcome::NoConnection}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const THttpResponse r = HttpGet(c.request);
    EXPECT_EQ(r.Outcome, c.outcome);
    EXPECT_TRUE(r.Body.empty());
  }
  EXPECT_EQ(HttpGet(missing).Status, 404);
}

TEST_F(HttpGetTest, ABodyOfUnknownLengthNeverTakesMoreThanTheCap) {
  // 200000 bytes without a length: a buffer doubled from a power of two would take 262144.
  THttpRequest exact = Get("/__nolength/big.bin");
  exact.MaxBodyBytes = big.size();
  const THttpResponse r = HttpGet(exact);
  EXPECT_EQ(Text(r), big);
  EXPECT_LE(r.Body.capacity(), exact.MaxBodyBytes);
  THttpRequest capped = Get("/__nolength/big.bin");
  capped.MaxBodyBytes = big.size() - 1;
  EXPECT_EQ(HttpGet(capped).Outcome, THttpOutcome::TooLarge);
}

TEST_F(HttpGetTest, AProxyGetsTheRequestAndItsCredentials) {
  THttpRequest r = Get("/__whoami");
  r.Host = "images.example";
  r.Port = 8080;
  r.Proxy = "127.0.0.1:" + std::to_string(server.Port());
  r.ProxyUser = "ann";
  r.ProxyPassword = "secret";
  // base64("ann:secret")
  EXPECT_EQ(Text(HttpGet(r)), "proxy Basic YW5uOnNlY3JldA==");
  // The environment's exceptions do not pass the proxy by.
  for (const char* bypass : {"*", "images.example"}) {
    SCOPED_TRACE(bypass);
    ::setenv("no_proxy", bypass, 1);
    const std::string text = Text(HttpGet(r));
    ::unsetenv("no_proxy");
    EXPECT_EQ(text, "proxy Basic YW5uOnNlY3JldA==");
  }
}

TEST_F(HttpGetTest, WithoutAProxyTheEnvironmentsProxyIsIgnored) {
  ::setenv("http_proxy", "http://127.0.0.1:1", 1);
  const THttpResponse r = HttpGet(Get("/__whoami"));
  ::unsetenv("http_proxy");
  EXPECT_EQ(Text(r), "direct");
}

}  // namespace
