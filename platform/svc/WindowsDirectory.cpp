/*
 * Derives the Windows directory's path from the state folder; it creates no folder.
 */
#include "platform/svc/WindowsDirectory.h"

#include <cstring>

#include "platform/rtl/files/UserFolders.h"

std::string PlatformStateFolder() { return UserFolder("PLATFORM_STATE_DIR", "XDG_STATE_HOME", ".local/state"); }

UINT GetWindowsDirectoryA(char* buffer, UINT size) {
  std::string folder = PlatformStateFolder() + "/windows";
  const auto length = static_cast<UINT>(folder.size());
  // For a 20-character path, size 20 fails and returns 21; size 21 succeeds and returns 20.
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return length;
}
