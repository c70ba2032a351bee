/*
 * Rewrites packed pixel rows at another bit depth. Expansion from 1 to 24 bits goes through a
 * table built once, which turns each source byte into eight finished pixels; the two whole-image
 * functions apply it row by row after preparing their destination. The general row converter
 * instead selects a loop by the pair of depths and relies on its caller for the palette or
 * quantiser and for buffers that are large enough.
 */
#include "imaging/model/color/RowConversion.h"

#include <cstring>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Bitmap.h"

namespace {

constexpr std::array<T1To24Entry, 256> Build1To24() {
  std::array<T1To24Entry, 256> table{};
  for (int v = 0; v < 256; ++v)
    for (int bit = 0; bit < 8; ++bit) {
      // The leftmost pixel is the top bit: for v = 0x80 the first three bytes are 255 and the
      // other 21 are 0.
      std::uint8_t level = (v & (0x80 >> bit)) != 0 ? 255 : 0;
      for (int k = 0; k < 3; ++k) table[v][bit * 3 + k] = level;
    }
  return table;
}

std::uint8_t Nibble(const std::uint8_t* row, std::int32_t i) {
  // The even pixel of a pair is in the high half of the byte: for 0xA3, pixel 0 is 10 and pixel 1
  // is 3.
  return i % 2 == 0 ? row[i / 2] >> 4 : row[i / 2] & 0x0F;
}

// Indices are kept to the nibble so that a stray value cannot spill into the neighbour.
void OrNibble(std::uint8_t* row, std::int32_t i, std::int32_t value) {
  auto nibble = static_cast<std::uint8_t>(value & 0x0F);
  row[i / 2] |= i % 2 == 0 ? static_cast<std::uint8_t>(nibble << 4) : nibble;
}

void WritePaletteColor(std::uint8_t* dst, std::int32_t i, const TRGB* palette, std::int32_t index) {
  std::memcpy(dst + 3 * i, &palette[index], 3);
}

// One case label per pair of bit depths; distinct only for the depths of IsRowDepth.
constexpr std::int32_t Pair(std::int32_t srcBits, std::int32_t dstBits) { return srcBits * 100 + dstBits; }

bool IsRowDepth(std::int32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Called from inside the pixel loops, so a missing palette raises only when there is a pixel to
// convert; a row of width 0 passes.
const TRGB* Need(const TRGB* palette) {
  if (palette == nullptr) throw Exception("This row conversion needs a palette");
  return palette;
}

const TRKQuantizer* Need(const TRKQuantizer* quantizer) {
  if (quantizer == nullptr) throw Exception("This row conversion needs a quantiser");
  return quantizer;
}

}  // namespace

const std::array<T1To24Entry, 256> C1TO24 = Build1To24();

void _ConvRow1To24(const std::uint8_t* Src, std::uint8_t* Dst, std::int32_t Width) {
  if (Width <= 0) return;
  std::int32_t whole = Width / 8;
  for (std::int32_t i = 0; i < whole; ++i) std::memcpy(Dst + 24 * i, C1TO24[Src[i]].data(), 24);
  // The last, partly used byte gives only its leading pixels, so nothing is written past 3 x
  // Width. For a width of 10, one entry fills 24 bytes and the second adds 6.
  if (Width % 8 != 0) std::memcpy(Dst + 24 * whole, C1TO24[Src[whole]].data(), 3 * (Width % 8));
}

void _Conv1to24(TBitmap& Source, TBitmap& Dest, TProgressRec& Progress) {
  if (Source.PixelFormat() != pf1bit) throw Exception("Only a 1-bit bitmap can be expanded to 24 bits");
  // Dest loses its contents here, before Source is read, so the two must be different bitmaps. The
  // format is set at one pixel and the full size only afterwards.
  Dest.SetSize(1, 1);
  Dest.SetPixelFormat(pf24bit);
  Dest.SetSize(Source.Width(), Source.Height());
  ProgressBegin(Progress, Source.Height());
  for (int y = 0; y < Source.Height(); ++y) {
    _ConvRow1To24(static_cast<const std::uint8_t*>(Source.ScanLine(y)), static_cast<std::uint8_t*>(Dest.ScanLine(y)),
                  Source.Width());
    ProgressRowDone(Progress, y);
  }
}

void _Conv1to24Ex(TRKBitmap& Source, TRKBitmap& Dest, TProgressRec& Progress) {
  // Allocating Dest would replace the rows still to be read if both were the same raster.
  if (Source.PixelFormat != rk1g || &Source == &Dest) return;
  Dest.Allocate(Source.Width, Source.Height, rk24RGB);
  ProgressBegin(Progress, Source.Height);
  for (std::int32_t y = 0; y < Source.Height; ++y) {
    const std::uint8_t* from = Source.GetScanLine(y);
    std::uint8_t* to = Dest.GetScanLine(y);
    if (from != nullptr && to != nullptr) _ConvRow1To24(from, to, Source.Width);
    // Counted for skipped rows too, so that progress still reaches the height announced at the
    // start.
    ProgressRowDone(Progress, y);
  }
}

std::int32_t _ConvertXBitsToYBits(const std::uint8_t* Src, std::uint8_t* Dst, std::int32_t SrcBits,
                                  std::int32_t DstBits, std::uint16_t Width, const TRGB* Palette,
                                  const TRKQuantizer* Quantizer) {
  const std::int32_t w = Width;
  const auto* rgb = reinterpret_cast<const TRGB*>(Src);
  // Nonsense depths would otherwise alias a real pair, as 0 and 124 do 1 and 24.
  const std::int32_t pair = IsRowDepth(SrcBits) && IsRowDepth(DstBits) ? Pair(SrcBits, DstBits) : 0;
  switch (pair) {
    case Pair(1, 1): std::memcpy(Dst, Src, (w + 7) / 8); break;
    case Pair(1, 4):
      // The comparison gives 0 or 1, so the bit itself becomes the palette index.
      for (std::int32_t i = 0; i < w; ++i) OrNibble(Dst, i, _GetPixelbw(Src, i) != 0);
      break;
    case Pair(1, 8):
      for (std::int32_t i = 0; i < w; ++i) Dst[i] = _GetPixelbw(Src, i) != 0;
      break;
    case Pair(1, 24):
      for (std::int32_t i = 0; i < w; ++i) WritePaletteColor(Dst, i, Need(Palette), _GetPixelbw(Src, i) != 0);
      break;
    case Pair(4, 4): std::memcpy(Dst, Src, (w + 1) / 2); break;
    case Pair(4, 8):
      for (std::int32_t i = 0; i < w; ++i) Dst[i] = Nibble(Src, i);
      break;
    case Pair(4, 24):
      for (std::int32_t i = 0; i < w; ++i) WritePaletteColor(Dst, i, Need(Palette), Nibble(Src, i));
      break;
    case Pair(8, 1):
      // The bits are ORed in below, so this case clears its own row, unlike those that make 4-bit
      // rows.
      std::memset(Dst, 0, (w + 7) / 8);
      // Source bytes have to be 0 or 1: a 1 at i = 2 sets 0x20, while a larger value would also
      // set bits of pixels further left.
      for (std::int32_t i = 0; i < w; ++i) Dst[i / 8] |= static_cast<std::uint8_t>(Src[i] << (7 - i % 8));
      break;
    case Pair(8, 8): std::memcpy(Dst, Src, w); break;
    case Pair(8, 24):
      for (std::int32_t i = 0; i < w; ++i) WritePaletteColor(Dst, i, Need(Palette), Src[i]);
      break;
    case Pair(24, 4):
      for (std::int32_t i = 0; i < w; ++i) OrNibble(Dst, i, Need(Quantizer)->GetRGBIndex(rgb[i]));
      break;
    case Pair(24, 8):
      for (std::int32_t i = 0; i < w; ++i) Dst[i] = static_cast<std::uint8_t>(Need(Quantizer)->GetRGBIndex(rgb[i]));
      break;
    case Pair(24, 24): std::memcpy(Dst, Src, 3 * w); break;
    case Pair(32, 24):
      // Copies the first three bytes of each pixel and drops the fourth.
      for (std::int32_t i = 0; i < w; ++i) std::memcpy(Dst + 3 * i, Src + 4 * i, 3);
      break;
    default: break;
  }
  // Depends on the destination depth alone, so a length is returned even when the pair had no rule
  // and nothing was written.
  switch (DstBits) {
    case 1: return (w + 7) / 8;
    case 4: return (w + 1) / 2;
    case 8: return w;
    case 24: return w * 3;
    default: return 0;
  }
}
