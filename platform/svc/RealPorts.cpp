#include "platform/svc/RealPorts.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/rtl/core/WinError.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define TOLVANE_HAS_PORT_INSTRUCTIONS 1
#endif

namespace svc_detail {

namespace {

// How this process reaches the ports once Acquire has succeeded.
enum class PortRoute { None, Instructions, DevPort };

std::atomic<PortRoute> route{PortRoute::None};
std::atomic<int> devPortFd{-1};

#ifdef TOLVANE_HAS_PORT_INSTRUCTIONS
// The level at which user code may execute every port instruction.
constexpr int kFullIoPrivilege = 3;
#endif

// Kernels built without I/O privilege levels refuse iopl even to root; /dev/port then
// reaches the same ports, one system call an access.
DWORD OpenDevPort() {
  const int fd = ::open("/dev/port", O_RDWR | O_CLOEXEC);
  if (fd < 0) return Win32ErrorFromErrno(errno);
  int expected = -1;
  if (!devPortFd.compare_exchange_strong(expected, fd)) ::close(fd);  // another thread won
  return ERROR_SUCCESS;
}

}  // namespace

DWORD RealPorts::Acquire() {
  if (route != PortRoute::None) return ERROR_SUCCESS;
#ifdef TOLVANE_HAS_PORT_INSTRUCTIONS
  if (::iopl(kFullIoPrivilege) == 0) {
    route = PortRoute::Instructions;
    return ERROR_SUCCESS;
  }
  const int privilegeError = errno;
#else
  const int privilegeError = ENOSYS;
#endif
  if (OpenDevPort() == ERROR_SUCCESS) {
    route = PortRoute::DevPort;
    return ERROR_SUCCESS;
  }
  // The refusal of the preferred route says best why the ports are out of reach.
  return privilegeError == ENOSYS ? ERROR_NOT_SUPPORTED : Win32ErrorFromErrno(privilegeError);
}

DWORD RealPorts::In(WORD port, unsigned width) {
#ifdef TOLVANE_HAS_PORT_INSTRUCTIONS
  if (route == PortRoute::Instructions) {
    switch (width) {
      case 1:
        return ::inb(port);
      case 2:
        return ::inw(port);
      default:
        return ::inl(port);
    }
  }
#endif
  // Little-endian, as the port instructions deliver a word's bytes.
  DWORD value = 0;
  if (::pread(devPortFd, &value, width, port) != static_cast<ssize_t>(width)) return 0xFFFFFFFFu;
  return value;
}

void RealPorts::Out(WORD port, unsigned width, DWORD value) {
#ifdef TOLVANE_HAS_PORT_INSTRUCTIONS
  if (route == PortRoute::Instructions) {
    switch (width) {
      case 1:
        ::outb(static_cast<unsigned char>(value), port);
        break;
      case 2:
        ::outw(static_cast<unsigned short>(value), port);
        break;
      default:
        ::outl(value, port);
        break;
    }
    return;
  }
#endif
  [[maybe_unused]] const ssize_t written = ::pwrite(devPortFd, &value, width, port);
}

DWORD RealPorts::ReadPhysical(DWORD address, DWORD length, BYTE* out) {
  const int fd = ::open("/dev/mem", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Win32ErrorFromErrno(errno);
  const ssize_t got = ::pread(fd, out, length, static_cast<off_t>(address));
  const int readError = errno;
  ::close(fd);
  if (got < 0) return Win32ErrorFromErrno(readError);
  return static_cast<DWORD>(got) == length ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
}

DWORD RealPorts::IdentifyDisk(DWORD, BYTE*) { return ERROR_NOT_SUPPORTED; }

}  // namespace svc_detail

#undef TOLVANE_HAS_PORT_INSTRUCTIONS
