#pragma once
// Internal to the serial layer: one open port, whatever its backend. The port keeps the
// state the program set (line settings, modem lines); backends only carry it out.

#include <string>

#include "platform/comm/WinComm.h"

namespace comm_detail {

class SerialPort : public handles::FileObject {
 public:
  SerialPort(std::string name, const DCB& initial) : name_(std::move(name)), dcb_(initial) {}

  const std::string& Name() const { return name_; }
  const DCB& State() const { return dcb_; }
  bool Dtr() const { return dtr_; }
  bool Rts() const { return rts_; }

  // Each returns an error code, ERROR_SUCCESS when done.
  DWORD SetupQueues(DWORD inQueue, DWORD outQueue);
  DWORD ReadState();
  DWORD ChangeState(const DCB& dcb);
  DWORD ChangeTimeouts(const COMMTIMEOUTS& timeouts);
  DWORD SetLines(bool dtr, bool rts);

 protected:
  virtual DWORD DoSetupQueues(DWORD inQueue, DWORD outQueue) = 0;
  virtual DWORD DoReadState() = 0;
  virtual DWORD DoApplyLine(const DCB& dcb) = 0;
  virtual DWORD DoSetTimeouts(const COMMTIMEOUTS& timeouts) = 0;
  // Called only for lines that change.
  virtual DWORD DoSetLine(const char* line, bool on) = 0;

 private:
  std::string name_;
  DCB dcb_;
  bool dtr_ = false;
  bool rts_ = false;
};

// Line settings this layer can carry out: 5 to 8 data bits, no, odd or even parity, one or
// two stop bits, a rate above 0.
bool IsSupportedLine(const DCB& dcb);

}  // namespace comm_detail
