#pragma once
// Whether a GET still keeps within its limits (THttpLimits), told from the bytes of body it
// has received by a moment. The moments come from the caller, so that the rule can be
// looked at apart from any server.

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/inet/HttpGet.h"

class THttpPace {
 public:
  using TClock = std::chrono::steady_clock;
  THttpPace(const THttpLimits& Limits, TClock::time_point Start);
  // Empty while the GET may go on, else which limit it broke ("under 1024 bytes in 30 s").
  // Received never shrinks from one call to the next.
  std::string Check(std::size_t Received, TClock::time_point Now);

 private:
  THttpLimits limits_;
  TClock::time_point start_;
  // When the last MinBytes were seen complete, and the body's length then.
  TClock::time_point lastStep_;
  std::size_t receivedAtLastStep_ = 0;
};
