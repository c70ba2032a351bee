/*
 * Turns bit rows into fax codes, one row per call, and writes them to a stream. Rows here hold
 * white as 0 and black as 1, the reverse of what the decoder produces. Group 3 and Group 4 calls
 * start from the bits the previous row left, append their codes, write the whole bytes and hand
 * the remainder back as pending bits; two-dimensional rows also pass on a copy of the line as the
 * next reference. The caller must therefore carry the same state through all rows in order and
 * finish with a null Line, which flushes it.
 */
#include "imaging/io/codecs/ccitt/CCITTEncode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/io/codecs/ccitt/CCITTBitRows.h"
#include "imaging/io/codecs/ccitt/CCITTCodes.h"
#include "imaging/model/containers/SafeStreamWrite.h"

namespace {

constexpr bool kWhiteBit = false;

void PutCode(TCCITTBitBuffer& buf, const TCCITTCode& c) { buf.Put(c.Code, c.Length); }

// Run 3000 becomes make-up 2560 (entry 103), make-up 384 (entry 69) and terminating 56. A
// terminating code is sent even when nothing remains, as run 64 shows, because the decoder changes
// colour only on that.
void PutRun(TCCITTBitBuffer& buf, TCCITTColour colour, std::int32_t run) {
  const auto& codes = CCITTRunCodes(colour);
  while (run >= 64) {
    const std::int32_t part = std::min(run, kCCITTLongestMakeUp) / 64 * 64;
    PutCode(buf, codes[kCCITTFirstMakeUp + part / 64 - 1]);
    run -= part;
  }
  PutCode(buf, codes[run]);
}

void PutMode(TCCITTBitBuffer& buf, TCCITTMode mode) { PutCode(buf, CCITTModeCodes()[mode]); }

std::int32_t ReferenceBytes(std::int32_t Width) { return (Width + 31) / 32 * 4; }

// Two-dimensional codes of Line against Ref, both in the encoder's sense.
void PutTwoDimensional(const std::uint8_t* Line, const std::uint8_t* Ref, std::int32_t Width, TCCITTBitBuffer& buf) {
  std::int32_t a0 = -1;
  bool colourBit = kWhiteBit;
  while (a0 < Width) {
    // The row starts at -1, an imaginary white pixel, so that pixel 0 can itself be a change.
    const std::int32_t a1 = CCITTFindBit(Line, Width, a0 < 0 ? 0 : a0 + 1, !colourBit);
    std::int32_t b1 = 0;
    std::int32_t b2 = 0;
    CCITTReferenceChanges(Ref, Width, a0, colourBit, kWhiteBit, b1, b2);
    // The reference run from b1 to b2 ends before the line changes, so it is skipped and the
    // colour stays.
    if (b2 < a1) {
      PutMode(buf, ccittPass);
      a0 = b2;
    } else if (std::abs(a1 - b1) <= 3) {
      // With a1 = 10 and b1 = 12 the offset is -2, which selects ccittVerticalL2.
      PutMode(buf, static_cast<TCCITTMode>(ccittVertical0 + (a1 - b1)));
      a0 = a1;
      colourBit = !colourBit;
    } else {
      const std::int32_t a2 = CCITTFindBit(Line, Width, a1 + 1, colourBit);
      const TCCITTColour colour = colourBit == kWhiteBit ? ccittWhite : ccittBlack;
      PutMode(buf, ccittHorizontal);
      // At the start a0 is -1, and without the max the first run would be one pixel too long.
      PutRun(buf, colour, a1 - std::max(a0, 0));
      PutRun(buf, colour == ccittWhite ? ccittBlack : ccittWhite, a2 - a1);
      // Two runs have been coded, so the colour is again the one before them and is not switched.
      a0 = a2;
    }
  }
}

// Starts a row's buffer with the bits the previous row left.
TCCITTBitBuffer Resume(std::uint8_t pendingByte, std::int32_t pendingBits) {
  TCCITTBitBuffer buf;
  // Pending bits sit at the top of their byte: three bits in 0xA0 are put back as 101.
  if (pendingBits > 0) buf.Put(static_cast<std::uint32_t>(pendingByte >> (8 - pendingBits)), pendingBits);
  return buf;
}

// Writes the whole bytes and keeps the rest as the pending bits; with Flush the rest is
// written too, padded with zero bits.
void Emit(TCCITTBitBuffer& buf, TStream& Stream, std::uint8_t& PendingByte, std::int32_t& PendingBits, bool Flush,
          bool& Aborting) {
  // With 19 bits, 2 bytes go out and 3 bits stay pending. A flush writes 3 bytes, leaving a count
  // of -5 that is reset to 0 below.
  const std::int64_t whole = Flush ? (buf.Bits + 7) / 8 : buf.Bits / 8;
  if (whole > 0) SafeStreamWrite(Stream, Aborting, buf.Data.data(), static_cast<std::int32_t>(whole));
  PendingBits = static_cast<std::int32_t>(buf.Bits - whole * 8);
  PendingByte = PendingBits > 0 ? buf.Data[static_cast<std::size_t>(whole)] : 0;
  if (PendingBits < 0) PendingBits = 0;
}

void KeepAsReference(const std::uint8_t* Line, std::int32_t Width, std::vector<std::uint8_t>& RefLine) {
  RefLine.assign(static_cast<std::size_t>(ReferenceBytes(Width)), 0);
  std::memcpy(RefLine.data(), Line, static_cast<std::size_t>((Width + 7) / 8));
}

}  // namespace

// Appends the low Length bits of Code, highest first. New bytes start as zero, so only the 1 bits
// have to be set.
void TCCITTBitBuffer::Put(std::uint32_t Code, std::int32_t Length) {
  for (std::int32_t i = Length - 1; i >= 0; --i) {
    const std::size_t byte = static_cast<std::size_t>(Bits >> 3);
    if (byte >= Data.size()) Data.push_back(0);
    if ((Code >> i & 1) != 0) Data[byte] = static_cast<std::uint8_t>(Data[byte] | (0x80 >> (Bits & 7)));
    ++Bits;
  }
}

// Runs alternate from white, so a row that begins black first gets a white run of 0: the 8 pixels
// 11110000 give white 0, black 4, white 4.
void _CCITTHuffmanPutLine(const std::uint8_t* Line, std::int32_t Width, TCCITTBitBuffer& Buf) {
  std::int32_t x = 0;
  bool colourBit = kWhiteBit;
  while (x < Width) {
    const std::int32_t next = CCITTFindBit(Line, Width, x, !colourBit);
    PutRun(Buf, colourBit == kWhiteBit ? ccittWhite : ccittBlack, next - x);
    x = next;
    colourBit = !colourBit;
  }
}

void CCITTHuffmanPutLine(const std::uint8_t* Line, std::int32_t Width, TStream& Stream, bool& Aborting) {
  TCCITTBitBuffer buf;
  _CCITTHuffmanPutLine(Line, Width, buf);
  std::uint8_t pendingByte = 0;
  std::int32_t pendingBits = 0;
  // Flushing after the row makes the next one start on a byte, as CCITTHuffmanGetLine expects.
  Emit(buf, Stream, pendingByte, pendingBits, true, Aborting);
}

void CCITTHuffmanPutLineG3(const std::uint8_t* Line, std::int32_t Width, TStream& Stream, std::uint8_t& PendingByte,
                           std::int32_t& PendingBits, bool& Aborting) {
  TCCITTBitBuffer buf = Resume(PendingByte, PendingBits);
  if (Line != nullptr) _CCITTHuffmanPutLine(Line, Width, buf);
  Emit(buf, Stream, PendingByte, PendingBits, Line == nullptr, Aborting);
}

void CCITTHuffmanPutLineG32D(const std::uint8_t* Line, std::int32_t Width, TStream& Stream, std::uint8_t& PendingByte,
                             std::int32_t& PendingBits, std::vector<std::uint8_t>& RefLine, bool& Aborting) {
  TCCITTBitBuffer buf = Resume(PendingByte, PendingBits);
  PutMode(buf, ccittEndOfLine);
  if (Line == nullptr) {
    RefLine.clear();
  } else if (RefLine.empty()) {
    // The bit after the end-of-line code tells the decoder how the row is coded: 1 for
    // one-dimensional, used while there is no reference, 0 for two-dimensional.
    buf.Put(1, 1);
    _CCITTHuffmanPutLine(Line, Width, buf);
    KeepAsReference(Line, Width, RefLine);
  } else {
    buf.Put(0, 1);
    PutTwoDimensional(Line, RefLine.data(), Width, buf);
    // The reference is replaced only after coding, which still reads the previous row.
    KeepAsReference(Line, Width, RefLine);
  }
  Emit(buf, Stream, PendingByte, PendingBits, Line == nullptr, Aborting);
}

void CCITTHuffmanPutLineG4(const std::uint8_t* Line, std::int32_t Width, TStream& Stream, std::uint8_t& PendingByte,
                           std::int32_t& PendingBits, std::vector<std::uint8_t>& RefLine, bool& Aborting) {
  TCCITTBitBuffer buf = Resume(PendingByte, PendingBits);
  if (Line == nullptr) {
    // Two end-of-line codes close the data, and clearing RefLine makes a following image start
    // against white again.
    PutMode(buf, ccittEndOfLine);
    PutMode(buf, ccittEndOfLine);
    RefLine.clear();
  } else {
    // The first row has no predecessor and is coded against an all-white one.
    if (RefLine.empty()) RefLine.assign(static_cast<std::size_t>(ReferenceBytes(Width)), 0);
    PutTwoDimensional(Line, RefLine.data(), Width, buf);
    KeepAsReference(Line, Width, RefLine);
  }
  Emit(buf, Stream, PendingByte, PendingBits, Line == nullptr, Aborting);
}
