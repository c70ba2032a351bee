#include "platform/svc/RealPorts.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/rtl/WinError.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define TOLVANE_HAS_PORT_INSTRUCTIONS 1
#endif

namespace svc_detail {

#ifdef TOLVANE_HAS_PORT_INSTRUCTIONS

namespace {

// The level at which user code may execute every port instruction.
constexpr int kFullIoPrivilege = 3;

std::atomic<bool> privilegeGranted{false};

}  // namespace

DWORD RealPorts::Acquire() {
  if (privilegeGranted) return ERROR_SUCCESS;
  if (::iopl(kFullIoPrivilege) != 0) return Win32ErrorFromErrno(errno);
  privilegeGranted = true;
  return ERROR_SUCCESS;
}

DWORD RealPorts::In(WORD port, unsigned width) {
  switch (width) {
    case 1:
      return ::inb(port);
    case 2:
      return ::inw(port);
    default:
      return ::inl(port);
  }
}

void RealPorts::Out(WORD port, unsigned width, DWORD value) {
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
}

#else

DWORD RealPorts::Acquire() { return ERROR_NOT_SUPPORTED; }
DWORD RealPorts::In(WORD, unsigned) { return 0xFFFFFFFFu; }
void RealPorts::Out(WORD, unsigned, DWORD) {}

#endif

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
