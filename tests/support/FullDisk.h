#pragma once
// A disk that fills, for saves: Save runs in a child process whose files cannot grow past
// Bytes, so that every write beyond fails with EFBIG as on a full disk (SIGXFSZ ignored,
// so the write fails instead of killing the child), while the test's own process keeps no
// limit. Save reports through the text it returns (see InChild.h).

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/InChild.h"

inline std::string InChildWithFileSizeLimit(rlim_t Bytes, const std::function<std::string()>& Save) {
  return InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{Bytes, Bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? Save() : std::string("no limit");
  });
}

// What a failed write into the limited child's files tells.
inline std::string FileTooLarge() { return std::strerror(EFBIG); }

// The message of what Call raises; empty when it returns.
inline std::string Raised(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// The names in a folder: a save leaves no temporary file behind.
inline std::vector<std::string> FolderNames(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A character device that fails every write, like /dev/full, made in the test's own folder
// so that a save that removed it could do no harm; false without the privilege to make it.
inline bool MakeFullDevice(const std::string& Path) {
  struct stat full {};
  return ::stat("/dev/full", &full) == 0 && ::mknod(Path.c_str(), S_IFCHR | 0666, full.st_rdev) == 0;
}
