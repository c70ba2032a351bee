#include "platform/rtl/files/LoadableFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Why the open file is no file to load, or empty when it is one.
std::string Unloadable(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ErrnoText(errno);
  if (S_ISDIR(st.st_mode)) return ErrnoText(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  struct statfs fs {};
  if (::fstatfs(fd, &fs) == 0 && (fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC))
    return "a kernel file whose size is not its contents";
  return {};
}

// Reads of a regular file never wait anyway; the descriptor goes out as any other.
std::string MadeBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return ErrnoText(errno);
  return {};
}

}  // namespace

TLoadableFile OpenLoadableFile(const std::string& path) {
  TLoadableFile file;
  // O_NONBLOCK: opening a FIFO without a writer would wait for one.
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file.fd < 0) {
    file.openError = errno;
    file.problem = ErrnoText(errno);
    return file;
  }
  file.problem = Unloadable(file.fd);
  if (file.problem.empty()) file.problem = MadeBlocking(file.fd);
  if (!file.problem.empty()) {
    ::close(file.fd);
    file.fd = -1;
  }
  return file;
}
