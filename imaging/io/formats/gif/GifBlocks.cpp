/*
 * Finds where the parts of a GIF begin and end without decoding pixels. A caller checks the
 * signature, takes the screen's End as the first block position, and then passes each block's End
 * back to GifBlockAt to reach the next. Cut-short data are reported through flags and ends held to
 * the data's size.
 */
#include "imaging/io/formats/gif/GifBlocks.h"

TGifScreen GifScreenOf(std::span<const std::uint8_t> data) {
  TGifScreen screen;
  // Byte 10 is the packed byte: 0x91 has the flag and size bits 1, giving 4 entries and an End of
  // 13 + 12 = 25.
  screen.TableEntries = GifTableEntries(data[10]);
  screen.End = kGifHeaderBytes + 3 * screen.TableEntries;
  if (screen.End > data.size()) {
    screen.End = data.size();
    screen.Complete = false;
  }
  return screen;
}

bool GifSubBlocksEnd(std::span<const std::uint8_t> data, std::size_t at, std::size_t& End) {
  while (at < data.size()) {
    const std::size_t length = data[at];
    ++at;
    if (length == 0) {
      End = at;
      return true;
    }
    // May jump past the end; the loop then stops and the chain counts as cut short.
    at += length;
  }
  End = data.size();
  return false;
}

TGifBlock GifBlockAt(std::span<const std::uint8_t> data, std::size_t at) {
  TGifBlock block;
  block.Start = at;
  // A stray byte or trailer is one byte long, so a walk over the blocks still moves forward.
  block.End = at + 1;
  if (at + 1 >= data.size()) {
    block.Kind = TGifBlock::TKind::Trailer;
    block.End = data.size();
    return block;
  }
  switch (data[at]) {
    case kGifExtension:
      block.Kind = TGifBlock::TKind::Extension;
      block.Label = data[at + 1];
      block.Body = at + 2;
      block.Complete = GifSubBlocksEnd(data, block.Body, block.End);
      return block;
    case kGifImage: {
      block.Kind = TGifBlock::TKind::Image;
      block.Body = at + 1;
      const bool described = block.Body + kGifDescriptorBytes <= data.size();
      block.Data = block.Body + kGifDescriptorBytes + (described ? 3 * GifTableEntries(data[block.Body + 8]) : 0);
      // The + 1 steps over the code size byte. If an earlier test fails, End has not been
      // measured, hence the reset below.
      block.Complete = described && block.Data < data.size() && GifSubBlocksEnd(data, block.Data + 1, block.End);
      if (!block.Complete) block.End = data.size();
      return block;
    }
    case kGifTrailer: block.Kind = TGifBlock::TKind::Trailer; return block;
    default: return block;
  }
}

std::span<const std::uint8_t> GifFirstSubBlock(std::span<const std::uint8_t> data, const TGifBlock& block) {
  if (block.Body >= data.size()) return {};
  const std::size_t length = data[block.Body];
  // The sum may equal the size, as a sub-block can end exactly with the data.
  if (block.Body + 1 + length > data.size()) return {};
  return data.subspan(block.Body + 1, length);
}

TGifPalette GifPaletteOf(std::span<const std::uint8_t> data, std::size_t at, std::size_t entries) {
  TGifPalette palette{};
  for (std::size_t i = 0; i < entries && i < palette.size() && at + 3 * i + 2 < data.size(); ++i)
    palette[i] = TRGB{data[at + 3 * i + 2], data[at + 3 * i + 1], data[at + 3 * i]};
  return palette;
}
