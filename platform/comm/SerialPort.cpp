#include "platform/comm/SerialPort.h"

#include "platform/rtl/core/WinError.h"

namespace comm_detail {

bool IsSupportedLine(const DCB& dcb) {
  return dcb.BaudRate > 0 && dcb.ByteSize >= 5 && dcb.ByteSize <= 8 && dcb.Parity <= EVENPARITY &&
         (dcb.StopBits == ONESTOPBIT || dcb.StopBits == TWOSTOPBITS);
}

DWORD SerialPort::SetupQueues(DWORD inQueue, DWORD outQueue) { return DoSetupQueues(inQueue, outQueue); }

DWORD SerialPort::ReadState() { return DoReadState(); }

DWORD SerialPort::ChangeState(const DCB& dcb) {
  if (!IsSupportedLine(dcb)) return ERROR_INVALID_PARAMETER;
  if (const DWORD error = DoApplyLine(dcb); error != ERROR_SUCCESS) return error;
  dcb_ = dcb;
  // As with the original platform, the control fields also set the lines: "disable" lowers
  // a line, "enable" and the handshakes raise it.
  return SetLines(dcb.fDtrControl != DTR_CONTROL_DISABLE, dcb.fRtsControl != RTS_CONTROL_DISABLE);
}

DWORD SerialPort::ChangeTimeouts(const COMMTIMEOUTS& timeouts) { return DoSetTimeouts(timeouts); }

DWORD SerialPort::SetLines(bool dtr, bool rts) {
  if (dtr != dtr_) {
    if (const DWORD error = DoSetLine("DTR", dtr); error != ERROR_SUCCESS) return error;
    dtr_ = dtr;
  }
  if (rts != rts_) {
    if (const DWORD error = DoSetLine("RTS", rts); error != ERROR_SUCCESS) return error;
    rts_ = rts;
  }
  return ERROR_SUCCESS;
}

}  // namespace comm_detail
