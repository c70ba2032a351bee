#include "platform/comm/SerialPort.h"

#include "platform/rtl/core/WinError.h"

namespace comm_detail {

namespace {

const char* LineName(ModemLine line) { return line == ModemLine::Dtr ? "DTR" : "RTS"; }

}  // namespace

bool IsSupportedLine(const DCB& dcb) {
  return dcb.BaudRate > 0 && dcb.ByteSize >= 5 && dcb.ByteSize <= 8 && dcb.Parity <= EVENPARITY &&
         (dcb.StopBits == ONESTOPBIT || dcb.StopBits == TWOSTOPBITS);
}

BOOL SerialPort::Done(StepResult result) {
  if (result.error == ERROR_SUCCESS) return 1;
  if (result.cause != 0) {
    SetLastFileError(device_, result.error, result.cause);
  } else {
    SetLastError(result.error);
  }
  return 0;
}

BOOL SerialPort::SetupQueues(DWORD inQueue, DWORD outQueue) { return Done(DoSetupQueues(inQueue, outQueue)); }

BOOL SerialPort::ReadState() { return Done(DoReadState()); }

BOOL SerialPort::ChangeState(const DCB& dcb) {
  if (!IsSupportedLine(dcb)) return Done({ERROR_INVALID_PARAMETER});
  if (!Done(DoApplyLine(dcb))) return 0;
  dcb_ = dcb;
  // As with the original platform, the control fields also set the lines: "disable" lowers
  // a line, "enable" and the handshakes raise it.
  return SetLine(ModemLine::Dtr, dcb.fDtrControl != DTR_CONTROL_DISABLE) &&
         SetLine(ModemLine::Rts, dcb.fRtsControl != RTS_CONTROL_DISABLE);
}

BOOL SerialPort::ChangeTimeouts(const COMMTIMEOUTS& timeouts) { return Done(DoSetTimeouts(timeouts)); }

BOOL SerialPort::SetLine(ModemLine line, bool on) {
  std::optional<bool>& state = lines_[static_cast<int>(line)];
  if (state == on) return 1;
  const StepResult result = DoSetLine(LineName(line), on);
  state = result.error == ERROR_SUCCESS ? std::optional<bool>(on) : std::nullopt;
  return Done(result);
}

void SerialPort::LowerLines() {
  // A failure is not told: the port is going, and nothing is left to try. Nor is the last
  // error touched: at the process's end the thread's record of it may be gone already.
  for (const ModemLine line : {ModemLine::Dtr, ModemLine::Rts}) {
    if (lines_[static_cast<int>(line)] != false) DoSetLine(LineName(line), false);
  }
}

}  // namespace comm_detail
