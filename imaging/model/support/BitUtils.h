#pragma once
// Bit and byte order reversal.

#include <cstdint>

void ReverseBitsB(std::uint8_t& b);
void ReverseBits(std::uint32_t& value);
std::uint16_t RKSwapWord(std::uint16_t value);
std::uint32_t RKSwapDWord(std::uint32_t value);
