#pragma once
// Composition of device I/O-control codes.

#include "platform/rtl/core/WinTypes.h"

constexpr DWORD METHOD_BUFFERED = 0;
constexpr DWORD FILE_ANY_ACCESS = 0;

// Device type in bits 16-31, required access in bits 14-15, function in bits 2-13,
// transfer method in bits 0-1.
constexpr DWORD CTL_CODE(DWORD deviceType, DWORD function, DWORD method, DWORD access) {
  return (deviceType << 16) | (access << 14) | (function << 2) | method;
}
