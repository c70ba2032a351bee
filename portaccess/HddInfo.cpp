/*
 * Decodes a drive's raw identify data into a THDDInfo record. Numbers and text both go through
 * Word, which assembles 16-bit values from bytes and so does not depend on the host's byte order
 * or on alignment. Nothing is checked, so the caller must supply the full 512 bytes.
 */
#include "portaccess/HddInfo.h"

namespace {

// Word numbers in the identify data.
constexpr std::size_t kCylindersWord = 1;
constexpr std::size_t kHeadsWord = 3;
constexpr std::size_t kSectorsPerTrackWord = 6;
constexpr std::size_t kSerialNumberWord = 10;
constexpr std::size_t kBufferTypeWord = 20;
constexpr std::size_t kBufferSizeWord = 21;
constexpr std::size_t kEccBytesWord = 22;
constexpr std::size_t kRevisionWord = 23;
constexpr std::size_t kModelWord = 27;
constexpr std::size_t kMaxMultipleWord = 47;
constexpr std::size_t kDoubleWordIoWord = 48;
// The buffer size is counted in sectors of this many bytes.
constexpr std::int32_t kSectorBytes = 512;

// The low byte comes first: bytes 0x34, 0x12 give 0x1234.
WORD Word(const BYTE* identify, std::size_t n) {
  return static_cast<WORD>(identify[2 * n] | (identify[2 * n + 1] << 8));
}

// N must be even, as each pass writes two characters. The bytes 'T', 'S' form the word 0x5354 and
// come out as "ST".
template <std::size_t N>
void FillString(const BYTE* identify, std::size_t firstWord, ShortString<N>& text) {
  text.Length = N;
  for (std::size_t i = 0; i < N; i += 2) {
    const WORD word = Word(identify, firstWord + i / 2);
    text.Chars[i] = static_cast<char>(word >> 8);
    text.Chars[i + 1] = static_cast<char>(word & 0xFF);
  }
}

}  // namespace

void FillHddInfo(const BYTE* identify, THDDInfo& info) {
  FillString(identify, kModelWord, info.Model);
  FillString(identify, kSerialNumberWord, info.SerialNumber);
  FillString(identify, kRevisionWord, info.Revision);
  info.NoDoubleWordIO = Word(identify, kDoubleWordIoWord) == 0;
  info.BufferType = Word(identify, kBufferTypeWord);
  // A count of 16 gives 8192 bytes; even 65535 sectors fit in the 32-bit field.
  info.BufferSize = Word(identify, kBufferSizeWord) * kSectorBytes;
  info.EccBytes = Word(identify, kEccBytesWord);
  info.MaxMultiple = Word(identify, kMaxMultipleWord);
  info.Cylinders = Word(identify, kCylindersWord);
  info.Heads = Word(identify, kHeadsWord);
  info.SectorsPerTrack = Word(identify, kSectorsPerTrackWord);
}
