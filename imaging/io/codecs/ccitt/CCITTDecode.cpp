#include "imaging/io/codecs/ccitt/CCITTDecode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "imaging/io/codecs/ccitt/CCITTBitRows.h"
#include "imaging/io/codecs/ccitt/CCITTCodes.h"

namespace {

// Every code of up to this many bits is found with one table lookup of the window's
// leading bits; only end-of-line codes with more leading zeros are longer.
constexpr int kLookupBits = 13;
constexpr std::int32_t kNoCode = 128;

struct Found {
  std::int32_t Entry;  // kNoCode when the bits form no code
  std::int32_t Length;
};

// Per window prefix: the entry in the low byte and its length above it; 0 for no code.
using RunLookup = std::array<std::uint16_t, 1 << kLookupBits>;

RunLookup BuildRunLookup(TCCITTColour colour) {
  RunLookup lookup{};
  const auto& codes = CCITTRunCodes(colour);
  for (std::int32_t entry = 0; entry < kCCITTRunEntries; ++entry) {
    const TCCITTCode c = codes[entry];
    if (c.Length > kLookupBits) continue;
    const std::uint32_t first = c.Code << (kLookupBits - c.Length);
    const std::uint32_t count = 1u << (kLookupBits - c.Length);
    // Run codes are a prefix code: every slot is claimed by one entry at most.
    for (std::uint32_t i = 0; i < count; ++i) lookup[first + i] = static_cast<std::uint16_t>(c.Length << 8 | entry);
  }
  return lookup;
}

const RunLookup kWhiteLookup = BuildRunLookup(ccittWhite);
const RunLookup kBlackLookup = BuildRunLookup(ccittBlack);

Found LookupRun(TCCITTColour colour, std::uint32_t window) {
  const std::uint16_t slot = (colour == ccittWhite ? kWhiteLookup : kBlackLookup)[window >> (32 - kLookupBits)];
  if (slot != 0) return {slot & 0xFF, slot >> 8};
  const int zeros = std::countl_zero(window);
  // End of line with 1 to 20 further zeros: entries 108 to 127.
  if (zeros >= kLookupBits - 1 && zeros < 32) return {kCCITTEndOfLineEntry + 4 + (zeros - 12), zeros + 1};
  return {kNoCode, 0};
}

constexpr int kModeLookupBits = 12;
using ModeLookup = std::array<std::uint8_t, 1 << kModeLookupBits>;

ModeLookup BuildModeLookup() {
  ModeLookup lookup{};
  lookup.fill(0xFF);
  const auto& modes = CCITTModeCodes();
  for (std::int32_t m = 0; m < kCCITTModeCount; ++m) {
    const std::uint32_t first = modes[m].Code << (kModeLookupBits - modes[m].Length);
    const std::uint32_t count = 1u << (kModeLookupBits - modes[m].Length);
    for (std::uint32_t i = 0; i < count; ++i)
      if (lookup[first + i] == 0xFF) lookup[first + i] = static_cast<std::uint8_t>(m);
  }
  // Bits that match no mode count as the first entry.
  for (auto& m : lookup)
    if (m == 0xFF) m = ccittTwelveZeros;
  return lookup;
}

const ModeLookup kModeLookup = BuildModeLookup();

TCCITTMode LookupMode(std::uint32_t window) {
  return static_cast<TCCITTMode>(kModeLookup[window >> (32 - kModeLookupBits)]);
}

std::array<std::int32_t, kCCITTModeCount> ModeLengths() {
  std::array<std::int32_t, kCCITTModeCount> lengths{};
  for (std::int32_t m = 0; m < kCCITTModeCount; ++m) lengths[static_cast<std::size_t>(m)] = CCITTModeCodes()[m].Length;
  return lengths;
}

const std::array<std::int32_t, kCCITTModeCount> kModeLengths = ModeLengths();

// The run ends of a decoded row found from its pixels, where no codes tell them.
void PixelRunEnds(const std::uint8_t* Row, std::int32_t Width, std::vector<std::int32_t>& Ends) {
  Ends.clear();
  // Decoded rows hold black as 0: the first end is the first 0 bit, the next a 1 bit.
  bool bit = false;
  for (std::int32_t x = CCITTFindBit(Row, Width, 0, bit); x < Width; x = CCITTFindBit(Row, Width, x, bit)) {
    Ends.push_back(x);
    bit = !bit;
  }
}

// The changes of a reference row, in order, each starting a run of the other colour than
// the one before it (the first a black run, as the row begins white), closed by enough
// ends of row that b1 and b2 can always be taken. A run of no pixels is two changes at one
// place.
class ReferenceChanges {
 public:
  ReferenceChanges(const std::vector<std::int32_t>& RunEnds, std::int32_t width) : width_(width) {
    changes_.assign(RunEnds.begin(), RunEnds.end());
    changes_.insert(changes_.end(), 3, width);
  }

  // b1 and b2 for a0 and its colour; a0 only grows within a row, so the search resumes.
  void Find(std::int32_t a0, TCCITTColour colour, std::int32_t& b1, std::int32_t& b2) {
    const std::int32_t from = a0 < 0 ? 0 : a0 + 1;
    while (changes_[next_] < from) ++next_;
    std::size_t i = next_;
    // Even entries start black runs, which follow a white a0.
    if ((i % 2 == 0) != (colour == ccittWhite)) ++i;
    b1 = std::min(changes_[i], width_);
    b2 = std::min(changes_[i + 1], width_);
  }

 private:
  // Kept between rows so that its storage is reused.
  static thread_local std::vector<std::int32_t> changes_;
  std::size_t next_ = 0;
  std::int32_t width_;
};

thread_local std::vector<std::int32_t> ReferenceChanges::changes_;

TCCITTColour OtherColour(TCCITTColour c) { return c == ccittWhite ? ccittBlack : ccittWhite; }

struct CodeReader {
  const std::uint8_t* Src;
  std::int32_t Length;
  std::int32_t FillOrder;
  std::int64_t Pos;

  std::int64_t End() const { return static_cast<std::int64_t>(Length) * 8; }
  bool Exhausted() const { return Pos >= End(); }
  std::uint32_t Window() const { return CCITTWindow(Src, Length, Pos, FillOrder); }
  bool NextBit() {
    const bool bit = (Window() >> 31) != 0;
    ++Pos;
    return bit;
  }
};

constexpr std::int32_t kCCITTLongestRun = 1 << 30;

// A run of one colour: make-up codes and the terminating code; -1 when a code is missing
// or is no run.
std::int32_t DecodeRun(CodeReader& in, TCCITTColour colour) {
  std::int32_t total = 0;
  for (;;) {
    if (in.Exhausted()) return -1;
    const Found f = LookupRun(colour, in.Window());
    if (f.Entry == kNoCode) return -1;
    const std::int32_t run = CCITTRunOfEntry(f.Entry);
    if (run < 0) return -1;
    in.Pos += f.Length;
    // Make-up codes without end cannot make a run longer than any row.
    total = std::min(total + run, kCCITTLongestRun);
    if (f.Entry < kCCITTFirstMakeUp) return total;
  }
}

void PaintBlack(std::uint8_t* Dest, std::int32_t Width, std::int32_t From, std::int32_t To) {
  CCITTClearRun(Dest, Width, From, To);
}

std::int32_t RowBytes(std::int32_t Width) { return (Width + 7) / 8; }

// Uncompressed mode after an extension code. A code of k zeros and a one stands for k
// white pixels and one black for k up to 4, five whites for k = 5; six to ten zeros and a
// one leave the mode after k - 6 whites, the bit after them giving the colour that follows
// (1 black).
void DecodeUncompressed(CodeReader& in, std::uint8_t* Dest, std::int32_t Width, std::int32_t& a0, TCCITTColour& colour) {
  a0 = std::max(a0, 0);
  while (!in.Exhausted() && a0 < Width) {
    const std::uint32_t w = in.Window();
    const int zeros = std::countl_zero(w);
    if (zeros > 10) return;
    in.Pos += zeros + 1;
    if (zeros < 5) {
      a0 += zeros;
      PaintBlack(Dest, Width, a0, a0 + 1);
      ++a0;
    } else if (zeros == 5) {
      a0 += 5;
    } else {
      a0 += zeros - 6;
      colour = in.NextBit() ? ccittBlack : ccittWhite;
      return;
    }
  }
}

// A one-dimensional row; Ends, when given, receives where each of its runs ends.
std::int64_t HuffmanRow(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t SrcLen, std::int32_t Width,
                        std::int64_t BitPos, std::int32_t FillOrder, std::vector<std::int32_t>* Ends) {
  if (Ends) Ends->clear();
  std::memset(Dest, 0xFF, static_cast<std::size_t>(RowBytes(Width)));
  CodeReader in{Src, SrcLen, FillOrder, BitPos};
  TCCITTColour colour = ccittWhite;
  std::int32_t x = 0;
  bool makeUpPending = false;
  bool decodedAny = false;
  while ((x < Width || makeUpPending) && !in.Exhausted()) {
    const Found f = LookupRun(colour, in.Window());
    if (f.Entry == kNoCode) {
      ++in.Pos;
      continue;
    }
    const std::int32_t run = CCITTRunOfEntry(f.Entry);
    in.Pos += f.Length;
    if (run == kCCITTRunIgnored) continue;
    if (run == kCCITTRunEndOfLine) {
      if (!decodedAny) continue;
      if (colour == ccittBlack) PaintBlack(Dest, Width, x, Width);
      break;
    }
    decodedAny = true;
    if (colour == ccittBlack) PaintBlack(Dest, Width, x, x + run);
    x = static_cast<std::int32_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(x) + run, Width + kCCITTLongestMakeUp));
    makeUpPending = f.Entry >= kCCITTFirstMakeUp;
    if (makeUpPending) continue;
    colour = OtherColour(colour);
    if (Ends) Ends->push_back(std::min(x, Width));
  }
  return in.Pos;
}

}  // namespace

std::int64_t _CCITTHuffmanGetLine(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t SrcLen, std::int32_t Width,
                                  std::int64_t BitPos, std::int32_t FillOrder) {
  return HuffmanRow(Dest, Src, SrcLen, Width, BitPos, FillOrder, nullptr);
}

std::int32_t CCITTHuffmanGetLine(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t SrcLen, std::int32_t Width,
                                 std::int32_t FillOrder) {
  const std::int64_t bits = _CCITTHuffmanGetLine(Dest, Src, SrcLen, Width, 0, FillOrder);
  return static_cast<std::int32_t>(std::min<std::int64_t>((bits + 7) / 8, SrcLen));
}

std::int64_t CCITT3_2D_GetLine(std::uint8_t* Dest, const std::uint8_t* Src, std::int32_t SrcLen, std::int32_t Width,
                               TCCITTReference& Ref, std::int64_t BitPos, std::int32_t FillOrder, bool FillBits) {
  const std::int32_t bytes = RowBytes(Width);
  std::memset(Dest, 0xFF, static_cast<std::size_t>(bytes));
  CodeReader in{Src, SrcLen, FillOrder, BitPos};
  std::int32_t a0 = -1;
  TCCITTColour colour = ccittWhite;
  bool firstCode = true;
  ReferenceChanges changes(Ref.RunEnds, Width);
  // The row's own run ends replace the reference's as they are decoded.
  std::vector<std::int32_t>& ends = Ref.RunEnds;
  ends.clear();
  bool endsFromPixels = false;
  while (a0 < Width && !in.Exhausted()) {
    const std::int64_t codeStart = in.Pos;
    const std::uint32_t window = in.Window();
    TCCITTMode mode = LookupMode(window);
    if (mode == ccittTwelveZeros && FillBits) {
      // Fill bits, then the 1 that ends an end-of-line code.
      while (!in.Exhausted() && in.Window() == 0) in.Pos += 32;
      if (in.Exhausted()) {
        in.Pos = in.End();
        continue;
      }
      in.Pos += std::countl_zero(in.Window()) + 1;
      mode = ccittEndOfLine;
    } else {
      in.Pos += kModeLengths[mode];
    }
    const bool wasFirst = firstCode;
    firstCode = false;
    std::int32_t b1 = 0;
    std::int32_t b2 = 0;
    switch (mode) {
      case ccittTwelveZeros:
        break;
      case ccittPass:
        changes.Find(a0, colour, b1, b2);
        if (colour == ccittBlack) PaintBlack(Dest, Width, a0, b2);
        a0 = b2;
        break;
      case ccittHorizontal: {
        const std::int32_t run1 = DecodeRun(in, colour);
        const std::int32_t run2 = run1 < 0 ? -1 : DecodeRun(in, OtherColour(colour));
        if (run1 < 0 || run2 < 0) break;
        a0 = std::max(a0, 0);
        const std::int32_t mid = a0 + std::min(run1, Width - a0);
        const std::int32_t end = mid + std::min(run2, Width - mid);
        if (colour == ccittBlack)
          PaintBlack(Dest, Width, a0, mid);
        else
          PaintBlack(Dest, Width, mid, end);
        a0 = end;
        ends.push_back(mid);
        ends.push_back(end);
        break;
      }
      case ccittVerticalL3:
      case ccittVerticalL2:
      case ccittVerticalL1:
      case ccittVertical0:
      case ccittVerticalR1:
      case ccittVerticalR2:
      case ccittVerticalR3: {
        changes.Find(a0, colour, b1, b2);
        a0 = std::max(a0, 0);
        // Kept inside the row and never behind a0, so that the next search starts on it.
        const std::int32_t a1 = std::clamp(b1 + (mode - ccittVertical0), a0, Width);
        if (colour == ccittBlack) PaintBlack(Dest, Width, a0, a1);
        a0 = a1;
        colour = OtherColour(colour);
        ends.push_back(a1);
        break;
      }
      case ccittExtension2D:
      case ccittExtension1D:
        DecodeUncompressed(in, Dest, Width, a0, colour);
        endsFromPixels = true;
        break;
      case ccittEndOfLine:
        if (wasFirst) {
          if (in.NextBit()) {
            in.Pos = HuffmanRow(Dest, Src, SrcLen, Width, in.Pos, FillOrder, &ends);
            a0 = Width;
          } else {
            firstCode = true;
          }
        } else {
          in.Pos = codeStart;
          if (colour == ccittBlack) PaintBlack(Dest, Width, a0, Width);
          a0 = Width;
        }
        break;
    }
  }
  if (endsFromPixels) PixelRunEnds(Dest, Width, ends);
  return in.Pos;
}
