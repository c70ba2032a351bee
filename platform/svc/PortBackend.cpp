#include "platform/svc/PortBackend.h"

#include <cstdlib>
#include <string_view>

#include "platform/svc/RealPorts.h"
#include "platform/svc/SimulatedPorts.h"
#include "platform/rtl/WinError.h"

namespace svc_detail {

PortBackend* SelectedPortBackend(DWORD& error) {
  static RealPorts realPorts;
  const char* value = std::getenv("PLATFORM_PORTS");
  const std::string_view name = value == nullptr ? "" : value;
  if (name.empty() || name == "real") return &realPorts;
  if (name == "sim") return &SimulatedPortSpace();
  error = ERROR_INVALID_PARAMETER;
  return nullptr;
}

}  // namespace svc_detail
