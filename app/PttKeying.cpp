#include "app/PttKeying.h"

#include "app/TtyParams.h"

bool LptDisabled = false;

namespace {

constexpr int kPortNone = 0;
constexpr int kPortSerial = 1;
constexpr int kPortParallelKestrun = 3;
constexpr int kHighestParallelNumber = 4;  // 4 = the port at XPortAddress

int ClampPin(int pin) { return pin < 0 || pin > 8 ? 0 : pin; }

// Parallel pins 1..8 are the data bits D0..D7.
std::uint8_t DataBitMask(int pin) { return pin == 0 ? 0 : static_cast<std::uint8_t>(1u << (pin - 1)); }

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
  } else if (type != kPortNone) {
    if (number > kHighestParallelNumber) number = 1;
    Tty_Params.PttMask = DataBitMask(pttPin);
    Tty_Params.PowerMask = static_cast<std::uint8_t>(DataBitMask(powerPin1) | DataBitMask(powerPin2));
  }
  Tty_Params.PttPortType = type;
  Tty_Params.PttPortNumber = number;
  Tty_Params.PttPin = pttPin;
  Tty_Params.PowerPin1 = powerPin1;
  Tty_Params.PowerPin2 = powerPin2;
}
