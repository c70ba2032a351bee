#pragma once
// Morse code of every Windows-1251 character, indexed by its byte.
//
// A non-zero entry holds a marker bit (its highest set bit) followed by the elements, the
// first element most significant: 1 = dash, 0 = dot. The marker's bit position is the number
// of elements, so E (one dot) is 0x02, T (one dash) 0x03 and A (dot dash) 0x05.
// Zero means the character has no Morse code; it is sent as a word gap.

#include <cstdint>

extern const std::uint8_t MorseTable[256];
