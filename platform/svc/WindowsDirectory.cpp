#include "platform/svc/WindowsDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && *value != '\0') ? value : nullptr;
}

std::string HomeFolder() {
  if (const char* home = NonEmptyEnv("HOME")) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string PlatformStateFolder() {
  if (const char* folder = NonEmptyEnv("PLATFORM_STATE_DIR")) return folder;
  if (const char* state = NonEmptyEnv("XDG_STATE_HOME")) return std::string(state) + "/tolvane";
  return HomeFolder() + "/.local/state/tolvane";
}

UINT GetWindowsDirectoryA(char* buffer, UINT size) {
  std::string folder = PlatformStateFolder() + "/windows";
  const auto length = static_cast<UINT>(folder.size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return length;
}
