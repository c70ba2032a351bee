#pragma once
// Serial ports: "COMn" (or "\\.\COMn") opened with CreateFileA, their line settings and
// their modem-control lines.
//
// Which device "COMn" is, and whether it is real, comes from the environment:
//   PLATFORM_SERIAL       "real" (default): the tty PLATFORM_COMn names, else /dev/ttyS(n-1);
//                         "log:FILE": a virtual port that appends every modem-line change,
//                         with the platform clock's UTC time, to FILE, one line per change
//   PLATFORM_COMn         the tty of port n, for example PLATFORM_COM3=/dev/ttyUSB0
//   PLATFORM_SERIAL_FAIL  faults of the virtual port, a fault list (see PlatformSettings.h) of
//                         the steps open, SetupComm, GetCommState, SetCommState,
//                         SetCommTimeouts and EscapeCommFunction (a change of a modem line,
//                         also one made by SetCommState or by closing the port), each step
//                         optionally "=<error>" (default ERROR_FILE_NOT_FOUND for open,
//                         ERROR_GEN_FAILURE for the others) and, but for open, "@<n>": only
//                         the n-th call on a port fails; without it every call does. The list
//                         is read at each open. A malformed list opens no port.
//
// A modem line whose change failed is in no known state: its next change reaches the device
// whatever it asks for. Closing a port lowers every line that may be up.

#include <memory>
#include <string_view>

#include "platform/rtl/core/HandleTable.h"
#include "platform/rtl/core/WinTypes.h"

constexpr DWORD MAXDWORD = 0xFFFFFFFFu;

constexpr BYTE NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2;
constexpr BYTE ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;
constexpr DWORD DTR_CONTROL_DISABLE = 0, DTR_CONTROL_ENABLE = 1, DTR_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1, RTS_CONTROL_HANDSHAKE = 2, RTS_CONTROL_TOGGLE = 3;

// EscapeCommFunction codes.
constexpr DWORD SETRTS = 3, CLRRTS = 4, SETDTR = 5, CLRDTR = 6;

struct DCB {
  DWORD DCBlength;
  DWORD BaudRate;
  DWORD fBinary : 1;
  DWORD fParity : 1;
  DWORD fOutxCtsFlow : 1;
  DWORD fOutxDsrFlow : 1;
  DWORD fDtrControl : 2;
  DWORD fDsrSensitivity : 1;
  DWORD fTXContinueOnXoff : 1;
  DWORD fOutX : 1;
  DWORD fInX : 1;
  DWORD fErrorChar : 1;
  DWORD fNull : 1;
  DWORD fRtsControl : 2;
  DWORD fAbortOnError : 1;
  DWORD fDummy2 : 17;
  WORD wReserved;
  WORD XonLim;
  WORD XoffLim;
  BYTE ByteSize;
  BYTE Parity;
  BYTE StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  WORD wReserved1;
};

struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout;
  DWORD ReadTotalTimeoutMultiplier;
  DWORD ReadTotalTimeoutConstant;
  DWORD WriteTotalTimeoutMultiplier;
  DWORD WriteTotalTimeoutConstant;
};

// Each returns FALSE and sets the last error on failure.
BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD outQueue);
BOOL GetCommState(HANDLE port, DCB* dcb);
BOOL SetCommState(HANDLE port, const DCB* dcb);
BOOL SetCommTimeouts(HANDLE port, const COMMTIMEOUTS* timeouts);
BOOL EscapeCommFunction(HANDLE port, DWORD function);

// For CreateFileA: whether a file name names a serial port, and the opening itself (null,
// with the thread's last error set, on failure; LastErrorMessage then names the tty).
bool IsCommPortName(std::string_view fileName);
std::shared_ptr<handles::HandleObject> OpenCommPort(std::string_view fileName);
