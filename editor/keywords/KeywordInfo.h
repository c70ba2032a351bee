#pragma once
// What a keyword or a start/stop key pair shows as: options, style and colours, and the
// context number the application reports for text under it.

#include <cstdint>
#include <string_view>

#include "editor/document/StyleCodes.h"

using TWordOptions = std::uint8_t;
constexpr TWordOptions woMatchCase = 0x01;
constexpr TWordOptions woWholeWordsOnly = 0x02;
// Kept for the application's highlighter; the engine does not interpret these.
constexpr TWordOptions woFirstParWord = 0x04;
constexpr TWordOptions woFirstNonBlank = 0x08;
constexpr TWordOptions woStartPar = 0x10;

// A key's length is stored in 16 signed bits wherever an attribute records it.
constexpr std::int32_t kMaxKeyLength = 32767;

struct TKeywordInfo {
  TWordOptions options = 0;
  TLexmFontStyles style = 0;
  std::int32_t context = 0;
  std::int16_t cursor = 0;
  std::int32_t background = 0x1FFFFFFF;
  std::int32_t foreground = 0x1FFFFFFF;
};

// Raises EConvertError, as a malformed number in a list line does, for a key too long to record.
void CheckKeyLength(std::string_view key);
