// The serial functions, and the one place that decides which backend a port name opens.

#include <string>

#include "platform/comm/SerialPort.h"
#include "platform/comm/SerialPortLog.h"
#include "platform/comm/SerialPortTermios.h"
#include "platform/comm/WinComm.h"
#include "platform/rtl/core/WinError.h"
#include "platform/rtl/settings/PlatformSettings.h"

using comm_detail::ModemLine;
using comm_detail::SerialPort;

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";
constexpr std::string_view kLogBackend = "log:";
constexpr int kHighestPort = 255;

// The port number of "COMn" or "\\.\COMn" (case-insensitive), or 0.
int PortNumber(std::string_view name) {
  if (name.starts_with(kDevicePrefix)) name.remove_prefix(kDevicePrefix.size());
  // Fits "COM1" to "COM255". The limits also keep the indexing below in range and the number at
  // three digits at most.
  if (name.size() < 4 || name.size() > 6) return 0;
  for (int i = 0; i < 3; ++i) {
    // Setting bit 0x20 turns an upper-case ASCII letter into its lower-case form, and only the two
    // cases of a letter can match it.
    if ((name[static_cast<std::size_t>(i)] | 0x20) != "com"[i]) return 0;
  }
  int number = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  // A leading zero is refused, so "COM01" gives 0 and each port has one spelling of its number;
  // "COM256" is above the limit and gives 0 as well.
  return number >= 1 && number <= kHighestPort && name[3] != '0' ? number : 0;
}

// Callers hold the returned pointer for the whole call, which keeps the port alive even if its
// handle is closed meanwhile. They treat null as an invalid handle.
std::shared_ptr<SerialPort> PortOf(HANDLE handle) { return handles::OpenHandles().Get<SerialPort>(handle); }

}  // namespace

bool IsCommPortName(std::string_view fileName) { return PortNumber(fileName) != 0; }

std::shared_ptr<handles::HandleObject> OpenCommPort(std::string_view fileName) {
  const int number = PortNumber(fileName);
  if (number == 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // The name is rebuilt from the number, so "\\.\com3" becomes "COM3" both in the log and in the
  // name of the setting that gives the tty.
  const std::string name = "COM" + std::to_string(number);
  const std::string backend = settings::Setting("PLATFORM_SERIAL");
  if (backend.starts_with(kLogBackend)) {
    return comm_detail::OpenLogPort(name, backend.substr(kLogBackend.size()),
                                    settings::Setting("PLATFORM_SERIAL_FAIL"));
  }
  // An unset backend counts as "real"; any other unknown value opens nothing rather than falling
  // back to a real device.
  if (!backend.empty() && backend != "real") {
    settings::ReportBadSetting("PLATFORM_SERIAL", backend, "real or log:<file>", "no serial port opens");
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::string device = settings::Setting(("PLATFORM_" + name).c_str());
  // Port numbers start at 1 and ttyS numbers at 0, so COM3 without a setting opens /dev/ttyS2.
  if (device.empty()) device = "/dev/ttyS" + std::to_string(number - 1);
  return comm_detail::OpenTermiosPort(name, device);
}

BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD outQueue) {
  const auto p = PortOf(port);
  return p ? p->SetupQueues(inQueue, outQueue) : FailWith(ERROR_INVALID_HANDLE);
}

BOOL GetCommState(HANDLE port, DCB* dcb) {
  const auto p = PortOf(port);
  if (!p) return FailWith(ERROR_INVALID_HANDLE);
  if (!dcb) return FailWith(ERROR_INVALID_PARAMETER);
  // The backend is asked only whether the port still answers. The values handed out are those the
  // port remembers, and on failure the caller's structure stays as it was.
  if (!p->ReadState()) return 0;
  *dcb = p->State();
  return 1;
}

// Besides the line settings this sets DTR and RTS from the control fields, so it can raise or
// lower them. A bad handle is reported ahead of a null structure.
BOOL SetCommState(HANDLE port, const DCB* dcb) {
  const auto p = PortOf(port);
  if (!p) return FailWith(ERROR_INVALID_HANDLE);
  return dcb ? p->ChangeState(*dcb) : FailWith(ERROR_INVALID_PARAMETER);
}

BOOL SetCommTimeouts(HANDLE port, const COMMTIMEOUTS* timeouts) {
  const auto p = PortOf(port);
  if (!p) return FailWith(ERROR_INVALID_HANDLE);
  return timeouts ? p->ChangeTimeouts(*timeouts) : FailWith(ERROR_INVALID_PARAMETER);
}

// Asking for the state a line is already known to have succeeds without reaching the backend, so a
// second SETDTR in a row adds nothing to a log.
BOOL EscapeCommFunction(HANDLE port, DWORD function) {
  const auto p = PortOf(port);
  if (!p) return FailWith(ERROR_INVALID_HANDLE);
  switch (function) {
    case SETDTR: return p->SetLine(ModemLine::Dtr, true);
    case CLRDTR: return p->SetLine(ModemLine::Dtr, false);
    case SETRTS: return p->SetLine(ModemLine::Rts, true);
    case CLRRTS: return p->SetLine(ModemLine::Rts, false);
    default: return FailWith(ERROR_INVALID_PARAMETER);
  }
}
