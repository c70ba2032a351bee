#pragma once
// The operating-system version as the ported code asks for it.

#include "platform/rtl/core/WinTypes.h"

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

// Fills the record when its dwOSVersionInfoSize is sizeof(OSVERSIONINFOA); otherwise (or for
// nullptr) returns 0 with ERROR_INVALID_PARAMETER. The platform layer presents itself as
// the NT family, version 6.1 build 7601, without service-pack text: a system that has every
// feature the ported code tests for, and none of the 9x family's limits.
BOOL GetVersionExA(OSVERSIONINFOA* info);
