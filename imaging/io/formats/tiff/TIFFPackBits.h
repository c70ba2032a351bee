#pragma once
// The PackBits run-length coder of TIFF rows.

#include <cstdint>
#include <vector>

// Appends the coded row to Out. Runs of 4 or more equal bytes become a repeat (the byte
// 1 - length, then the value); everything else goes into literals of at most 128 bytes
// (the byte length - 1, then the bytes), since a longer literal's header would read as a
// repeat.
void TIFFPackBitsRow(const std::uint8_t* Row, std::int32_t Length, std::vector<std::uint8_t>& Out);
