#pragma once
// One plain HTTP GET, its whole body delivered in memory. The address is taken apart by the
// caller; only the "http" scheme is ever spoken, redirects included.
//
// No server can hold a GET for long: it fails when too little of the answer arrives for too
// long, or when it takes too long in all (THttpLimits), and it can be stopped at any moment,
// also while it looks up the host's name, connects, waits for an answer or follows a
// redirect.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Both limits count from the request on, across the name lookup, connecting, waiting for
// the answer, the body and every redirect, in real time. Only body bytes count towards
// MinBytes: status lines and headers do not.
struct THttpLimits {
  // Every further MinBytes of body must arrive within Window of the last.
  std::size_t MinBytes = 1024;
  std::chrono::milliseconds Window{30'000};
  // The whole GET, however fast its body comes.
  std::chrono::milliseconds Total{600'000};
};

struct THttpRequest {
  std::string Host;
  std::int32_t Port = 80;
  // From the first "/" after the host on, the "/" included.
  std::string Path = "/";
  // Empty: a direct connection, whatever the environment says. A proxy set here is used for
  // every host, whatever the environment says.
  std::string Proxy;
  std::string ProxyUser;
  std::string ProxyPassword;
  // A body that would grow beyond this is refused; the body never takes more memory.
  std::size_t MaxBodyBytes = 256u << 20;
  THttpLimits Limits;
  // Asked on the GET's thread between libcurl's steps, at least about ten times a second;
  // true ends the GET (Stopped).
  std::function<bool()> Stopped;
};

enum class THttpOutcome {
  Ok,           // a 2xx answer, its body in Body
  NoConnection, // no answer: refused, unreachable, cut off
  BadStatus,    // an answer whose status is not 2xx
  TooLarge,     // the body is longer than MaxBodyBytes
  TooSlow,      // the answer came too slowly for the limits; Error says how and where
  Stopped,      // Stopped said so
};

struct THttpResponse {
  THttpOutcome Outcome = THttpOutcome::NoConnection;
  // The last answer's status, 0 without one.
  long Status = 0;
  std::vector<std::uint8_t> Body;
  // For TooSlow: the address and which limit ended the GET, also written to stderr.
  std::string Error;
};

THttpResponse HttpGet(const THttpRequest& Request);
