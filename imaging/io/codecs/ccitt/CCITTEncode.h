#pragma once
// Encoding of fax rows: modified Huffman, one- and two-dimensional Group 3, Group 4.
//
// Rows to encode are bit rows with pixel 0 in the most significant bit of byte 0, black 1
// and white 0, at least (Width + 7) / 8 bytes. Codes are written most significant bit
// first. Between rows of one strip the caller keeps the bits that did not fill a byte
// (PendingByte, high bits first, and PendingBits, 0 to 7) and, for two-dimensional coding,
// the reference row (empty before the first row; the encoder fills and empties it).

#include <cstdint>
#include <vector>

#include "platform/rtl/objects/Streams.h"

// A growing buffer of bits; Bits counts the bits in it.
struct TCCITTBitBuffer {
  std::vector<std::uint8_t> Data;
  std::int64_t Bits = 0;

  void Put(std::uint32_t Code, std::int32_t Length);
};

// The one-dimensional codes of one row, from a white run (of 0 when the row starts black),
// with no end-of-line code.
void _CCITTHuffmanPutLine(const std::uint8_t* Line, std::int32_t Width, TCCITTBitBuffer& Buf);

// One modified-Huffman row padded with zero bits to a whole byte.
void CCITTHuffmanPutLine(const std::uint8_t* Line, std::int32_t Width, TStream& Stream, bool& Aborting);

// One one-dimensional Group 3 row, no end-of-line code, no alignment. Line nil with Width 0
// closes the data: the pending bits are written, padded to a byte.
void CCITTHuffmanPutLineG3(const std::uint8_t* Line, std::int32_t Width, TStream& Stream, std::uint8_t& PendingByte,
                           std::int32_t& PendingBits, bool& Aborting);

// One two-dimensional Group 3 row: end of line, a 1 and one-dimensional codes for the first
// row, end of line, a 0 and two-dimensional codes after it. Line nil closes the data with
// one more end of line.
void CCITTHuffmanPutLineG32D(const std::uint8_t* Line, std::int32_t Width, TStream& Stream, std::uint8_t& PendingByte,
                             std::int32_t& PendingBits, std::vector<std::uint8_t>& RefLine, bool& Aborting);

// One Group 4 row, coded against the previous one (all white before the first). Line nil
// closes the data with two ends of line and zero bits up to a byte.
void CCITTHuffmanPutLineG4(const std::uint8_t* Line, std::int32_t Width, TStream& Stream, std::uint8_t& PendingByte,
                           std::int32_t& PendingBits, std::vector<std::uint8_t>& RefLine, bool& Aborting);
