#pragma once
// The beacon's one settings-and-state record. Only the interface thread touches it.

#include <cstdint>
#include <string>

#include "platform/rtl/core/WinTypes.h"
#include "platform/rtl/text/CodePage.h"

// Transmit states; every value above TxIdle counts as busy (1 is never used).
enum : std::int32_t {
  TxIdle = 0,
  TxSendingTones = 2,
  TxCwIdDone = 3,
  TxStopped = 4,
  TxSendingCwId = 5,
};

struct TTtyParams {
  std::int32_t TxState = TxIdle;
  std::int32_t TxCenterFreq = 1700000;  // milli-hertz
  std::int32_t ShiftX = 2;
  std::int32_t SpeedX = 2;  // 1 = 1.46 Bd, 4 = 5.86 Bd once applied
  std::int32_t TxPeriod = 0;  // minutes; 0 = continuous
  std::int32_t Reverse = 0;
  std::int32_t UseCwId = 0;
  double OutSamplingFreq = 48000.0;  // the sound card's measured rate, hertz
  std::int32_t OutSoundCardNumber = -1;  // -1 = the default device
  std::int32_t OutputCardChannel = 0;  // 0 mono, 1 left only, 2 right only
  std::int32_t PttPortType = 0;  // 0 none, 1 serial, 2 parallel, 3 parallel with the Kestrun interface
  std::int32_t PttPortNumber = 1;
  std::int32_t PttPin = 2;
  std::int32_t PowerPin1 = 0;
  std::int32_t PowerPin2 = 0;
  std::uint16_t XPortAddress = 0x378;
  std::uint8_t PttMask = 0;
  std::uint8_t PowerMask = 0;
  HANDLE ComHandle = INVALID_HANDLE_VALUE;
  AnsiString BeaconText = "de XX0XXX";
};

extern TTtyParams Tty_Params;
