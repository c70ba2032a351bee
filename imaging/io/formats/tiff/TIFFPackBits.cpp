/*
 * Scans a row once, writing long runs as repeats and holding everything else back as a pending
 * literal, which goes out when a repeat begins, the literal is full or the row ends.
 */
#include "imaging/io/formats/tiff/TIFFPackBits.h"

namespace {

constexpr std::int32_t kPackBitsLongestRun = 128;
constexpr std::int32_t kLongestLiteral = 128;
constexpr std::int32_t kShortestRepeat = 4;

void FlushLiteral(const std::uint8_t* Row, std::int32_t From, std::int32_t To, std::vector<std::uint8_t>& Out) {
  // An empty literal must write nothing, as its header would come out as 0xFF, a repeat.
  if (To <= From) return;
  Out.push_back(static_cast<std::uint8_t>(To - From - 1));
  Out.insert(Out.end(), Row + From, Row + To);
}

}  // namespace

void TIFFPackBitsRow(const std::uint8_t* Row, std::int32_t Length, std::vector<std::uint8_t>& Out) {
  std::int32_t literal = 0;
  std::int32_t i = 0;
  while (i < Length) {
    std::int32_t run = 1;
    while (i + run < Length && run < kPackBitsLongestRun && Row[i + run] == Row[i]) ++run;
    if (run >= kShortestRepeat) {
      FlushLiteral(Row, literal, i, Out);
      // A run of 5 gives -4, stored as 0xFC; the longest, 128, gives 0x81.
      Out.push_back(static_cast<std::uint8_t>(1 - run));
      Out.push_back(Row[i]);
      i += run;
      literal = i;
      continue;
    }
    // A short run joins the literal byte by byte, so that no literal passes its limit.
    for (std::int32_t k = 0; k < run; ++k, ++i) {
      if (i - literal == kLongestLiteral) {
        FlushLiteral(Row, literal, i, Out);
        literal = i;
      }
    }
  }
  FlushLiteral(Row, literal, Length, Out);
}
