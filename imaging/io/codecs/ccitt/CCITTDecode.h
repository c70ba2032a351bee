#pragma once
// Decoding of fax rows: modified Huffman, one- and two-dimensional Group 3, Group 4.
//
// Decoded rows are (Width + 7) / 8 bytes, pixel 0 in the most significant bit of byte 0,
// white 1 and black 0. Every decoder is given the length of its source in bytes and reads
// nothing beyond it; bit positions count from the first bit of Src. Bits that form no
// code are skipped; decoding never fails, it only runs out of data.

#include <cstdint>
#include <vector>

// One modified-Huffman row from the start of Src; returns the bytes it used, so that the
// next row starts on a byte.
std::int32_t CCITTHuffmanGetLine(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t SrcLen, std::int32_t Width,
                                 std::int32_t FillOrder);

// One one-dimensional row from bit BitPos on; returns the bit position after it. An end of
// line before the row's first code is skipped; one after it ends the row.
std::int64_t _CCITTHuffmanGetLine(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t SrcLen, std::int32_t Width,
                                  std::int64_t BitPos, std::int32_t FillOrder);

// The row a two-dimensional row is coded against, as the codes of that row laid it out:
// where each of its runs ends, the first a white run. A run of no pixels leaves two ends at
// one place, which the next row's codes count, as the decoders in wide use do: the row's
// pixels alone would lose them, and the rows below would fall out of step with their codes.
// Empty: the all-white row before the first.
struct TCCITTReference {
  std::vector<std::int32_t> RunEnds;
};

// One two-dimensional Group 3 or Group 4 row from bit BitPos on, coded against Ref, which
// then receives the decoded row. FillBits: end-of-line codes may be preceded by any number
// of zero bits. Returns the bit position after the row.
std::int64_t CCITT3_2D_GetLine(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t SrcLen, std::int32_t Width,
                               TCCITTReference& Ref, std::int64_t BitPos, std::int32_t FillOrder, bool FillBits);
