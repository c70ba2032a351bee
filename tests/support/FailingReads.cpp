/*
 * Stands in for read and picks out one file by the device and inode held in atomics, so reads on
 * several threads need no lock. The file can fail in two ways: ReadsLeft counts down to the
 * failing read, or DamagedByte, when not negative, sets the offset that fails.
 */
#include "tests/support/FailingReads.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<dev_t> Device{0};
std::atomic<ino_t> Inode{0};
std::atomic<int> ReadsLeft{0};
// The damaged byte of FailAtByte, -1 while reads are counted instead.
std::atomic<off_t> DamagedByte{-1};

using ReadFunction = ssize_t (*)(int, void*, size_t);

ReadFunction SystemRead() {
  // RTLD_NEXT finds the definition after this program's own; calling read by name here would
  // recurse.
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
  // Set last, since a non-zero inode is what switches matching on: count and device must already
  // be in place.
  Inode = status.st_ino;
}

void FailAtByte(const std::string& path, long at) {
  // Counted as not failed until a read meets the spot.
  FailRead(path, 1);
  DamagedByte = at;
}

void Stop() {
  Inode = 0;
  ReadsLeft = 0;
  DamagedByte = -1;
}

bool Failed() { return Inode != 0 && ReadsLeft <= 0; }

}  // namespace failing_reads

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  if (!IsTheFile(fd)) return SystemRead()(fd, buffer, count);
  if (const off_t damaged = DamagedByte; damaged >= 0) {
    const off_t here = lseek(fd, 0, SEEK_CUR);
    if (here == damaged && count > 0) {
      ReadsLeft = 0;
      errno = EIO;
      return -1;
    }
    // With damage at 100, a read of 64 from 60 is cut to 40; the next begins on 100 and fails.
    if (here >= 0 && here < damaged && static_cast<off_t>(count) > damaged - here)
      count = static_cast<size_t>(damaged - here);
    return SystemRead()(fd, buffer, count);
  }
  // Later reads take the count below zero and pass, while Failed stays true.
  if (--ReadsLeft == 0) {
    errno = EIO;
    return -1;
  }
  return SystemRead()(fd, buffer, count);
}
