#pragma once
// One full sine cycle, sampled at 32768 phase steps with an amplitude of 32000.

#include <cstdint>

inline constexpr std::int32_t kSineTableSize = 32768;
inline constexpr std::int32_t kSinePhaseMask = 0x7FFF;  // wraps a phase into one cycle

extern std::int16_t SineTable[kSineTableSize];

// Fills SineTable; call once before any samples are generated.
void BuildSineTable();
