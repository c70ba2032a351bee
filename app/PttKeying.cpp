#include "app/PttKeying.h"

#include <mutex>
#include <string>

#include "app/OperatorNotices.h"
#include "app/RxForm.h"
#include "app/TtyParams.h"
#include "platform/comm/WinComm.h"
#include "platform/rtl/core/WinError.h"
#include "platform/svc/FileApi.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/desktop/Shell.h"
#include "portaccess/Port_32.h"

bool LptDisabled = false;
std::uint16_t LptBase = 0x378;

namespace {

constexpr int kPortAtAddress = 4;  // the parallel port at XPortAddress

// Control register values of the Kestrun interface (pin 1 is inverted by the port):
// PTT on drives pin 1 low and pin 16 high, PTT off both low; closing drives both high.
constexpr std::uint8_t kControlPttOn = 13;
constexpr std::uint8_t kControlPttOff = 9;
constexpr std::uint8_t kControlClosed = 12;
constexpr std::uint16_t kControlRegister = 2;

constexpr std::uint8_t kSerialDtr = 1;
constexpr std::uint8_t kSerialRts = 2;

const char* const kSerialCaption = "Brisca - COM-port error";
const char* const kLineChangeError = "EscapeCommFunction error!";

int ClampPin(int pin) { return pin < 0 || pin > 8 ? 0 : pin; }

// Parallel pins 1..8 are the data bits D0..D7.
std::uint8_t DataBitMask(int pin) { return pin == 0 ? 0 : static_cast<std::uint8_t>(1u << (pin - 1)); }

TZelPort& KeyingPortComponent() { return *RxForm->ZelPort1; }

// How a failed serial call is told: a box at once where the port is opened from the settings,
// a notice posted to the main window during a transmission, which a box must not hold up.
using Tell = void (*)(const std::string& text);

// Keying and releasing take turns with the close's deadline guard, which releases from a
// thread of its own (see ReleasePttAtCloseDeadline).
std::mutex KeyingLock;
// A keying left the PTT line up: set by a keying, cleared by a release that went through or
// by a port closed or opened anew.
bool PttUp = false;

// The failure told last, until the port opens.
std::string ToldFailure;

void ShowSerialBox(const std::string& text) {
  ToldFailure = text;
  Application->MessageBox(text, kSerialCaption, MB_OK);
}

void PostSerialNotice(const std::string& text) {
  ToldFailure = text;
  PostNotice(text, kSerialCaption);
}

// A closed port tried again at every keying that still fails as it did is not told again:
// as with a port that does not open at the start, the operator knows.
void PostChangedSerialNotice(const std::string& text) {
  if (text != ToldFailure) PostSerialNotice(text);
}

// Read before anything else can change the last error: the fixed text, then the port and what
// the system said about it (its tty and the reason).
std::string SerialFailureText(const char* text) {
  return std::string(text) + "\r\nCOM" + std::to_string(Tty_Params.PttPortNumber) + ": " + LastErrorMessage();
}

void TellSerialFailure(Tell tell, const char* text) { tell(SerialFailureText(text)); }

void ClosePort() {
  CloseHandle(Tty_Params.ComHandle);
  Tty_Params.ComHandle = INVALID_HANDLE_VALUE;
}

void SerialError(Tell tell, const char* text) {
  TellSerialFailure(tell, text);
  ClosePort();
}

bool ChangeSerialPtt(bool on) {
  const TTtyParams& p = Tty_Params;
  return (!(p.PttMask & kSerialDtr) || EscapeCommFunction(p.ComHandle, on ? SETDTR : CLRDTR)) &&
         (!(p.PttMask & kSerialRts) || EscapeCommFunction(p.ComHandle, on ? SETRTS : CLRRTS));
}

void OpenSerialPort(Tell tell) {
  const std::string path = "\\\\.\\COM" + std::to_string(Tty_Params.PttPortNumber);
  const HANDLE port = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) return TellSerialFailure(tell, "COM-port open error!");
  Tty_Params.ComHandle = port;
  if (!SetupComm(port, 256, 256)) return SerialError(tell, "SetupComm error!");
  DCB dcb{};
  if (!GetCommState(port, &dcb)) return SerialError(tell, "GetCommState error!");
  dcb.BaudRate = 9600;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = 1;
  dcb.fParity = 0;
  dcb.fOutxCtsFlow = 0;
  dcb.fOutxDsrFlow = 0;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = 0;
  dcb.fTXContinueOnXoff = 1;
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.fErrorChar = 0;
  dcb.fNull = 0;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = 0;
  if (!SetCommState(port, &dcb)) return SerialError(tell, "SetCommState error!");
  const COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, 200, 1000, 2000};
  if (!SetCommTimeouts(port, &timeouts)) return SerialError(tell, "SetCommTimeouts error!");
  const std::uint8_t power = Tty_Params.PowerMask;
  if (!EscapeCommFunction(port, (power & kSerialDtr) ? SETDTR : CLRDTR) ||
      !EscapeCommFunction(port, (power & kSerialRts) ? SETRTS : CLRRTS)) {
    return SerialError(tell, kLineChangeError);
  }
  ToldFailure.clear();
}

// The Kestrun interface's control pins first, then the data pins with the power lines.
void WriteParallelPtt(bool on) {
  const TTtyParams& p = Tty_Params;
  TZelPort& port = KeyingPortComponent();
  if (p.PttPortType == kPortParallelKestrun) {
    port.SetPortB(LptBase + kControlRegister, on ? kControlPttOn : kControlPttOff);
  }
  port.SetPortB(LptBase, on ? (p.PttMask | p.PowerMask) : p.PowerMask);
}

void OpenParallelPort() {
  if (EnsurePortDriver() < 0) {
    Tty_Params.PttPortType = kPortNone;
    return;
  }
  TZelPort& port = KeyingPortComponent();
  if (Tty_Params.PttPortNumber == kPortAtAddress) {
    LptBase = Tty_Params.XPortAddress;
  } else {
    // Selecting a port the machine does not have changes nothing.
    port.SetLPTNumber(static_cast<BYTE>(Tty_Params.PttPortNumber));
    LptBase = port.LPTBasePort();
  }
  port.SetPortB(LptBase, Tty_Params.PowerMask);
}

}  // namespace

void SetPttConfig(int type, int number, int pttPin, int powerPin1, int powerPin2) {
  if (type < kPortNone || type > kPortParallelKestrun) type = kPortNone;
  if (number <= 0) number = 1;
  pttPin = ClampPin(pttPin);
  powerPin1 = ClampPin(powerPin1);
  powerPin2 = ClampPin(powerPin2);
  if (powerPin1 == pttPin) powerPin1 = 0;
  if (powerPin2 == pttPin) powerPin2 = 0;

  if (type == kPortSerial) {
    // Serial lines: 1 DTR, 2 RTS; the values are their masks.
    if (pttPin >= 3) pttPin = 0;
    if (powerPin1 >= 3) powerPin1 = 0;
    if (powerPin2 >= 3) powerPin2 = 0;
    Tty_Params.PttMask = static_cast<std::uint8_t>(pttPin);
    Tty_Params.PowerMask = static_cast<std::uint8_t>(powerPin1 | powerPin2);
  } else if (IsParallel(type)) {
    if (number > kPortAtAddress) number = 1;
    Tty_Params.PttMask = DataBitMask(pttPin);
    Tty_Params.PowerMask = static_cast<std::uint8_t>(DataBitMask(powerPin1) | DataBitMask(powerPin2));
  }
  Tty_Params.PttPortType = type;
  Tty_Params.PttPortNumber = number;
  Tty_Params.PttPin = pttPin;
  Tty_Params.PowerPin1 = powerPin1;
  Tty_Params.PowerPin2 = powerPin2;
  ClosePttPort();
  OpenPttPort();
}

void OpenPttPort() {
  ClosePttPort();
  if (Tty_Params.PttPortType == kPortSerial) {
    OpenSerialPort(ShowSerialBox);
  } else if (IsParallel(Tty_Params.PttPortType)) {
    OpenParallelPort();
  }
}

void ClosePttPort() {
  {
    std::lock_guard lock(KeyingLock);
    PttUp = false;  // a closed serial port drops its lines; an opened one starts with them off
  }
  if (Tty_Params.ComHandle != INVALID_HANDLE_VALUE) {
    CloseHandle(Tty_Params.ComHandle);
    Tty_Params.ComHandle = INVALID_HANDLE_VALUE;
  }
  TZelPort& port = KeyingPortComponent();
  if (!port.ActiveHW()) return;
  if (IsParallel(Tty_Params.PttPortType)) port.SetPortB(LptBase + kControlRegister, kControlClosed);
  port.CloseDriver();
}

int EnsurePortDriver() {
  if (LptDisabled) return -1;
  TZelPort& port = KeyingPortComponent();
  if (port.ActiveHW()) return 0;
  port.OpenDriver();
  if (port.ActiveHW()) return 0;
  std::string text = "MARVEXIO driver not found!";
  // A lock another program keeps on the driver's service database is named: the operator can
  // end that program, and the start has not waited for it longer than the service manager's
  // patience.
  if (GetLastError() == ERROR_SERVICE_DATABASE_LOCKED) text += "\r\n" + LastErrorMessage();
  MessageBeep(MB_OK);
  Application->MessageBox(text, " Error!", MB_OK | MB_ICONEXCLAMATION);
  LptDisabled = true;
  return -1;
}

void SetPtt(bool on) {
  std::lock_guard lock(KeyingLock);
  const TTtyParams& p = Tty_Params;
  if (p.PttPortType == kPortSerial) {
    // A port that failed, at the start or since, is tried again at every keying: an adapter
    // plugged in again, or only after the start, is used without a restart. Until then the
    // transmissions run unkeyed.
    if (on && p.ComHandle == INVALID_HANDLE_VALUE) OpenSerialPort(PostChangedSerialNotice);
    if (p.ComHandle == INVALID_HANDLE_VALUE) return;
    if (ChangeSerialPtt(on)) {
      PttUp = on;
      return;
    }
    const std::string failure = SerialFailureText(kLineChangeError);
    // A release that failed is tried once more before the port is closed (closing tries
    // too): a line left up keeps the transmitter on the air, and the operator must know.
    const bool mayBeKeyed = !on && !ChangeSerialPtt(false);
    PostSerialNotice(mayBeKeyed ? failure + "\r\nPTT may still be keyed" : failure);
    ClosePort();
    PttUp = mayBeKeyed;
    return;
  }
  if (!IsParallel(p.PttPortType)) return;
  WriteParallelPtt(on);
  PttUp = on;
}

bool ReleasePttAtCloseDeadline() {
  std::lock_guard lock(KeyingLock);
  if (!PttUp) return true;
  const TTtyParams& p = Tty_Params;
  if (p.PttPortType == kPortSerial) {
    if (p.ComHandle != INVALID_HANDLE_VALUE && ChangeSerialPtt(false)) PttUp = false;
  } else if (IsParallel(p.PttPortType)) {
    WriteParallelPtt(false);
    PttUp = false;
  }
  return !PttUp;
}
