#include "imaging/io/codecs/jpeg2000/J2KTiles.h"

#include <algorithm>
#include <unordered_map>

#include "imaging/io/codecs/jpeg2000/J2KMarkers.h"
#include "imaging/io/formats/FilterSupport.h"

namespace {

constexpr std::int64_t kSegmentHeadBytes = 4, kTilePartHeadBytes = 12;
// A packed-headers segment's length and index, and the most bytes of headers one holds. A
// tile's segments are numbered in a byte.
constexpr std::int64_t kPackedFieldsBytes = 3, kLargestPacked = 65535 - kPackedFieldsBytes;
constexpr std::uint32_t kMostPackedSegments = 256;
// Each tile-part's share of the main header's packed headers starts with its length.
constexpr std::int64_t kPackedLengthBytes = 4;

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

std::uint32_t PackedSegments(std::int64_t bytes) {
  return static_cast<std::uint32_t>((bytes + kLargestPacked - 1) / kLargestPacked);
}

// Gives each tile-part, in the order they come, its share of the packed headers Packed
// holds, segment by segment: a length, which lies within one segment, and that many bytes,
// which may run on into the next. False when they run out, or a tile's shares would take
// more segments than its parts' headers can number.
bool SharePacked(TStream& s, const std::vector<TJ2KTileParts::TRange>& packed, TJ2KTileParts& Parts) {
  std::size_t segment = 0;
  std::int64_t used = 0;
  std::unordered_map<std::uint32_t, std::uint32_t> segments;
  for (TJ2KTileParts::TPart& part : Parts.Parts) {
    while (segment < packed.size() && used == packed[segment].Bytes) ++segment, used = 0;
    std::uint8_t b[kPackedLengthBytes];
    if (segment == packed.size() || packed[segment].Bytes - used < kPackedLengthBytes ||
        !ReadAt(s, packed[segment].At + used, b, kPackedLengthBytes)) {
      return false;
    }
    used += kPackedLengthBytes;
    std::int64_t left = BeDword(b), total = left;
    while (left > 0) {
      if (used == packed[segment].Bytes) {
        if (++segment == packed.size()) return false;
        used = 0;
      }
      const std::int64_t take = std::min(left, packed[segment].Bytes - used);
      part.Headers.push_back({packed[segment].At + used, take});
      used += take, left -= take;
    }
    if ((segments[part.Tile] += PackedSegments(total)) > kMostPackedSegments) return false;
  }
  return true;
}

// Puts a tile-part's packed headers in segments of its header, numbered on from Index.
bool AppendPacked(TStream& s, const std::vector<TJ2KTileParts::TRange>& headers, std::uint32_t& Index,
                  const TProgressRec& Progress, std::vector<std::uint8_t>& out) {
  std::vector<std::uint8_t> packed;
  for (const TJ2KTileParts::TRange& r : headers)
    if (!Append(s, r.At, r.Bytes, Progress, packed)) return false;
  for (std::size_t at = 0; at < packed.size(); at += kLargestPacked) {
    const std::size_t n = std::min<std::size_t>(kLargestPacked, packed.size() - at);
    if (Index >= kMostPackedSegments) return false;
    const std::size_t length = kPackedFieldsBytes + n;
    out.insert(out.end(), {static_cast<std::uint8_t>(kJ2KPackedTilePartHeadersMarker >> 8),
                           static_cast<std::uint8_t>(kJ2KPackedTilePartHeadersMarker),
                           static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                           static_cast<std::uint8_t>(Index++)});
    out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
               packed.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  return true;
}

}  // namespace

bool J2KFindTileParts(TStream& Stream, std::int64_t Start, TJ2KTileParts& Parts) {
  const std::int64_t position = Stream.Position(), end = Stream.Size();
  Parts = TJ2KTileParts{Start, 0, {}};
  std::uint8_t b[kTilePartHeadBytes];
  std::int64_t at = Start + kJ2KStartBytes;
  bool walked = false;
  std::vector<TJ2KTileParts::TRange> packed;
  for (;;) {
    if (!ReadAt(Stream, at, b, 2)) break;
    // The end comes after the tile-parts, the last of which may also run to the stream's end.
    if (BeWord(b) == kJ2KEndMarker) {
      walked = Parts.MainEnd != 0;
      break;
    }
    if (!ReadAt(Stream, at, b, kSegmentHeadBytes)) break;
    const std::uint16_t marker = BeWord(b), length = BeWord(b + 2);
    if (marker < 0xFF00 || length < 2) break;
    if (marker == kJ2KPackedHeadersMarker) {
      // Read in the order they are numbered.
      if (Parts.MainEnd != 0 || length < kPackedFieldsBytes || !ReadAt(Stream, at + kSegmentHeadBytes, b, 1) ||
          b[0] != packed.size()) {
        break;
      }
      packed.push_back({at + kSegmentHeadBytes + 1, length - kPackedFieldsBytes});
    }
    if (marker == kJ2KTilePartMarker) {
      if (Parts.MainEnd == 0) Parts.MainEnd = at;
      if (!ReadAt(Stream, at, b, kTilePartHeadBytes)) break;
      const std::int64_t bytes = BeDword(b + 6);
      // A tile-part of no length runs to the end of the code stream, and is its last.
      if (bytes == 0) {
        Parts.Parts.push_back({BeWord(b + 4), at, end - at, {}});
        walked = true;
        break;
      }
      if (bytes < kTilePartHeadBytes || bytes > end - at) break;
      Parts.Parts.push_back({BeWord(b + 4), at, bytes, {}});
      at += bytes;
      continue;
    }
    // Past the main header only tile-parts follow.
    if (Parts.MainEnd != 0) break;
    at += 2 + length;
  }
  walked = walked && !Parts.Parts.empty() && (packed.empty() || SharePacked(Stream, packed, Parts));
  Stream.SetPosition(static_cast<std::int32_t>(position));
  return walked;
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
    if (marker != kJ2KTilePartLengthsMarker && marker != kJ2KPacketLengthsMarker && marker != kJ2KPackedHeadersMarker) {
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
  std::uint32_t packed = 0;
  for (const TJ2KTileParts::TPart& part : Parts.Parts) {
    if (!made || part.Tile != Tile) continue;
    const std::size_t from = Out.size();
    made = Append(Stream, part.At, kTilePartHeadBytes, Progress, Out) &&
           AppendPacked(Stream, part.Headers, packed, Progress, Out) &&
           Append(Stream, part.At + kTilePartHeadBytes, part.Bytes - kTilePartHeadBytes, Progress, Out);
    if (!made) break;
    // The one tile is the first; a part that runs to the end still does.
    Out[from + 4] = Out[from + 5] = 0;
    if (BeDword(&Out[from + 6]) != 0) PutBe32(&Out[from + 6], static_cast<std::uint32_t>(Out.size() - from));
  }
  if (made && (Out.size() < 2 || BeWord(&Out[Out.size() - 2]) != kJ2KEndMarker)) Out.insert(Out.end(), {0xFF, 0xD9});
  Stream.SetPosition(static_cast<std::int32_t>(position));
  return made;
}
