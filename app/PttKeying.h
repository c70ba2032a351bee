#pragma once
// The keying configuration: which port and which lines switch the transmitter.

#include <cstdint>

// Set by the registry switch or a failed driver start; parallel keying stays off for the run.
extern bool LptDisabled;

// Validates type, number and pins, stores them in Tty_Params and derives PttMask and
// PowerMask.
void SetPttConfig(int type, int number, int pttPin, int powerPin1, int powerPin2);
