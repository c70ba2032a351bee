#pragma once
// The code space of TIFF's LZW: 256 byte codes, a clear code and an end code, then the
// table's own codes of 9 to 12 bits, sent most significant bit first.

#include <cstdint>

constexpr std::int32_t kLZWClearCode = 256;
constexpr std::int32_t kLZWEndCode = 257;
constexpr std::int32_t kLZWFirstFree = 258;
constexpr std::int32_t kLZWTableSize = 4096;
constexpr std::int32_t kLZWShortestCode = 9;
constexpr std::int32_t kLZWLongestCode = 12;
