#pragma once
// Internal to the platform layer: the machine's own ports (PLATFORM_PORTS=real).

#include "platform/svc/PortBackend.h"

namespace svc_detail {

// Port instructions after raising the process's I/O privilege level (x86 only), or /dev/port
// where the kernel grants no privilege level; physical memory read from /dev/mem. Drive identify
// data is not offered (ERROR_NOT_SUPPORTED): issuing drive commands through the ports
// would race the kernel's own disk driver.
class RealPorts final : public PortBackend {
 public:
  DWORD Acquire() override;
  DWORD In(WORD port, unsigned width) override;
  void Out(WORD port, unsigned width, DWORD value) override;
  DWORD ReadPhysical(DWORD address, DWORD length, BYTE* out) override;
  DWORD IdentifyDisk(DWORD selector, BYTE* out) override;
};

}  // namespace svc_detail
