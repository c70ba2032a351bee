// Real serial ports through termios and the modem-line ioctls.
//
// Linux raises DTR and RTS whenever a tty leaves the "hang-up" speed B0: when a port is
// opened whose stored speed is not B0, and when its speed is changed away from B0. Either
// would key a transmitter wired to those lines. So the port is opened without waiting for
// carrier, its lines are cleared at once, and its speed is kept at B0 the whole time it is
// open: the requested rate is remembered and reported, but no data is ever sent on a keying
// port, so the rate changes nothing on the wire. Because the kernel keeps a port's settings
// between opens, the next open of the port then does not raise the lines either. What stays
// unavoidable: the very first open of a port whose stored speed is not B0 (after boot, or
// after another program used it) raises both lines for the moments until they are cleared.

#include "platform/comm/SerialPortTermios.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/core/WinError.h"

namespace comm_detail {

namespace {

DWORD LastErrnoError() { return Win32ErrorFromErrno(errno); }

tcflag_t CharacterSize(BYTE byteSize) {
  switch (byteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

class TermiosPort final : public SerialPort {
 public:
  TermiosPort(std::string name, int fd, const DCB& initial) : SerialPort(std::move(name), initial), fd_(fd) {}
  // Exclusive mode belongs to the tty, not to our descriptor: it would outlive our close
  // while anyone else still holds the port (a console, a getty) and lock every later open out.
  ~TermiosPort() override {
    ioctl(fd_, TIOCNXCL);
    close(fd_);
  }

 protected:
  DWORD DoSetupQueues(DWORD, DWORD) override { return ERROR_SUCCESS; }  // the kernel sizes its queues

  DWORD DoReadState() override {
    termios settings{};
    return tcgetattr(fd_, &settings) == 0 ? ERROR_SUCCESS : LastErrnoError();
  }

  DWORD DoApplyLine(const DCB& dcb) override {
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) return LastErrnoError();
    cfmakeraw(&settings);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CharacterSize(dcb.ByteSize) | CLOCAL | CREAD | HUPCL;
    if (dcb.Parity != NOPARITY) settings.c_cflag |= PARENB;
    if (dcb.Parity == ODDPARITY) settings.c_cflag |= PARODD;
    if (dcb.StopBits == TWOSTOPBITS) settings.c_cflag |= CSTOPB;
    cfsetispeed(&settings, B0);
    cfsetospeed(&settings, B0);
    return tcsetattr(fd_, TCSANOW, &settings) == 0 ? ERROR_SUCCESS : LastErrnoError();
  }

  DWORD DoSetTimeouts(const COMMTIMEOUTS&) override { return ERROR_SUCCESS; }  // no reads or writes here

  DWORD DoSetLine(const char* line, bool on) override {
    const int bits = line[0] == 'D' ? TIOCM_DTR : TIOCM_RTS;
    return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) == 0 ? ERROR_SUCCESS : LastErrnoError();
  }

 private:
  int fd_;
};

}  // namespace

std::shared_ptr<SerialPort> OpenTermiosPort(const std::string& name, const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int cause = errno;
    SetLastFileError(device, cause == EBUSY ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(cause), cause);
    return nullptr;
  }
  const int both = TIOCM_DTR | TIOCM_RTS;
  // First of all: take down what the open may have raised. A tty without modem lines (a
  // pseudo-terminal) refuses this and cannot key anything. Then the port is made exclusive:
  // no other program but the superuser's can open it and key the lines while we hold it.
  if (ioctl(fd, TIOCMBIC, &both) != 0 || ioctl(fd, TIOCEXCL) != 0) {
    // A file that is no tty says so through ENOTTY; a tty without the lines has no errno
    // that says it.
    if (isatty(fd)) {
      SetLastFileError(device, ERROR_NOT_SUPPORTED, 0);
    } else {
      SetLastFileError(device, ERROR_FILE_NOT_FOUND, ENOTTY);
    }
    close(fd);
    return nullptr;
  }
  termios settings{};
  tcgetattr(fd, &settings);
  DCB initial{};
  initial.DCBlength = sizeof(DCB);
  initial.BaudRate = 9600;
  initial.fBinary = 1;
  initial.ByteSize = (settings.c_cflag & CSIZE) == CS7 ? 7 : 8;
  initial.Parity = (settings.c_cflag & PARENB) ? ((settings.c_cflag & PARODD) ? ODDPARITY : EVENPARITY) : NOPARITY;
  initial.StopBits = (settings.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
  auto port = std::make_shared<TermiosPort>(name, fd, initial);
  // Keep the port at B0 from now on (see above), with the lines down.
  if (const DWORD applied = port->ChangeState([&] {
        DCB quiet = initial;
        quiet.fDtrControl = DTR_CONTROL_DISABLE;
        quiet.fRtsControl = RTS_CONTROL_DISABLE;
        return quiet;
      }());
      applied != ERROR_SUCCESS) {
    SetLastFileError(device, applied, 0);
    return nullptr;
  }
  return port;
}

}  // namespace comm_detail
