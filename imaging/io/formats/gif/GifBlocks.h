#pragma once
// The block structure of GIF data, shared by the reader and the file editing: the screen
// header with its global colour table, then extensions (introducer, label, sub-blocks) and
// images (descriptor, optional local table, code size byte, sub-blocks) up to the trailer.
// Every block is measured by its sub-blocks, never by a byte count the format suggests, so
// an extension of unusual length cannot make a reader lose its place.

#include <array>
#include <cstdint>
#include <span>

#include "imaging/model/support/RGB.h"

constexpr std::uint8_t kGifExtension = 0x21;
constexpr std::uint8_t kGifImage = 0x2C;
constexpr std::uint8_t kGifTrailer = 0x3B;
constexpr std::uint8_t kGifGraphicControlLabel = 0xF9;
constexpr std::uint8_t kGifCommentLabel = 0xFE;
constexpr std::uint8_t kGifApplicationLabel = 0xFF;

constexpr std::size_t kGifHeaderBytes = 13;
constexpr std::size_t kGifDescriptorBytes = 9;
// Packed bytes of the header and the image descriptor.
constexpr std::uint8_t kGifTableFlag = 0x80;
constexpr std::uint8_t kGifInterlacedFlag = 0x40;
// The graphic control's data: flags (bit 0 transparency), delay (2 bytes), transparent index.
constexpr std::size_t kGifGraphicControlBytes = 4;
constexpr std::uint8_t kGifTransparencyFlag = 0x01;

// The number of entries a table of that packed byte holds, 0 without its flag.
inline std::size_t GifTableEntries(std::uint8_t packed) {
  return packed & kGifTableFlag ? std::size_t{2} << (packed & 7) : 0;
}

inline bool IsGifSignature(std::span<const std::uint8_t> data) {
  return data.size() >= kGifHeaderBytes && data[0] == 'G' && data[1] == 'I' && data[2] == 'F';
}

// The header and the global colour table; End is where the blocks start (the data's end
// when the table is cut short, and then Complete is false).
struct TGifScreen {
  std::size_t TableAt = kGifHeaderBytes;
  std::size_t TableEntries = 0;
  std::size_t End = kGifHeaderBytes;
  bool Complete = true;
};
// Only for data that begin with the signature.
TGifScreen GifScreenOf(std::span<const std::uint8_t> data);

struct TGifBlock {
  enum class TKind { Extension, Image, Trailer, Stray };
  TKind Kind = TKind::Stray;
  std::size_t Start = 0;
  // Extension: its first sub-block's length byte; image: its descriptor.
  std::size_t Body = 0;
  // Image: the code size byte (at or past End when cut short).
  std::size_t Data = 0;
  // After the terminator, or the data's end when the block is cut short.
  std::size_t End = 0;
  bool Complete = true;
  std::uint8_t Label = 0;
};
// The block whose introducer stands at At. An introducer with nothing after it counts as
// the trailer, whatever its value; any other byte but the three introducers is a stray byte.
TGifBlock GifBlockAt(std::span<const std::uint8_t> data, std::size_t at);

// From a sub-block's length byte to just after the terminator; false when they run past the
// end (End then is the data's end).
bool GifSubBlocksEnd(std::span<const std::uint8_t> data, std::size_t at, std::size_t& End);

// The first sub-block of an extension; empty when it is missing or cut short.
std::span<const std::uint8_t> GifFirstSubBlock(std::span<const std::uint8_t> data, const TGifBlock& block);

// A colour table as the library keeps it: 256 entries, those the file does not give black,
// so that any index reads a colour.
using TGifPalette = std::array<TRGB, 256>;
TGifPalette GifPaletteOf(std::span<const std::uint8_t> data, std::size_t at, std::size_t entries);
