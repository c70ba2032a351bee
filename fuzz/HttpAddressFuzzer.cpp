// The HTTP address parser on any text: an address is taken apart exactly when it begins with
// "http://" (in any case) and has a "/" after the host; the host stops at a colon, the port
// after it is 80 without one, and the path is all from the first "/" after the host on.
#include <string>

#include "FuzzSupport.h"
#include "imaging/io/dispatch/ExtensionChains.h"
#include "imaging/io/sources/HttpAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string url(reinterpret_cast<const char*>(data), size);
  const std::optional<THttpAddress> address = SplitHttpAddress(url);
  const std::string rest = url.size() >= 7 ? url.substr(7) : std::string();
  const std::size_t slash = rest.find('/');
  FuzzCheck(address.has_value() == (IsURLName(url) && slash != std::string::npos), "parsed when it should not");
  if (!address) return 0;
  FuzzCheck(!address->Path.empty() && address->Path.front() == '/', "path without its slash");
  FuzzCheck(address->Host.find_first_of(":/") == std::string::npos, "host holds a port or path");
  const std::string authority = rest.substr(0, slash);
  FuzzCheck(authority.starts_with(address->Host), "host is not the start of the address");
  FuzzCheck(authority.size() == address->Host.size() || authority[address->Host.size()] == ':', "host cut short");
  FuzzCheck(authority.size() != address->Host.size() || address->Port == 80, "port without a colon");
  FuzzCheck(address->Path == rest.substr(slash), "path is not the rest of the address");
  return 0;
}
