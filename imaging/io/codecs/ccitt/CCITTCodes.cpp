/*
 * Holds the run and mode code words and lays them out by entry number, so that a run or a mode
 * leads straight to its code. Each colour's run table joins its own terminating and make-up codes,
 * the shared make-up codes and the end-of-line variants, in that order, and the conversion from
 * entry to run depends on the same order. The joined tables are built on first use and returned by
 * reference, which lets the decoder build its lookups from them during static initialisation.
 */
#include "imaging/io/codecs/ccitt/CCITTCodes.h"

namespace {

using RunTable = std::array<TCCITTCode, kCCITTRunEntries>;

// The index is the run length. Leading zeros belong to a code, so Length matters as much as Code:
// runs 1 and 2 both hold 0x07 but are sent as 000111 and 0111.
constexpr TCCITTCode kWhiteTerminating[64] = {
    {8, 0x35}, {6, 0x07}, {4, 0x07}, {4, 0x08}, {4, 0x0B}, {4, 0x0C}, {4, 0x0E}, {4, 0x0F},
    {5, 0x13}, {5, 0x14}, {5, 0x07}, {5, 0x08}, {6, 0x08}, {6, 0x03}, {6, 0x34}, {6, 0x35},
    {6, 0x2A}, {6, 0x2B}, {7, 0x27}, {7, 0x0C}, {7, 0x08}, {7, 0x17}, {7, 0x03}, {7, 0x04},
    {7, 0x28}, {7, 0x2B}, {7, 0x13}, {7, 0x24}, {7, 0x18}, {8, 0x02}, {8, 0x03}, {8, 0x1A},
    {8, 0x1B}, {8, 0x12}, {8, 0x13}, {8, 0x14}, {8, 0x15}, {8, 0x16}, {8, 0x17}, {8, 0x28},
    {8, 0x29}, {8, 0x2A}, {8, 0x2B}, {8, 0x2C}, {8, 0x2D}, {8, 0x04}, {8, 0x05}, {8, 0x0A},
    {8, 0x0B}, {8, 0x52}, {8, 0x53}, {8, 0x54}, {8, 0x55}, {8, 0x24}, {8, 0x25}, {8, 0x58},
    {8, 0x59}, {8, 0x5A}, {8, 0x5B}, {8, 0x4A}, {8, 0x4B}, {8, 0x32}, {8, 0x33}, {8, 0x34}};

// Runs 64 to 1728.
constexpr TCCITTCode kWhiteMakeUp[27] = {
    {5, 0x1B}, {5, 0x12}, {6, 0x17}, {7, 0x37}, {8, 0x36}, {8, 0x37}, {8, 0x64}, {8, 0x65}, {8, 0x68},
    {8, 0x67}, {9, 0xCC}, {9, 0xCD}, {9, 0xD2}, {9, 0xD3}, {9, 0xD4}, {9, 0xD5}, {9, 0xD6}, {9, 0xD7},
    {9, 0xD8}, {9, 0xD9}, {9, 0xDA}, {9, 0xDB}, {9, 0x98}, {9, 0x99}, {9, 0x9A}, {6, 0x18}, {9, 0x9B}};

constexpr TCCITTCode kBlackTerminating[64] = {
    {10, 0x37}, {3, 0x02}, {2, 0x03}, {2, 0x02}, {3, 0x03}, {4, 0x03}, {4, 0x02}, {5, 0x03},
    {6, 0x05}, {6, 0x04}, {7, 0x04}, {7, 0x05}, {7, 0x07}, {8, 0x04}, {8, 0x07}, {9, 0x18},
    {10, 0x17}, {10, 0x18}, {10, 0x08}, {11, 0x67}, {11, 0x68}, {11, 0x6C}, {11, 0x37}, {11, 0x28},
    {11, 0x17}, {11, 0x18}, {12, 0xCA}, {12, 0xCB}, {12, 0xCC}, {12, 0xCD}, {12, 0x68}, {12, 0x69},
    {12, 0x6A}, {12, 0x6B}, {12, 0xD2}, {12, 0xD3}, {12, 0xD4}, {12, 0xD5}, {12, 0xD6}, {12, 0xD7},
    {12, 0x6C}, {12, 0x6D}, {12, 0xDA}, {12, 0xDB}, {12, 0x54}, {12, 0x55}, {12, 0x56}, {12, 0x57},
    {12, 0x64}, {12, 0x65}, {12, 0x52}, {12, 0x53}, {12, 0x24}, {12, 0x37}, {12, 0x38}, {12, 0x27},
    {12, 0x28}, {12, 0x58}, {12, 0x59}, {12, 0x2B}, {12, 0x2C}, {12, 0x5A}, {12, 0x66}, {12, 0x67}};

// Runs 64 to 1728 again. The 13-bit codes here are the longest of the real runs, and the decoder's
// table lookup is just wide enough for them.
constexpr TCCITTCode kBlackMakeUp[27] = {
    {10, 0x0F}, {12, 0xC8}, {12, 0xC9}, {12, 0x5B}, {12, 0x33}, {12, 0x34}, {12, 0x35},
    {13, 0x6C}, {13, 0x6D}, {13, 0x4A}, {13, 0x4B}, {13, 0x4C}, {13, 0x4D}, {13, 0x72},
    {13, 0x73}, {13, 0x74}, {13, 0x75}, {13, 0x76}, {13, 0x77}, {13, 0x52}, {13, 0x53},
    {13, 0x54}, {13, 0x55}, {13, 0x5A}, {13, 0x5B}, {13, 0x64}, {13, 0x65}};

// Runs 1792 to 2560, both colours.
constexpr TCCITTCode kSharedMakeUp[13] = {
    {11, 0x08}, {11, 0x0C}, {11, 0x0D}, {12, 0x12}, {12, 0x13}, {12, 0x14}, {12, 0x15},
    {12, 0x16}, {12, 0x17}, {12, 0x1C}, {12, 0x1D}, {12, 0x1E}, {12, 0x1F}};

constexpr std::uint8_t kEndOfLineLength = 12;

// The parts must fill the table exactly, as i is not checked: 64 + 27 + 13 gives 104, the
// end-of-line entry, and 1 + 3 + 20 more make 128.
RunTable BuildRunTable(const TCCITTCode (&terminating)[64], const TCCITTCode (&makeUp)[27]) {
  RunTable table{};
  std::int32_t i = 0;
  for (const auto& c : terminating) table[i++] = c;
  for (const auto& c : makeUp) table[i++] = c;
  for (const auto& c : kSharedMakeUp) table[i++] = c;
  table[i++] = {kEndOfLineLength, 1};
  for (std::uint8_t zeros = 8; zeros <= 10; ++zeros) table[i++] = {static_cast<std::uint8_t>(zeros + 1), 1};
  // Lengths 13 to 32, the last being the most that a 32-bit window can show.
  for (std::uint8_t more = 1; more <= 20; ++more) table[i++] = {static_cast<std::uint8_t>(kEndOfLineLength + more), 1};
  return table;
}

}  // namespace

const std::array<TCCITTCode, kCCITTRunEntries>& CCITTRunCodes(TCCITTColour Colour) {
  static const RunTable white = BuildRunTable(kWhiteTerminating, kWhiteMakeUp);
  static const RunTable black = BuildRunTable(kBlackTerminating, kBlackMakeUp);
  return Colour == ccittWhite ? white : black;
}

std::int32_t CCITTRunOfEntry(std::int32_t Entry) {
  if (Entry < kCCITTFirstMakeUp) return Entry;
  // Entry 64 is run 64, entry 91 is (91 - 64 + 1) * 64 = 1792, and entry 103 is 2560.
  if (Entry < kCCITTEndOfLineEntry) return (Entry - kCCITTFirstMakeUp + 1) * 64;
  // Entries 105 to 107 fall through to the ignored value; 108 and up are end-of-line codes with
  // extra zeros.
  if (Entry == kCCITTEndOfLineEntry || Entry > kCCITTEndOfLineEntry + 3) return kCCITTRunEndOfLine;
  return kCCITTRunIgnored;
}

// Kept in TCCITTMode order, so a mode is its own index. The vertical modes run without a gap from
// L3 to R3, and both encoder and decoder reach them by an offset from ccittVertical0.
const std::array<TCCITTCode, kCCITTModeCount>& CCITTModeCodes() {
  static const std::array<TCCITTCode, kCCITTModeCount> modes = {{
      {12, 0x000}, {4, 0x1}, {3, 0x1}, {7, 0x02}, {6, 0x02}, {3, 0x2}, {1, 0x1},
      {3, 0x3}, {6, 0x03}, {7, 0x03}, {10, 0x00F}, {12, 0x00F}, {12, 0x001}}};
  return modes;
}
