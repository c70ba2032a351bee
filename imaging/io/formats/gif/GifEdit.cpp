/*
 * Deletes frames from GIF files and makes them loop by copying blocks into a new byte vector. Both
 * edits start from EditedGifStart and take the block limits from GifBlockAt, so kept image data
 * pass through undecoded. A file is replaced only after its copy is complete in memory.
 */
#include "imaging/io/formats/gif/GifEdit.h"

#include <algorithm>
#include <cstring>

#include "imaging/io/formats/gif/GifBlocks.h"
#include "imaging/io/formats/gif/GifEditCopy.h"

namespace {

constexpr char kLoopingIdentifier[] = "NETSCAPE2.0";
// Leaves out the literal's closing zero, giving the 11 bytes the sub-block must hold.
constexpr std::size_t kLoopingIdentifierBytes = sizeof(kLoopingIdentifier) - 1;
constexpr std::uint8_t kLoopingDataBytes = 3;
constexpr std::uint8_t kLoopingSubBlockId = 1;

bool IsLoopingBlock(std::span<const std::uint8_t> data, const TGifBlock& block) {
  if (block.Kind != TGifBlock::TKind::Extension || block.Label != kGifApplicationLabel) return false;
  const std::span<const std::uint8_t> id = GifFirstSubBlock(data, block);
  // The length is compared first, so memcmp does not read beyond a shorter sub-block.
  return id.size() == kLoopingIdentifierBytes && std::memcmp(id.data(), kLoopingIdentifier, id.size()) == 0;
}

}  // namespace

std::int32_t _DeleteGifIm(const std::string& FileName, std::int32_t Index, bool Save) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(FileName);
  const std::span<const std::uint8_t> data(bytes);
  if (!IsGifSignature(data)) return 0;
  const TGifScreen screen = GifScreenOf(data);
  std::vector<std::uint8_t> copy = EditedGifStart(data, screen);
  std::int32_t frame = 0, copied = 0;
  for (std::size_t at = screen.End; at < data.size();) {
    const TGifBlock block = GifBlockAt(data, at);
    // Set before the switch, so that a case can override it with the data's end to stop the walk.
    at = block.End;
    switch (block.Kind) {
      case TGifBlock::TKind::Extension:
        // A graphic control extension precedes its image, so while frame still equals Index it
        // belongs to the frame being dropped. Other extensions there are kept.
        if (!(block.Label == kGifGraphicControlLabel && frame == Index)) AppendGifBytes(copy, data, block.Start, block.End);
        break;
      case TGifBlock::TKind::Image:
        // frame counts images met, copied those kept. Deleting index 1 of three frames ends with
        // frame = 3 and copied = 2.
        if (frame++ == Index) break;
        AppendGifBytes(copy, data, block.Start, block.End);
        ++copied;
        if (!block.Complete) at = data.size();
        break;
      case TGifBlock::TKind::Trailer:
        copy.push_back(kGifTrailer);
        at = data.size();
        break;
      case TGifBlock::TKind::Stray: break;
    }
  }
  if (Save) SaveWholeFile(FileName, copy);
  return copied;
}

bool _CheckGifAnimate(const std::string& FileName) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(FileName);
  const std::span<const std::uint8_t> data(bytes);
  // The signature test must come first: it guarantees the 13 header bytes that GifScreenOf reads
  // from.
  return IsGifSignature(data) && IsLoopingBlock(data, GifBlockAt(data, GifScreenOf(data).End));
}

std::vector<std::uint8_t> GifAnimatedCopy(std::span<const std::uint8_t> Data, std::uint16_t Loops, std::int32_t Width,
                                          std::int32_t Height) {
  if (!IsGifSignature(Data)) return {};
  const TGifScreen screen = GifScreenOf(Data);
  std::vector<std::uint8_t> copy = EditedGifStart(Data, screen);
  // The logical screen size sits at bytes 6 to 9, low byte first: a width of 300 is stored as 0x2C
  // 0x01.
  copy[6] = static_cast<std::uint8_t>(Width);
  copy[7] = static_cast<std::uint8_t>(Width >> 8);
  copy[8] = static_cast<std::uint8_t>(Height);
  copy[9] = static_cast<std::uint8_t>(Height >> 8);
  copy.insert(copy.end(), {kGifExtension, kGifApplicationLabel, static_cast<std::uint8_t>(kLoopingIdentifierBytes)});
  copy.insert(copy.end(), kLoopingIdentifier, kLoopingIdentifier + kLoopingIdentifierBytes);
  // For 5 loops this appends 3 1 5 0 0: length, sub-block id, the count with its low byte first,
  // and the terminator.
  copy.insert(copy.end(), {kLoopingDataBytes, kLoopingSubBlockId, static_cast<std::uint8_t>(Loops),
                           static_cast<std::uint8_t>(Loops >> 8), 0});
  const TGifBlock first = GifBlockAt(Data, screen.End);
  // The old looping block goes whole, with whatever sub-blocks it carried.
  const std::size_t rest = IsLoopingBlock(Data, first) ? first.End : screen.End;
  // Everything from here on is copied without being parsed, so stray bytes and a second looping
  // block further on would remain.
  AppendGifBytes(copy, Data, rest, Data.size());
  return copy;
}

void _GifMakeAnimate(const std::string& FileName, std::uint16_t Loops, std::int32_t Width, std::int32_t Height) {
  const std::vector<std::uint8_t> copy = GifAnimatedCopy(ReadWholeFile(FileName), Loops, Width, Height);
  // An empty copy means the data had no GIF signature; saving it would wipe the file.
  if (!copy.empty()) SaveWholeFile(FileName, copy);
}
