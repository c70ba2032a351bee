#pragma once
// A disk that fills, for saves: Save runs in a child process whose files cannot grow past
// Bytes, so that every write beyond fails with EFBIG as on a full disk (SIGXFSZ ignored,
// so the write fails instead of killing the child), while the test's own process keeps no
// limit. The child hands back the text Save returns; gtest's assertions do not reach the
// parent from there, so Save reports through that text.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

inline std::string InChildWithFileSizeLimit(rlim_t Bytes, const std::function<std::string()>& Save) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{Bytes, Bytes};
    std::string told = "no limit";
    if (::setrlimit(RLIMIT_FSIZE, &limit) == 0) {
      try {
        told = Save();
      } catch (const std::exception& e) {
        told = std::string("escaped: ") + e.what();
      }
    }
    for (std::size_t at = 0; at < told.size();) {
      const ssize_t n = ::write(fds[1], told.data() + at, told.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string told;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) told += " [the child died]";
  return told;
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
