#pragma once
// Bit-level helpers of the fax codec: the 32-bit code window over a source of known
// length, and the searches and fills on bit rows (pixel 0 in the most significant bit of
// byte 0).

#include <cstdint>

// The 32 source bits from bit Position on, the first in the most significant place. With
// FillOrder 2 each source byte is read least significant bit first. Bytes past Length read
// as zeros, so the window never reaches outside the source.
std::uint32_t CCITTWindow(const std::uint8_t* Src, std::int32_t Length, std::int64_t Position, std::int32_t FillOrder);

// The first pixel at or after Start whose bit is Bit; Width when none is.
std::int32_t CCITTFindBit(const std::uint8_t* Row, std::int32_t Width, std::int32_t Start, bool Bit);

// b1 and b2 of two-dimensional coding on a reference row: b1 the first pixel after a0
// (from 0 when a0 is -1) that starts a run of the other colour than Colour, b2 the first
// pixel of Colour after b1. Colours are given as the bit that stands for them in this row;
// the pixel before the row counts as white.
void CCITTReferenceChanges(const std::uint8_t* Row, std::int32_t Width, std::int32_t a0, bool ColourBit, bool WhiteBit,
                           std::int32_t& b1, std::int32_t& b2);

// Clears pixels From up to To (exclusive), cut to the row.
void CCITTClearRun(std::uint8_t* Row, std::int32_t Width, std::int32_t From, std::int32_t To);
