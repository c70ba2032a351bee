#include "tests/support/FakeModemLines.h"

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <new>

namespace {

std::atomic<dev_t> Tty{0};

// In memory shared with the children the test forks, so that it sees what a child's end did
// to the lines.
std::atomic<int>& LineBits() {
  static std::atomic<int>* const bits = new (mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                                                  MAP_SHARED | MAP_ANONYMOUS, -1, 0)) std::atomic<int>(0);
  return *bits;
}

using IoctlFunction = int (*)(int, unsigned long, ...);

IoctlFunction SystemIoctl() {
  static const auto function = reinterpret_cast<IoctlFunction>(dlsym(RTLD_NEXT, "ioctl"));
  return function;
}

bool IsTheTty(int fd) {
  struct stat status {};
  return Tty != 0 && fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) && status.st_rdev == Tty;
}

}  // namespace

namespace fake_modem_lines {

void Give(const std::string& path) {
  struct stat status {};
  Tty = stat(path.c_str(), &status) == 0 ? status.st_rdev : 0;
  LineBits() = 0;
}

int Lines() { return LineBits(); }

}  // namespace fake_modem_lines

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
  va_list list;
  va_start(list, request);
  void* argument = va_arg(list, void*);
  va_end(list);
  const bool lineCall = request == TIOCMBIS || request == TIOCMBIC || request == TIOCMGET;
  if (!lineCall || !IsTheTty(fd)) return SystemIoctl()(fd, request, argument);
  // A hung-up tty fails every call with EIO; asking for its window size shows whether it is.
  winsize size{};
  if (SystemIoctl()(fd, TIOCGWINSZ, &size) != 0) return -1;
  int* bits = static_cast<int*>(argument);
  if (request == TIOCMGET) {
    *bits = LineBits();
  } else if (request == TIOCMBIS) {
    LineBits() |= *bits & (TIOCM_DTR | TIOCM_RTS);
  } else {
    LineBits() &= ~*bits;
  }
  return 0;
}
