#include "tests/support/FailingReads.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<dev_t> Device{0};
std::atomic<ino_t> Inode{0};
std::atomic<int> ReadsLeft{0};

using ReadFunction = ssize_t (*)(int, void*, size_t);

ReadFunction SystemRead() {
  static const auto function = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
  return function;
}

bool IsTheFile(int fd) {
  struct stat status {};
  return Inode != 0 && fstat(fd, &status) == 0 && status.st_ino == Inode && status.st_dev == Device;
}

}  // namespace

namespace failing_reads {

void FailRead(const std::string& path, int nth) {
  Stop();
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return;
  ReadsLeft = nth;
  Device = status.st_dev;
  Inode = status.st_ino;
}

void Stop() {
  Inode = 0;
  ReadsLeft = 0;
}

bool Failed() { return Inode != 0 && ReadsLeft <= 0; }

}  // namespace failing_reads

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  if (IsTheFile(fd) && --ReadsLeft == 0) {
    errno = EIO;
    return -1;
  }
  return SystemRead()(fd, buffer, count);
}
