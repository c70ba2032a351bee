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

StepResult SystemFailure() { return {Win32ErrorFromErrno(errno), errno}; }

StepResult SystemResult(int result) { return result == 0 ? StepResult{} : SystemFailure(); }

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
  TermiosPort(std::string name, std::string device, int fd, const DCB& initial)
      : SerialPort(std::move(name), std::move(device), initial), fd_(fd) {}
  // The kernel drops the lines at the last close only: while anyone else holds the tty (a
  // console, a getty) they would stay up. Exclusive mode, too, belongs to the tty, not to our
  // descriptor: it would outlive our close and lock every later open out.
  ~TermiosPort() override {
    LowerLines();
    ioctl(fd_, TIOCNXCL);
    close(fd_);
  }

 protected:
  StepResult DoSetupQueues(DWORD, DWORD) override { return {}; }  // the kernel sizes its queues

  StepResult DoReadState() override {
    termios settings{};
    return SystemResult(tcgetattr(fd_, &settings));
  }

  StepResult DoApplyLine(const DCB& dcb) override {
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) return SystemFailure();
    cfmakeraw(&settings);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CharacterSize(dcb.ByteSize) | CLOCAL | CREAD | HUPCL;
    if (dcb.Parity != NOPARITY) settings.c_cflag |= PARENB;
    if (dcb.Parity == ODDPARITY) settings.c_cflag |= PARODD;
    if (dcb.StopBits == TWOSTOPBITS) settings.c_cflag |= CSTOPB;
    cfsetispeed(&settings, B0);
    cfsetospeed(&settings, B0);
    return SystemResult(tcsetattr(fd_, TCSANOW, &settings));
  }

  StepResult DoSetTimeouts(const COMMTIMEOUTS&) override { return {}; }  // no reads or writes here

  // An unplugged adapter leaves its tty hung up: this fails with EIO from then on.
  StepResult DoSetLine(const char* line, bool on) override {
    const int bits = line[0] == 'D' ? TIOCM_DTR : TIOCM_RTS;
    return SystemResult(ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits));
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
    // A file that is no tty says so through ENOTTY, and so does a tty without the lines,
    // whose errno's text would then be wrong.
    const int cause = errno;
    if (!isatty(fd)) {
      SetLastFileError(device, ERROR_FILE_NOT_FOUND, ENOTTY);
    } else if (cause == ENOTTY || cause == EINVAL) {
      SetLastFileErrorText(device, ERROR_NOT_SUPPORTED, "has no modem lines (RTS/DTR)");
    } else {
      SetLastFileError(device, Win32ErrorFromErrno(cause), cause);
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
  auto port = std::make_shared<TermiosPort>(name, device, fd, initial);
  // Keep the port at B0 from now on (see above), with the lines down.
  DCB quiet = initial;
  quiet.fDtrControl = DTR_CONTROL_DISABLE;
  quiet.fRtsControl = RTS_CONTROL_DISABLE;
  return port->ChangeState(quiet) ? port : nullptr;
}

}  // namespace comm_detail
