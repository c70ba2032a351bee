/*
 * Answers questions about folders and file sizes through stat calls, and creates folder chains by
 * recursing from the full name up to the first parent that exists.
 */
#include "imaging/model/support/Directories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/core/SysUtils.h"

namespace {
constexpr char kPathDelim = '/';
// Names this short are roots or drive-like prefixes, never created.
constexpr std::size_t kShortestCreatedName = 3;
}  // namespace

bool RKDirectoryExists(const std::string& Name) {
  struct stat st {};
  return stat(Name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void RKForceDirectories(std::string Name) {
  if (Name.empty()) throw Exception("Cannot Create Directory");
  if (Name.back() == kPathDelim) Name.pop_back();
  if (Name.size() < kShortestCreatedName || RKDirectoryExists(Name)) return;
  const auto delim = Name.rfind(kPathDelim);
  const std::string path = delim == std::string::npos ? std::string() : Name.substr(0, delim + 1);
  if (path != Name) {
    // mkdir makes a single level, so the parents come first: "/tmp/x/y" recurses with "/tmp/x/",
    // then with "/tmp/".
    RKForceDirectories(path);
    mkdir(Name.c_str(), 0777);
  }
}

std::int32_t _getfilesize(const std::string& FileName) {
  const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  const bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  close(fd);
  // A file of 4 GiB gives 0 here, and one of 3 GiB a negative number.
  return ok ? static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size)) : -1;
}
