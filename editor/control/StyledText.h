#pragma once
// The styled-text string: a stretch of text with the attributes in force in it, as the memo
// copies it out and takes it back. Little-endian: an int32 count N >= 1, then N entries of
// a 58-byte attribute record and the int32 offset from the stretch's start where it
// applies (entry 0 at offset 0), then the characters.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/document/DynInfo.h"

struct TStyledText {
  std::vector<std::pair<DynInfoRec, std::int32_t>> records;  // record, offset in the text
  std::string text;
};

std::string WriteStyledText(const TStyledText& styled);
// Nothing for a string whose count or records do not fit it, or whose offsets decrease or
// lie beyond the text (which ends at the first NUL, if any).
std::optional<TStyledText> ReadStyledText(const std::string& bytes);
