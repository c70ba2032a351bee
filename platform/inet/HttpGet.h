#pragma once
// One plain HTTP GET, its whole body delivered in memory. The address is taken apart by the
// caller; only the "http" scheme is ever spoken, redirects included.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct THttpRequest {
  std::string Host;
  std::int32_t Port = 80;
  // From the first "/" after the host on, the "/" included.
  std::string Path = "/";
  // Empty: a direct connection, whatever the environment says.
  std::string Proxy;
  std::string ProxyUser;
  std::string ProxyPassword;
  // A body that would grow beyond this is refused.
  std::size_t MaxBodyBytes = 256u << 20;
};

enum class THttpOutcome {
  Ok,           // a 2xx answer, its body in Body
  NoConnection, // no answer: refused, unreachable, cut off, timed out
  BadStatus,    // an answer whose status is not 2xx
  TooLarge,     // the body is longer than MaxBodyBytes
};

struct THttpResponse {
  THttpOutcome Outcome = THttpOutcome::NoConnection;
  // The last answer's status, 0 without one.
  long Status = 0;
  std::vector<std::uint8_t> Body;
};

THttpResponse HttpGet(const THttpRequest& Request);
