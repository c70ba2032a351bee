/*
 * Splits an address at the first slash after the scheme, then takes the port out of the host part.
 */
#include "imaging/io/sources/HttpAddress.h"

#include "imaging/io/dispatch/ExtensionChains.h"
#include "platform/rtl/core/SysUtils.h"

std::optional<THttpAddress> SplitHttpAddress(const std::string& URL) {
  if (!IsURLName(URL)) return std::nullopt;
  const std::string rest = URL.substr(7);
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos) return std::nullopt;
  THttpAddress address;
  address.Host = rest.substr(0, slash);
  address.Path = rest.substr(slash);
  const std::size_t colon = address.Host.find(':');
  if (colon != std::string::npos) {
    try {
      address.Port = StrToInt(address.Host.substr(colon + 1));
    } catch (const EConvertError&) {
      address.Port = 80;
    }
    address.Host.resize(colon);
  }
  return address;
}
