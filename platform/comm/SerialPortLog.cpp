/*
 * Stands in for a serial port without any device: modem-line changes become text appended to a
 * file, and chosen calls can be made to fail. OpenLogPort parses the fault list, applies the
 * faults of the open step itself, and hands the opened file to the port, which owns it until its
 * destructor has logged the last changes. Later steps all pass through one counter that decides,
 * by step name and call number, whether this call fails.
 */
#include "platform/comm/SerialPortLog.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/rtl/core/WinError.h"
#include "platform/rtl/settings/PlatformSettings.h"
#include "platform/rtl/time/Clock.h"

namespace comm_detail {

namespace {

using settings::FaultPart;

constexpr std::string_view kOpenStep = "open";
constexpr std::string_view kLineStep = "EscapeCommFunction";
// After the name come the rules for "=<error>" and for "@<n>"; open takes no call number. The
// names must equal those passed to Step, or a fault would be accepted and never strike.
constexpr settings::FaultKind kSteps[] = {
    {kOpenStep, FaultPart::Optional, FaultPart::None},
    {"SetupComm", FaultPart::Optional, FaultPart::Optional},
    {"GetCommState", FaultPart::Optional, FaultPart::Optional},
    {"SetCommState", FaultPart::Optional, FaultPart::Optional},
    {"SetCommTimeouts", FaultPart::Optional, FaultPart::Optional},
    // Counts the changes that reach the port's lines, those of SetCommState and closing too.
    {kLineStep, FaultPart::Optional, FaultPart::Optional},
};

class LogPort final : public SerialPort {
 public:
  LogPort(std::string name, const std::string& logFile, std::FILE* log, std::vector<settings::Fault> faults)
      : SerialPort(std::move(name), logFile, DefaultState()), log_(log), faults_(std::move(faults)) {}

  ~LogPort() override {
    // This has to run here, before the file is closed and while DoSetLine still resolves to this
    // class; in the base destructor it would be a pure virtual call.
    LowerLines();
    std::fclose(log_);
  }

 protected:
  StepResult DoSetupQueues(DWORD, DWORD) override { return Step("SetupComm"); }
  StepResult DoReadState() override { return Step("GetCommState"); }
  StepResult DoApplyLine(const DCB&) override { return Step("SetCommState"); }
  StepResult DoSetTimeouts(const COMMTIMEOUTS&) override { return Step("SetCommTimeouts"); }

  StepResult DoSetLine(const char* line, bool on) override {
    // The fault is checked before anything is written, so a change made to fail leaves no line in
    // the log.
    if (const StepResult fault = Step(kLineStep); fault.error != ERROR_SUCCESS) return fault;
    SYSTEMTIME t{};
    GetSystemTime(&t);
    // The longest line, for COM255 going off, has 40 characters.
    char text[96];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ %s %s %s\n", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, Name().c_str(), line, on ? "on" : "off");
    // The log is unbuffered: a reader sees every change as it happens, and a change whose
    // line could not be written is not written later as if it had happened.
    if (std::fputs(text, log_) >= 0) return {};
    return {ERROR_GEN_FAILURE, errno};
  }

 private:
  // The fields left at zero mean no parity, one stop bit and both line controls disabled, which
  // agrees with the lines starting low.
  static DCB DefaultState() {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = 9600;
    dcb.fBinary = 1;
    dcb.ByteSize = 8;
    return dcb;
  }

  // The count rises before the comparison and on successful calls too, so the first call is number
  // 1. With "SetCommState@2" the first call succeeds, the second fails and the third succeeds
  // again. The first matching fault in the list supplies the error.
  StepResult Step(std::string_view step) {
    const DWORD call = ++calls_[step];
    for (const settings::Fault& fault : faults_) {
      if (fault.name == step && (!fault.call || *fault.call == call)) return {fault.code.value_or(ERROR_GEN_FAILURE)};
    }
    return {};
  }

  std::FILE* log_;
  const std::vector<settings::Fault> faults_;
  std::map<std::string_view, DWORD> calls_;
};

}  // namespace

std::shared_ptr<SerialPort> OpenLogPort(const std::string& name, const std::string& logFile,
                                        const std::string& failSpec) {
  const auto faults = settings::ParseFaults(failSpec, kSteps);
  if (!faults) {
    settings::ReportBadSetting("PLATFORM_SERIAL_FAIL", failSpec, "a list of serial-port faults", "no serial port opens");
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Open faults are settled before fopen, so a refused open does not create the log file.
  for (const settings::Fault& fault : *faults) {
    if (fault.name == kOpenStep) {
      SetLastError(fault.code.value_or(ERROR_FILE_NOT_FOUND));
      return nullptr;
    }
  }
  std::FILE* log = std::fopen(logFile.c_str(), "a");
  if (!log) {
    SetLastFileError(logFile, ERROR_ACCESS_DENIED, errno);
    return nullptr;
  }
  // Buffering can be changed only before the first write to the stream.
  std::setvbuf(log, nullptr, _IONBF, 0);
  return std::make_shared<LogPort>(name, logFile, log, *faults);
}

}  // namespace comm_detail
