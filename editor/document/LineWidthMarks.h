#pragma once
// Walk states saved every few thousand characters along the display line measured last, so
// that finding the x of a position on a long line starts from the nearest state before it
// instead of from the line's start. The marks belong to one line of one paragraph in one
// layout; an edit drops those at and after the first position it changes.

#include <cstdint>
#include <vector>

#include "editor/document/ParInfo.h"

struct TLexmWidthMark {
  std::int32_t offset = 0;  // in the paragraph
  std::int32_t width = 0;   // from the line's start to offset
  TLexmFontStyles codeStyle = 0;
  TLexmFontStyles previousStyle = 0;  // of the character before offset
  std::uint32_t passedDyns = 0;       // attribute records at or before offset
};

// What a line's widths depend on besides its text and attributes.
struct TLexmMarkedLine {
  const ParInfo* par = nullptr;
  std::int32_t parStart = 0;
  std::int32_t lineStart = 0;
  TLexmFontStyles startStyle = 0;
  bool codesOff = false;
  std::uint32_t layoutGeneration = 0;
  bool operator==(const TLexmMarkedLine&) const = default;
};

class TLexmWidthMarks {
 public:
  static constexpr std::int32_t kStride = 4096;

  // The marks of the line, in order of offset; those of another line are dropped first.
  std::vector<TLexmWidthMark>& Of(const TLexmMarkedLine& line);
  void DropFrom(std::int32_t pos);

 private:
  TLexmMarkedLine line_;
  std::vector<TLexmWidthMark> marks_;
};
