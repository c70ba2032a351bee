#pragma once
// Internal to the platform layer: the machine's I/O ports and physical memory as the port
// driver and the direct port instructions reach them. The backend is chosen by
//
//   PLATFORM_PORTS  "real" (the default): the machine's ports, through the processor's
//                   port instructions, which need the I/O privilege (root, or the
//                   CAP_SYS_RAWIO capability), or /dev/port where the kernel has no
//                   I/O privilege levels, and physical memory through /dev/mem;
//                   "sim": the simulated port space of SimulatedPorts.h
//
// read at every use, so that a test can switch it.

#include "platform/rtl/core/WinTypes.h"

namespace svc_detail {

// The processor's I/O port space: 64 KiB.
constexpr DWORD kPortSpaceSize = 0x10000;

class PortBackend {
 public:
  virtual ~PortBackend() = default;
  // ERROR_SUCCESS when this process may use the ports, else why not.
  virtual DWORD Acquire() = 0;
  // width is 1, 2 or 4 bytes; the caller keeps port + width within the 64 KiB port space.
  virtual DWORD In(WORD port, unsigned width) = 0;
  virtual void Out(WORD port, unsigned width, DWORD value) = 0;
  virtual DWORD ReadPhysical(DWORD address, DWORD length, BYTE* out) = 0;
  // The 512 bytes of identify data of a drive (see PortDriverProtocol.h for the selector).
  virtual DWORD IdentifyDisk(DWORD selector, BYTE* out) = 0;
};

// The backend PLATFORM_PORTS names; null with ERROR_INVALID_PARAMETER for an unknown value.
PortBackend* SelectedPortBackend(DWORD& error);

}  // namespace svc_detail
