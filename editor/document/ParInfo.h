#pragma once
// The records of the paragraph store. A paragraph is the text between two paragraph breaks,
// stored as 8-bit characters without the break. Each has one compact record (ParInfo);
// only paragraphs that need more than it holds (long text, several display lines, colours,
// dynamic attributes, block bookkeeping) get a heap extension (ParExtraInfo).
//
// Positions count every paragraph break as 2 characters, whatever the break bytes were:
// offset(p + 1) = offset(p) + length(p) + 2.

#include <climits>
#include <cstdint>
#include <vector>

#include "editor/document/DynInfo.h"
#include "editor/document/StyleCodes.h"

// TParStates
constexpr std::uint8_t lxpHasExtra = 0x01;
constexpr std::uint8_t lxpOwnTextBuffer = 0x02;  // text is an allocation of its own
constexpr std::uint8_t lxpFormatted = 0x04;      // display lines valid
constexpr std::uint8_t lxpSSDone = 0x08;         // start/stop keys applied
constexpr std::uint8_t lxpKeywDone = 0x10;       // keywords applied
constexpr std::uint8_t lxpParseAll = 0x20;
constexpr std::uint8_t lxpNoWrap = 0x40;
constexpr std::uint8_t lxpHidden = 0x80;  // inside a collapsed block

// TBlockStates: bits 0..4 hold the block level 0..31.
constexpr std::uint8_t lxbLevelMask = 0x1F;
constexpr std::uint8_t lxbCollapsed = 0x20;   // the level-1 block around it is collapsed
constexpr std::uint8_t lxbEndBlock = 0x40;    // blocks end with this paragraph
constexpr std::uint8_t lxbStartBlock = 0x80;  // blocks start with this paragraph

// The compact length holds up to this; longer paragraphs keep their length in the extension.
constexpr std::int32_t kCompactLengthLimit = 65535;

// One display line of a paragraph: [start, stop).
struct LineInfo {
  std::int32_t start = 0;
  std::int32_t stop = 0;
  std::int32_t width = 0;      // natural width, without the blanks hanging at its end
  std::int32_t fullWidth = 0;  // with them
  std::int32_t position = 0;
  std::int32_t stretchBlanks = 0;  // blanks stretched for justification
  std::int32_t stretchFrom = 0;    // offset from which blanks are stretched
  TLexmFontStyles startStyle = 0;
  std::int32_t dynIndex = 0;  // first dynamic attribute at or after the line's start
  std::uint16_t tag = 0;
};

// Where formatting stood at a gap between words of a long line formatted unbroken, about
// every few thousand characters, so that an edit re-measures from the mark before it only
// until the widths after it are known again.
struct FormatMark {
  std::int32_t offset = 0;  // of the gap, in the paragraph
  std::int32_t width = 0;   // from the line's start to offset
  TLexmFontStyles codeStyle = 0;
  bool tabBefore = false;  // a tab lies between the previous mark (or the line's start) and offset
};

struct FormatMarks {
  std::vector<FormatMark> marks;
  bool tabAfterLast = false;
  std::int32_t length = 0;  // of the text they were taken on
  std::int32_t width = 0;   // and that text's line
  std::int32_t fullWidth = 0;
  // The styles the paragraph starts in, which every width after them depends on.
  TLexmFontStyles startStyle = 0;
  std::uint8_t attribStyle = 0;
  // Nonzero: the store's edit batch in which the marks described the paragraph's text when an
  // edit began, so that the batch's changed range tells what they still hold after it.
  std::uint32_t batch = 0;
};

struct ParExtraInfo {
  std::int32_t foreground = kNoColor;
  std::int32_t background = kNoColor;
  std::int32_t length = 0;
  LineInfo firstLine;
  DynInfoRec* startAttrib = nullptr;  // shared; the default record when none
  std::vector<LineInfo> furtherLines;  // display lines 2..n
  TDynInfoArray dyns;                  // sorted by offset
  std::uint32_t collapsedBits = 0;     // bit k: the block of level k + 2 is collapsed
  std::uint8_t startLevelDiff = 0;     // with lxbStartBlock: levels starting here
  std::uint8_t endLevelDiff = 0;       // with lxbEndBlock: levels ending here
  FormatMarks formatMarks;             // of a long line formatted unbroken; empty otherwise
  // Nonzero: the store's edit batch whose edits the lines followed (see EditedLines.h).
  std::uint32_t linesBatch = 0;
  // The display lines from linesShiftFrom on still lack linesShift, by which edits before them
  // moved them; each is brought up to date when it is reached (see EditedLines.h).
  std::int32_t linesShiftFrom = INT32_MAX;
  std::int32_t linesShift = 0;
};

#pragma pack(push, 1)
// Packed: one record per line of a large file is the store's whole per-line overhead.
struct ParInfo {
  char* text;  // followed by a NUL; nil for an empty paragraph without buffer
  std::int32_t absOffset;
  std::int32_t firstLine;  // counted over visible lines; hidden ones carry the next one's
  std::uint8_t state;
  std::uint8_t blockState;
  union {
    struct {
      std::uint16_t length;
      std::uint16_t width;  // of the first display line, in pixels
    } compact;
    ParExtraInfo* extra;  // with lxpHasExtra
  };
};
#pragma pack(pop)
