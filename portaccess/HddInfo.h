#pragma once
// THDDInfo: a drive's identity as its 256-word identify data gives it.

#include <cstdint>
#include <string>

#include "platform/rtl/core/WinTypes.h"

// A length byte followed by up to N characters.
template <std::size_t N>
struct ShortString {
  BYTE Length;
  char Chars[N];
  std::string Str() const { return std::string(Chars, Length <= N ? Length : N); }
};

#pragma pack(push, 1)
struct THDDInfo {
  ShortString<40> Model;
  ShortString<20> SerialNumber;
  ShortString<8> Revision;
  bool NoDoubleWordIO;
  WORD BufferType;
  std::int32_t BufferSize;  // bytes
  WORD EccBytes;
  WORD MaxMultiple;
  WORD Cylinders;
  WORD Heads;
  WORD SectorsPerTrack;
};
#pragma pack(pop)
static_assert(sizeof(THDDInfo) == 88, "THDDInfo is a packed record");

constexpr std::size_t kIdentifyDataSize = 512;

// Fills every field from the 512 bytes of identify data (words little-endian). Strings take
// two characters per word, the high byte first, and keep their padding.
void FillHddInfo(const BYTE* identify, THDDInfo& info);
