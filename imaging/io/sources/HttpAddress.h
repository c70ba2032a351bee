#pragma once
// Taking an "http://" address apart into host, port and path.

#include <cstdint>
#include <optional>
#include <string>

struct THttpAddress {
  std::string Host;
  std::int32_t Port = 80;
  // From the first "/" after the host on, the "/" included.
  std::string Path;
};

// Empty when the address does not begin with "http://" (in any case) or has no "/" after
// the host. A port that is not a number is 80.
std::optional<THttpAddress> SplitHttpAddress(const std::string& URL);
