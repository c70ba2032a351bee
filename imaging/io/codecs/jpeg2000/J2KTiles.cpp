#include "imaging/io/codecs/jpeg2000/J2KTiles.h"

#include <algorithm>

#include "imaging/io/codecs/jpeg2000/J2KMarkers.h"
#include "imaging/io/formats/FilterSupport.h"

namespace {

constexpr std::int64_t kSegmentHeadBytes = 4, kTilePartHeadBytes = 12;

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24), p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8), p[3] = static_cast<std::uint8_t>(v);
}

bool ReadAt(TStream& s, std::int64_t at, std::uint8_t* buffer, std::int64_t count) {
  if (at < 0 || at > INT32_MAX) return false;
  s.SetPosition(static_cast<std::int32_t>(at));
  return ReadExactly(s, buffer, count);
}

bool Append(TStream& s, std::int64_t at, std::int64_t count, const TProgressRec& Progress, std::vector<std::uint8_t>& out) {
  if (at < 0 || at > INT32_MAX || count < 0) return false;
  const std::size_t from = out.size();
  out.resize(from + static_cast<std::size_t>(count));
  s.SetPosition(static_cast<std::int32_t>(at));
  return ReadUnlessStopped(s, out.data() + from, count, Progress) == count;
}

// The size segment's body made to describe tile Tile alone: the image is the tile's part of
// it, and its one tile starts where it does.
void MakeSingle(std::vector<std::uint8_t>& siz, std::uint32_t Tile) {
  const auto field = [&](std::size_t at) { return std::uint64_t{BeDword(&siz[at])}; };
  const std::uint64_t x1 = field(2), y1 = field(6), x0 = field(10), y0 = field(14);
  const std::uint64_t tw = field(18), th = field(22), tx = field(26), ty = field(30);
  const std::uint64_t across = (x1 - tx + tw - 1) / tw;
  const std::uint64_t p = Tile % across, q = Tile / across;
  const std::uint64_t left = std::max(tx + p * tw, x0), top = std::max(ty + q * th, y0);
  const std::uint64_t right = std::min(tx + (p + 1) * tw, x1), bottom = std::min(ty + (q + 1) * th, y1);
  const std::uint64_t fields[] = {right, bottom, left, top, right - left, bottom - top, left, top};
  for (std::size_t i = 0; i < 8; ++i) PutBe32(&siz[2 + 4 * i], static_cast<std::uint32_t>(fields[i]));
}

}  // namespace

bool J2KFindTileParts(TStream& Stream, std::int64_t Start, TJ2KTileParts& Parts) {
  const std::int64_t position = Stream.Position(), end = Stream.Size();
  Parts = TJ2KTileParts{Start, 0, {}};
  std::uint8_t b[kTilePartHeadBytes];
  std::int64_t at = Start + kJ2KStartBytes;
  bool walked = false;
  for (;;) {
    if (!ReadAt(Stream, at, b, 2)) break;
    // The end comes after the tile-parts, the last of which may also run to the stream's end.
    if (BeWord(b) == kJ2KEndMarker) {
      walked = Parts.MainEnd != 0;
      break;
    }
    if (!ReadAt(Stream, at, b, kSegmentHeadBytes)) break;
    const std::uint16_t marker = BeWord(b), length = BeWord(b + 2);
    if (marker == kJ2KPackedHeadersMarker || marker < 0xFF00 || length < 2) break;
    if (marker == kJ2KTilePartMarker) {
      if (Parts.MainEnd == 0) Parts.MainEnd = at;
      if (!ReadAt(Stream, at, b, kTilePartHeadBytes)) break;
      const std::int64_t bytes = BeDword(b + 6);
      // A tile-part of no length runs to the end of the code stream, and is its last.
      if (bytes == 0) {
        Parts.Parts.push_back({BeWord(b + 4), at, end - at});
        walked = true;
        break;
      }
      if (bytes < kTilePartHeadBytes || bytes > end - at) break;
      Parts.Parts.push_back({BeWord(b + 4), at, bytes});
      at += bytes;
      continue;
    }
    // Past the main header only tile-parts follow.
    if (Parts.MainEnd != 0) break;
    at += 2 + length;
  }
  Stream.SetPosition(static_cast<std::int32_t>(position));
  return walked && !Parts.Parts.empty();
}

bool J2KTileStream(TStream& Stream, const TJ2KTileParts& Parts, std::uint32_t Tile, const TProgressRec& Progress,
                   std::vector<std::uint8_t>& Out) {
  const std::int64_t position = Stream.Position();
  Out.assign({0xFF, 0x4F});
  bool made = true;
  std::uint8_t b[kSegmentHeadBytes];
  for (std::int64_t at = Parts.Start + kJ2KStartBytes; made && at < Parts.MainEnd;) {
    made = ReadAt(Stream, at, b, kSegmentHeadBytes);
    if (!made) break;
    const std::uint16_t marker = BeWord(b), length = BeWord(b + 2);
    if (marker != kJ2KTilePartLengthsMarker && marker != kJ2KPacketLengthsMarker) {
      const std::size_t from = Out.size();
      made = Append(Stream, at, 2 + length, Progress, Out);
      if (made && marker == kJ2KSizeMarker) {
        std::vector<std::uint8_t> siz(Out.begin() + static_cast<std::ptrdiff_t>(from + 4), Out.end());
        made = siz.size() >= kJ2KSizeFieldsBytes;
        if (made) MakeSingle(siz, Tile);
        std::copy(siz.begin(), siz.end(), Out.begin() + static_cast<std::ptrdiff_t>(from + 4));
      }
    }
    at += 2 + length;
  }
  for (const TJ2KTileParts::TPart& part : Parts.Parts) {
    if (!made || part.Tile != Tile) continue;
    const std::size_t from = Out.size();
    made = Append(Stream, part.At, part.Bytes, Progress, Out);
    // The one tile is the first.
    if (made) Out[from + 4] = Out[from + 5] = 0;
  }
  if (made && (Out.size() < 2 || BeWord(&Out[Out.size() - 2]) != kJ2KEndMarker)) Out.insert(Out.end(), {0xFF, 0xD9});
  Stream.SetPosition(static_cast<std::int32_t>(position));
  return made;
}
