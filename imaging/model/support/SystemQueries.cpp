/*
 * Answers version questions in two layers: the overloads without arguments read the system's
 * record and pass it to the overloads that judge one. The judging itself touches no system state,
 * so it works on a made-up record too.
 */
#include "imaging/model/support/SystemQueries.h"

namespace {

bool ReadVersion(OSVERSIONINFOA& version) {
  version = OSVERSIONINFOA{};
  // GetVersionExA tells the record's layout by this size and fails when it is not filled in first.
  version.dwOSVersionInfoSize = sizeof(version);
  return GetVersionExA(&version) != 0;
}

bool IsNt(const OSVERSIONINFOA& v) { return v.dwPlatformId == VER_PLATFORM_WIN32_NT; }
bool Is9x(const OSVERSIONINFOA& v) { return v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS; }

// From this minor version on, a 9x system counts with the NT family's version 5.
constexpr DWORD kLate9xMinor = 90;

}  // namespace

bool RKIs_Win2000_ME_XP(const OSVERSIONINFOA& Version) {
  // The platform decides which version numbers count: a 9x system 4.90 passes and 4.10 does not,
  // while an NT system needs major version 5 or more.
  return (IsNt(Version) && Version.dwMajorVersion >= 5) ||
         (Is9x(Version) && Version.dwMajorVersion >= 4 && Version.dwMinorVersion >= kLate9xMinor);
}

bool RKIs_XP(const OSVERSIONINFOA& Version) {
  return IsNt(Version) && Version.dwMajorVersion == 5 && Version.dwMinorVersion == 1;
}

bool RKIs_98(const OSVERSIONINFOA& Version) {
  return Is9x(Version) && Version.dwMajorVersion == 4 && Version.dwMinorVersion == 10;
}

bool RKIs_Win2000_ME_XP() {
  OSVERSIONINFOA version;
  return ReadVersion(version) && RKIs_Win2000_ME_XP(version);
}

bool RKIs_XP() {
  OSVERSIONINFOA version;
  return ReadVersion(version) && RKIs_XP(version);
}

bool RKIs_98() {
  OSVERSIONINFOA version;
  return ReadVersion(version) && RKIs_98(version);
}

bool RKMMXSupported() {
#if defined(__i386__) || defined(__x86_64__)
  return __builtin_cpu_supports("mmx");
#else
  return false;
#endif
}
