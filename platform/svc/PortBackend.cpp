/*
 * Turns the PLATFORM_PORTS setting, read afresh on each call, into a backend object, an empty
 * setting counting as "real"; error is written only when the result is null, so callers initialise
 * it themselves.
 */
#include "platform/svc/PortBackend.h"

#include <string>

#include "platform/rtl/core/WinError.h"
#include "platform/rtl/settings/PlatformSettings.h"
#include "platform/svc/RealPorts.h"
#include "platform/svc/SimulatedPorts.h"

namespace svc_detail {

PortBackend* SelectedPortBackend(DWORD& error) {
  static RealPorts realPorts;
  const std::string name = settings::Setting("PLATFORM_PORTS");
  if (name.empty() || name == "real") return &realPorts;
  if (name == "sim") return &SimulatedPortSpace();
  settings::ReportBadSetting("PLATFORM_PORTS", name, "real or sim", "the port driver reaches no ports");
  error = ERROR_INVALID_PARAMETER;
  return nullptr;
}

}  // namespace svc_detail
