#pragma once
// Unsigned 64-bit values as pairs of 32-bit halves, the form in which file sizes and
// offsets are passed around.

#include <cstdint>

// Returns the carry out of the high half.
bool RKAdd64(std::uint32_t ALow, std::uint32_t AHigh, std::uint32_t BLow, std::uint32_t BHigh,
             std::uint32_t& ResultLow, std::uint32_t& ResultHigh);
bool RKGreater64(std::uint32_t ALow, std::uint32_t AHigh, std::uint32_t BLow, std::uint32_t BHigh);
void RKMul64(std::uint32_t A, std::uint32_t B, std::uint32_t& Low, std::uint32_t& High);
