#pragma once
// The keying port: which lines switch the transmitter, and switching them. The PTT line is
// on while a transmission runs; the power lines are on whenever the keying port is open.

#include <cstdint>

// Set by the registry switch or a failed driver start; parallel keying stays off for the run.
extern bool LptDisabled;
// I/O address of the parallel port in use.
extern std::uint16_t LptBase;

// Values of Tty_Params.PttPortType, which are also the rows of the setup form's type list.
constexpr int kPortNone = 0;
constexpr int kPortSerial = 1;
constexpr int kPortParallel = 2;
constexpr int kPortParallelKestrun = 3;

inline bool IsParallel(int type) { return type == kPortParallel || type == kPortParallelKestrun; }

// Validates type, number and pins, stores them in Tty_Params, derives PttMask and PowerMask,
// and reopens the keying port.
void SetPttConfig(int type, int number, int pttPin, int powerPin1, int powerPin2);
void OpenPttPort();
void ClosePttPort();
// 0 when the port driver is open, negative (after telling the operator once) when it cannot be.
int EnsurePortDriver();
// A serial port whose line change fails is told (posted, see OperatorNotices.h) and closed;
// keying on opens a closed serial port again first.
void SetPtt(bool on);
// For the close's deadline guard, on its own thread while the interface thread may be
// anywhere in the close (see CloseDeadline.h): lowers the PTT line when a keying left it up,
// touching nothing else. False when it may still be up.
bool ReleasePttAtCloseDeadline();
