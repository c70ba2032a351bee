/*
 * Answers the version query with fixed numbers, whatever system it runs on, once the caller has
 * set the record's size field as a check on its layout.
 */
#include "platform/rtl/settings/VersionInfo.h"

#include "platform/rtl/core/WinError.h"

namespace {
constexpr DWORD kMajorVersion = 6;
constexpr DWORD kMinorVersion = 1;
constexpr DWORD kBuildNumber = 7601;
}  // namespace

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  *info = OSVERSIONINFOA{sizeof(OSVERSIONINFOA), kMajorVersion, kMinorVersion, kBuildNumber, VER_PLATFORM_WIN32_NT, {}};
  return 1;
}
