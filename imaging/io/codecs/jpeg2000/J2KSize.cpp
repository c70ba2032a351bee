/*
 * Locates the code stream, bare or inside JP2 boxes, and derives the tile count from its first 42
 * bytes. J2KReadSize notes the starting position, has FindCodeStream move the offset past any
 * boxes, reads the segment there and puts the position back before judging the fields. Size is
 * filled in only once every check has passed, so a false result leaves it untouched.
 */
#include "imaging/io/codecs/jpeg2000/J2KSize.h"

#include <algorithm>

#include "imaging/io/formats/FilterSupport.h"

namespace {

constexpr std::int64_t kSignatureBoxBytes = 12;
constexpr std::uint32_t kCodeStreamBox = 0x6A703263;  // "jp2c"
constexpr std::int32_t kSizeSegmentBytes = 42;
// Tile counts beyond this are no file's: the product of two stays within 64 bits.
constexpr std::uint64_t kLargestTilesAcross = std::uint64_t{1} << 31;

std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The offset of the code stream: where the stream starts, or inside its "jp2c" box.
bool FindCodeStream(TStream& Stream, std::int64_t& At) {
  std::uint8_t box[16];
  // A first length other than 12 means a bare code stream, so the offset stays where it was.
  if (!ReadExactly(Stream, box, 4) || Be32(box) != kSignatureBoxBytes) return true;
  const std::int64_t end = Stream.Size();
  for (std::int64_t at = At + kSignatureBoxBytes; at < end;) {
    Stream.SetPosition(static_cast<std::int32_t>(at));
    if (!ReadExactly(Stream, box, 8)) return false;
    std::int64_t length = Be32(box), header = 8;
    if (length == 1) {
      if (!ReadExactly(Stream, box + 8, 8)) return false;
      // Capped at the stream's end, so a huge 64-bit length cannot turn negative and simply ends
      // the walk.
      length = static_cast<std::int64_t>(std::min<std::uint64_t>(
          static_cast<std::uint64_t>(Be32(box + 8)) << 32 | Be32(box + 12), static_cast<std::uint64_t>(end)));
      header = 16;
    }
    // Tested before the length, since a last box may give 0 to say it runs to the end of the file.
    if (Be32(box + 4) == kCodeStreamBox) {
      At = at + header;
      return true;
    }
    if (length < header) return false;
    at += length;
  }
  return false;
}

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

}  // namespace

bool J2KReadSize(TStream& Stream, TJ2KSize& Size) {
  const std::int32_t start = Stream.Position();
  std::int64_t at = start;
  std::uint8_t s[kSizeSegmentBytes];
  bool read = FindCodeStream(Stream, at) && at + kSizeSegmentBytes <= Stream.Size();
  if (read) {
    Stream.SetPosition(static_cast<std::int32_t>(at));
    read = ReadExactly(Stream, s, kSizeSegmentBytes) && s[0] == 0xFF && s[1] == 0x4F && s[2] == 0xFF && s[3] == 0x51;
  }
  Stream.SetPosition(start);
  if (!read) return false;
  const std::uint64_t width = Be32(s + 8), height = Be32(s + 12);
  const std::uint64_t tileWidth = Be32(s + 24), tileHeight = Be32(s + 28);
  const std::uint64_t tileX = Be32(s + 32), tileY = Be32(s + 36);
  // A zero tile size would divide by zero, and a tile origin at or past the image's edge would
  // wrap the unsigned subtraction.
  if (tileWidth == 0 || tileHeight == 0 || width <= tileX || height <= tileY) return false;
  // A width of 1000 from origin 0 in tiles of 256 gives (1000 + 255) / 256 = 4 across.
  const std::uint64_t across = std::min(CeilDiv(width - tileX, tileWidth), kLargestTilesAcross);
  const std::uint64_t down = std::min(CeilDiv(height - tileY, tileHeight), kLargestTilesAcross);
  Size.Tiles = static_cast<std::int64_t>(across * down);
  Size.Components = s[40] << 8 | s[41];
  return true;
}
