#pragma once
// The run-length and mode code words of one- and two-dimensional fax coding, as numbers.
//
// A run table has 128 entries per colour: 0 to 63 the terminating codes of runs 0 to 63,
// 64 to 103 the make-up codes of runs 64 to 2560 in steps of 64 (1792 and up shared by both
// colours), 104 the end-of-line code, 105 to 107 eight to ten zeros followed by a one (no
// meaning, skipped), 108 to 127 end-of-line codes with 1 to 20 further leading zeros.

#include <array>
#include <cstdint>

struct TCCITTCode {
  std::uint8_t Length;  // bits, 1 to 32
  std::uint32_t Code;   // right-aligned, sent most significant bit first
};

constexpr std::int32_t kCCITTRunEntries = 128;
constexpr std::int32_t kCCITTFirstMakeUp = 64;
constexpr std::int32_t kCCITTEndOfLineEntry = 104;
constexpr std::int32_t kCCITTLongestMakeUp = 2560;
// Run values of the entries that are no run.
constexpr std::int32_t kCCITTRunEndOfLine = -3;
constexpr std::int32_t kCCITTRunIgnored = -1;

enum TCCITTColour : std::uint8_t { ccittWhite, ccittBlack };

const std::array<TCCITTCode, kCCITTRunEntries>& CCITTRunCodes(TCCITTColour Colour);
// The run an entry stands for: its pixel count, or one of the negative values above.
std::int32_t CCITTRunOfEntry(std::int32_t Entry);

// Two-dimensional coding modes, in the order in which a lookup tries them.
enum TCCITTMode : std::uint8_t {
  ccittTwelveZeros,
  ccittPass,
  ccittHorizontal,
  ccittVerticalL3,
  ccittVerticalL2,
  ccittVerticalL1,
  ccittVertical0,
  ccittVerticalR1,
  ccittVerticalR2,
  ccittVerticalR3,
  ccittExtension2D,
  ccittExtension1D,
  ccittEndOfLine
};
constexpr std::int32_t kCCITTModeCount = 13;

const std::array<TCCITTCode, kCCITTModeCount>& CCITTModeCodes();
