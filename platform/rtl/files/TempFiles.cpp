#include "platform/rtl/files/TempFiles.h"

#include <stdlib.h>  // mkstemps
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/rtl/settings/PlatformSettings.h"

namespace {
constexpr const char* kDefaultTempFolder = "/tmp/";
constexpr const char* kUniquePart = "XXXXXX";
constexpr const char* kSuffix = ".tmp";
}  // namespace

DWORD GetTempPath(DWORD bufferLength, char* buffer) {
  std::string folder = settings::Setting("TMPDIR");
  if (folder.empty()) folder = kDefaultTempFolder;
  if (folder.back() != '/') folder += '/';
  if (buffer == nullptr || folder.size() + 1 > bufferLength) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

UINT GetTempFileName(const char* path, const char* prefix, UINT unique, char* tempFileName) {
  if (tempFileName == nullptr) return 0;
  tempFileName[0] = '\0';
  if (path == nullptr || unique != 0) return 0;
  std::string name = path;
  if (!name.empty() && name.back() != '/') name += '/';
  name += prefix != nullptr ? prefix : "";
  name += kUniquePart;
  name += kSuffix;
  if (name.size() + 1 > MAX_PATH) return 0;
  int fd = ::mkstemps(name.data(), static_cast<int>(std::strlen(kSuffix)));
  if (fd < 0) return 0;
  ::close(fd);
  std::memcpy(tempFileName, name.c_str(), name.size() + 1);
  return 1;
}
