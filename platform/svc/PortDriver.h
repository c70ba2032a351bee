#pragma once
// Internal to the platform layer: the port driver, which creates the device "MARVEXIO"
// and answers the requests of PortDriverProtocol.h on the port backend that PLATFORM_PORTS
// selects (PortBackend.h).
//
// Start fails with the backend's reason: ERROR_ACCESS_DENIED without the I/O privilege the
// real ports need, ERROR_NOT_SUPPORTED where the system offers no port instructions,
// ERROR_INVALID_PARAMETER for an unknown PLATFORM_PORTS value.
//
// Requests fail with ERROR_INVALID_FUNCTION for a code it does not know,
// ERROR_INSUFFICIENT_BUFFER for a buffer shorter than the request's layout, and
// ERROR_INVALID_PARAMETER for a port access beyond port 0xFFFF, an unknown batch command,
// a mapping of more than the rest of one page or of memory the backend does not offer, or
// an unmapping of an address it did not map. Physical memory is mapped as a read-only copy
// at an address below 4 GiB, so that it fits the record's 32-bit field; the mappings end
// with the driver.

#include <memory>
#include <string_view>

#include "platform/svc/Driver.h"

namespace svc_detail {

constexpr std::string_view kPortDriverName = "MARVEXIO";

std::unique_ptr<Driver> StartPortDriver(DWORD& error);

}  // namespace svc_detail
