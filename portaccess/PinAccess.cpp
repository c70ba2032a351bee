#include "portaccess/LptPins.h"
#include "portaccess/Port_32.h"

namespace {

constexpr BYTE kStrobePin = 1;
constexpr BYTE kAcknowledgePin = 10;
constexpr BYTE kBusyPin = 11;
constexpr BYTE kPaperEndPin = 12;
constexpr BYTE kSelectPin = 13;
constexpr BYTE kAutoFeedPin = 14;
constexpr BYTE kErrorPin = 15;
constexpr BYTE kInitialisePin = 16;
constexpr WORD kControlRegister = 2;
constexpr BYTE kSelectInBit = 0x08;
// Lengths of the strobe and initialise pulses, in counter increments of a busy loop.
constexpr unsigned kStrobePulse = 10001;
constexpr unsigned kInitialisePulse = 10000;

bool IsPin(BYTE pin) { return pin >= kFirstPin && pin <= kLastPin; }

void BusyWait(unsigned increments) {
  volatile unsigned counter = 0;
  while (counter < increments) counter = counter + 1;
}

}  // namespace

void TZelPort::SetLPTNumber(BYTE n) {
  if (!FActiveHW || n < 1 || n > FLptCount) return;
  FLPTBasePort = LptBase(n);
  LptShadow.fill(0);
  FLPTNumber = n;
}

bool TZelPort::GetPin(BYTE pin) {
  if (!IsPin(pin) || !FActiveHW) return false;
  const bool bit = (GetPortB(static_cast<WORD>(FLPTBasePort + PinsPort[pin])) & MaskPins[pin]) != 0;
  return bit != Negative[pin];
}

void TZelPort::SetPin(BYTE pin, bool level) {
  if (!IsPin(pin) || !FActiveHW) return;
  BYTE value = LptShadow[PinsPort[pin]];
  if (level == Negative[pin]) value &= static_cast<BYTE>(~MaskPins[pin]);
  else value |= MaskPins[pin];
  SetPortB(static_cast<WORD>(FLPTBasePort + PinsPort[pin]), value);
  LptShadow[PinsPort[pin]] = value;
}

void TZelPort::LPTStrobe() {
  if (!FActiveHW) return;
  SetPin(kStrobePin, false);
  BusyWait(kStrobePulse);
  SetPin(kStrobePin, true);
}

void TZelPort::LPTInit() {
  SetPin(kInitialisePin, false);
  BusyWait(kInitialisePulse);
  SetPin(kInitialisePin, true);
}

void TZelPort::LPTSlctIn() {
  SetPin(kInitialisePin, false);
  SetPortB(static_cast<WORD>(FLPTBasePort + kControlRegister),
           static_cast<BYTE>(LptShadow[kControlRegister] & ~kSelectInBit));
}

void TZelPort::LPTAutofd(bool flag) { SetPin(kAutoFeedPin, !flag); }
bool TZelPort::GetLPTAckwl() { return !GetPin(kAcknowledgePin); }
bool TZelPort::GetLPTBusy() { return GetPin(kBusyPin); }
bool TZelPort::GetLPTPaperEnd() { return GetPin(kPaperEndPin); }
bool TZelPort::GetLPTSlct() { return !GetPin(kSelectPin); }
bool TZelPort::GetLPTError() { return !GetPin(kErrorPin); }
