#pragma once
// The system's memory figures as a 32-bit process sees them.

#include "platform/rtl/core/WinTypes.h"

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
};

// Fills the record from the kernel's figures (available memory is what the kernel
// estimates can be allocated without swapping). Byte counts are capped at 0x7FFFFFFF, the
// most a 32-bit process that is not large-address aware is told; the virtual figures are
// that process's 2 GiB address space.
void GlobalMemoryStatus(MEMORYSTATUS* status);
