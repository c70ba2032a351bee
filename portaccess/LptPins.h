#pragma once
// The DB-25 pins of a standard parallel port: which register holds each pin (offset from
// the base: 0 data, 1 status, 2 control), whether the port inverts it, and its bit.
// Indexed by pin number; entry 0 is unused.

#include <array>

#include "platform/rtl/core/WinTypes.h"

constexpr BYTE kFirstPin = 1;
constexpr BYTE kLastPin = 17;

constexpr std::array<BYTE, kLastPin + 1> PinsPort = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 1, 2, 2};
constexpr std::array<bool, kLastPin + 1> Negative = {false, true,  false, false, false, false, false, false, false,
                                                      false, false, true,  false, false, true,  false, false, true};
constexpr std::array<BYTE, kLastPin + 1> MaskPins = {0,    0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40,
                                                      0x80, 0x40, 0x80, 0x20, 0x10, 0x02, 0x08, 0x04, 0x08};
