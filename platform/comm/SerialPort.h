#pragma once
// Internal to the serial layer: one open port, whatever its backend. The port keeps the
// state the program set (line settings, modem lines); backends only carry it out.

#include <optional>
#include <string>

#include "platform/comm/WinComm.h"

namespace comm_detail {

// What a backend's step did: ERROR_SUCCESS, or the error callers see and, when a system call
// failed, its errno, whose reason says more than the code.
struct StepResult {
  DWORD error = 0;
  int cause = 0;
};

enum class ModemLine { Dtr, Rts };

class SerialPort : public handles::FileObject {
 public:
  // `device` is the file behind the port, named in the reason of a failed system call.
  SerialPort(std::string name, std::string device, const DCB& initial)
      : name_(std::move(name)), device_(std::move(device)), dcb_(initial) {}

  const std::string& Name() const { return name_; }
  const DCB& State() const { return dcb_; }

  // Each returns TRUE when done, else FALSE with the thread's last error set.
  BOOL SetupQueues(DWORD inQueue, DWORD outQueue);
  BOOL ReadState();
  BOOL ChangeState(const DCB& dcb);
  BOOL ChangeTimeouts(const COMMTIMEOUTS& timeouts);
  BOOL SetLine(ModemLine line, bool on);

 protected:
  virtual StepResult DoSetupQueues(DWORD inQueue, DWORD outQueue) = 0;
  virtual StepResult DoReadState() = 0;
  virtual StepResult DoApplyLine(const DCB& dcb) = 0;
  virtual StepResult DoSetTimeouts(const COMMTIMEOUTS& timeouts) = 0;
  // Called for a line whose state changes or is not known.
  virtual StepResult DoSetLine(const char* line, bool on) = 0;

  // For the backends' destructors, while the device is still open: takes down every line
  // that may be up, whoever else holds the device, since nothing else would.
  void LowerLines();

 private:
  BOOL Done(StepResult result);

  std::string name_;
  std::string device_;
  DCB dcb_;
  // What each line (DTR, RTS) was last set to; nothing once a change of it has failed, for
  // then the device may be in either state and only the next change can tell.
  std::optional<bool> lines_[2] = {false, false};
};

// Line settings this layer can carry out: 5 to 8 data bits, no, odd or even parity, one or
// two stop bits, a rate above 0.
bool IsSupportedLine(const DCB& dcb);

}  // namespace comm_detail
