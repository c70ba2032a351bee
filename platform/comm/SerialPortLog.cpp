#include "platform/comm/SerialPortLog.h"

#include <cstdio>

#include "platform/rtl/Clock.h"
#include "platform/rtl/WinError.h"

namespace comm_detail {

namespace {

class LogPort final : public SerialPort {
 public:
  LogPort(std::string name, std::FILE* log, std::string failStep)
      : SerialPort(std::move(name), DefaultState()), log_(log), failStep_(std::move(failStep)) {}

  ~LogPort() override {
    SetLines(false, false);
    std::fclose(log_);
  }

 protected:
  DWORD DoSetupQueues(DWORD, DWORD) override { return Step("SetupComm"); }
  DWORD DoReadState() override { return Step("GetCommState"); }
  DWORD DoApplyLine(const DCB&) override { return Step("SetCommState"); }
  DWORD DoSetTimeouts(const COMMTIMEOUTS&) override { return Step("SetCommTimeouts"); }

  DWORD DoSetLine(const char* line, bool on) override {
    SYSTEMTIME t{};
    GetSystemTime(&t);
    std::fprintf(log_, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ %s %s %s\n", t.wYear, t.wMonth, t.wDay, t.wHour,
                 t.wMinute, t.wSecond, t.wMilliseconds, Name().c_str(), line, on ? "on" : "off");
    // Flushed at once, so that a reader sees every change as it happens.
    return std::fflush(log_) == 0 ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
  }

 private:
  static DCB DefaultState() {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = 9600;
    dcb.fBinary = 1;
    dcb.ByteSize = 8;
    return dcb;
  }

  DWORD Step(const char* step) const { return failStep_ == step ? ERROR_GEN_FAILURE : ERROR_SUCCESS; }

  std::FILE* log_;
  std::string failStep_;
};

}  // namespace

std::shared_ptr<SerialPort> OpenLogPort(const std::string& name, const std::string& logFile,
                                        const std::string& failStep, DWORD& error) {
  if (failStep == "open") {
    error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  std::FILE* log = std::fopen(logFile.c_str(), "a");
  if (!log) {
    error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  return std::make_shared<LogPort>(name, log, failStep);
}

}  // namespace comm_detail
