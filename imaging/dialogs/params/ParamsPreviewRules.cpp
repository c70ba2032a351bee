/*
 * Turns the choices of a parameters dialog into values and back, without touching a window. Colour
 * lists are constant tables reached through one selector, and a table position is the list index
 * that callers pass in and get back. The compression pair maps enum values to list positions and
 * back, and both directions must be given the same WithLZW. The functions keep no state, so they
 * can be called in any order.
 */
#include "imaging/dialogs/params/ParamsPreviewRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>

#include "imaging/io/formats/BuiltInFileTypes.h"

namespace {

struct ColorEntry {
  const char* Text;
  TSamplesBits Pair;
};

constexpr std::array kTIFFFull{ColorEntry{"B/W", {1, 1}}, ColorEntry{"16", {1, 4}}, ColorEntry{"256", {1, 8}},
                               ColorEntry{"65536", {1, 16}}, ColorEntry{"16M", {3, 8}}};
constexpr std::array kTIFFSimple{ColorEntry{"2", {1, 1}}, ColorEntry{"16", {1, 4}}, ColorEntry{"256", {1, 8}},
                                 ColorEntry{"16777216", {3, 8}}};
constexpr std::array kBMP{ColorEntry{"B/W", {1, 1}},   ColorEntry{"16", {1, 4}},  ColorEntry{"256", {1, 8}},
                          ColorEntry{"65536", {3, 5}}, ColorEntry{"16M", {3, 8}}, ColorEntry{"16M (32bit)", {3, 8}}};
constexpr std::array kPCX{ColorEntry{"B/W", {1, 1}}, ColorEntry{"16", {1, 4}}, ColorEntry{"256", {1, 8}},
                          ColorEntry{"16M", {3, 8}}};
// ColorListIndex returns positions 0, 1 and 2 of this table as literals, so its order and length
// must change together with that function.
constexpr std::array kPNGTGA{ColorEntry{"B/W", {1, 1}}, ColorEntry{"256", {1, 8}}, ColorEntry{"16M", {3, 8}}};

// The span views a constant with static storage, so it stays valid after the return. A value
// outside the enum also ends at kPNGTGA.
std::span<const ColorEntry> Entries(TColorList List) {
  switch (List) {
    case clTIFFFull: return kTIFFFull;
    case clTIFFSimple: return kTIFFSimple;
    case clBMP: return kBMP;
    case clPCX: return kPCX;
    case clPNGTGA: break;
  }
  return kPNGTGA;
}

}  // namespace

// ppAUTO stays set in the result; a file type without a page leaves the set as it was.
TPreviewParams PagesWithAuto(TPreviewParams Pages, std::int32_t FileType) {
  if (!(Pages & ppAUTO)) return Pages;
  switch (FileType) {
    case rkftTIFF: return Pages | ppTIFF;
    case rkftGIF: return Pages | ppGIF;
    case rkftJPEG: return Pages | ppJPEG;
    case rkftPCX: return Pages | ppPCX;
    case rkftBMP: return Pages | ppBMP;
    case rkftPNG: return Pages | ppPNG;
    case rkftTGA: return Pages | ppTGA;
    case rkftJP2:
    case rkftJ2K: return Pages | ppJ2000;
    default: return Pages;
  }
}

std::int32_t ColorListCount(TColorList List) { return static_cast<std::int32_t>(Entries(List).size()); }

// Index must lie within 0 .. ColorListCount - 1; unlike ColorListPair, there is no fallback here.
const char* ColorListItem(TColorList List, std::int32_t Index) {
  return Entries(List)[static_cast<std::size_t>(Index)].Text;
}

TSamplesBits ColorListPair(TColorList List, std::int32_t Index) {
  const auto entries = Entries(List);
  if (Index < 0 || Index >= static_cast<std::int32_t>(entries.size())) return {3, 8};
  return entries[static_cast<std::size_t>(Index)].Pair;
}

std::int32_t ColorListIndex(TColorList List, TSamplesBits Pair) {
  // Without this, a pair such as (3, 5) would match no PCX entry; as (3, 8) it gives 3.
  if (List == clPCX && Pair.first == 3) Pair.second = 8;
  // This list never gives -1: (1, 4) shows as "256", and any sample count other than 1 as "16M".
  if (List == clPNGTGA) {
    if (Pair.first == 1) return Pair.second == 1 ? 0 : 1;
    return 2;
  }
  const auto entries = Entries(List);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The first match wins: in the BMP list (3, 8) gives 4, although entry 5 holds the same pair.
    if (entries[i].Pair == Pair) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t CompToCombo(TIOTIFFCompression Compression, bool WithLZW) {
  switch (Compression) {
    case ioTIFF_CCITT1D:
    case ioTIFF_G3FAX1D:
    case ioTIFF_G3FAX2D:
    // The fax values serve directly as list positions, and ComboToComp casts them back, so
    // renumbering the enum would break both.
    case ioTIFF_G4FAX: return static_cast<std::int32_t>(Compression);
    case ioTIFF_LZW: return WithLZW ? 5 : 6;
    case ioTIFF_JPEG: return WithLZW ? 6 : 5;
    case ioTIFF_PACKBITS: return WithLZW ? 7 : 6;
    default: return 0;
  }
}

TIOTIFFCompression ComboToComp(std::int32_t Index, bool WithLZW) {
  if (Index >= 0 && Index <= 4) return static_cast<TIOTIFFCompression>(Index);
  if (WithLZW) {
    if (Index == 5) return ioTIFF_LZW;
    if (Index == 6) return ioTIFF_JPEG;
    if (Index == 7) return ioTIFF_PACKBITS;
  } else {
    if (Index == 5) return ioTIFF_JPEG;
    if (Index == 6) return ioTIFF_PACKBITS;
  }
  return ioTIFF_UNCOMPRESSED;
}

bool IsFaxCompression(TIOTIFFCompression Compression) {
  // Relies on the four fax values being consecutive in the enum.
  return Compression >= ioTIFF_CCITT1D && Compression <= ioTIFF_G4FAX;
}

std::int64_t OriginalSizeBytes(std::int32_t Width, std::int32_t Height, bool OneBit) {
  const std::int64_t bits = OneBit ? 1 : 24;
  // Rounds up to whole 32-bit words: width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8 words,
  // 32 bytes. The 64-bit factor keeps the product from overflowing, and a negative width counts as
  // 0.
  const std::int64_t rowBytes = (bits * std::max(Width, 0) + 31) / 32 * 4;
  return rowBytes * std::max(Height, 0);
}

AnsiString SizeText(std::int64_t Bytes) { return std::to_string(Bytes) + " bytes"; }

std::int32_t TypedNumber(const AnsiString& Text, std::int32_t Default, std::int32_t Min, std::int32_t Max) {
  std::int64_t value = 0;
  const char* first = Text.data();
  const char* last = first + Text.size();
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  // from_chars accepts neither leading blanks nor a plus sign, so both are skipped first.
  if (first < last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  // Out-of-range numbers are kept at the nearer end; anything else that is not a whole
  // number takes the default.
  if (error == std::errc::result_out_of_range) value = (first < last && *first == '-') ? Min : Max;
  else if (error != std::errc() || end != last || first == last) value = Default;
  // The default is clamped too, and Min must not exceed Max. With 0 .. 100 and default 50, "250"
  // gives 100 and "12.5" gives 50, as parsing stops at the point.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, Min, Max));
}
