#pragma once
// Decoding of fax rows: modified Huffman, one- and two-dimensional Group 3, Group 4.
//
// Decoded rows are (Width + 7) / 8 bytes, pixel 0 in the most significant bit of byte 0,
// white 1 and black 0. Every decoder is given the length of its source in bytes and reads
// nothing beyond it; bit positions count from the first bit of Src. Bits that form no
// code are skipped; decoding never fails, it only runs out of data.

#include <cstdint>

// One modified-Huffman row from the start of Src; returns the bytes it used, so that the
// next row starts on a byte.
std::int32_t CCITTHuffmanGetLine(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t SrcLen, std::int32_t Width,
                                 std::int32_t FillOrder);

// One one-dimensional row from bit BitPos on; returns the bit position after it. An end of
// line before the row's first code is skipped; one after it ends the row.
std::int64_t _CCITTHuffmanGetLine(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t SrcLen, std::int32_t Width,
                                  std::int64_t BitPos, std::int32_t FillOrder);

// One two-dimensional Group 3 or Group 4 row from bit BitPos on, coded against Ref (a
// decoded row, all white before the first row), which then receives the decoded row.
// FillBits: end-of-line codes may be preceded by any number of zero bits. Returns the bit
// position after the row.
std::int64_t CCITT3_2D_GetLine(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t SrcLen, std::int32_t Width,
                               std::uint8_t* Ref, std::int64_t BitPos, std::int32_t FillOrder, bool FillBits);
