/*
 * Parses, formats and recognises the little-endian directory of icon and cursor files.
 * ReadIconDirectory moves the stream past the entries; TryIconDirectory, which serves both
 * recognition tests, runs it, puts the position back and then judges the fields.
 */
#include "imaging/io/formats/ico/IcoDirectory.h"

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/ico/IcoFilter.h"

namespace {

// No file of this size or less holds a directory and an image.
constexpr std::int32_t kSmallestIconFile = 22;

TIconEntry ParseEntry(const std::uint8_t* p) {
  return TIconEntry{p[0], p[1], p[2], p[3], LeWord(p + 4), LeWord(p + 6), LeDword(p + 8), LeDword(p + 12)};
}

}  // namespace

std::optional<TIconDirectory> ReadIconDirectory(TStream& Stream) {
  std::uint8_t header[kIconHeaderSize];
  if (Stream.Read(header, kIconHeaderSize) != kIconHeaderSize) return std::nullopt;
  TIconDirectory dir{LeWord(header), LeWord(header + 2), LeWord(header + 4), {}};
  const std::int64_t bytes = std::int64_t{dir.Count} * kIconEntrySize;
  // The count comes from the file, so the bytes it asks for, up to 65535 * 16, are compared with
  // those left before a buffer of that size is made.
  if (bytes > std::int64_t{Stream.Size()} - Stream.Position()) return std::nullopt;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(bytes));
  if (Stream.Read(raw.data(), static_cast<std::int32_t>(bytes)) != bytes) return std::nullopt;
  for (std::uint16_t i = 0; i < dir.Count; ++i) dir.Entries.push_back(ParseEntry(raw.data() + i * kIconEntrySize));
  return dir;
}

void FormatIconEntry(const TIconEntry& e, std::uint8_t* out) {
  out[0] = e.Width, out[1] = e.Height, out[2] = e.ColorCount, out[3] = e.Reserved;
  PutLeWord(out + 4, e.Planes);
  PutLeWord(out + 6, e.BitCount);
  PutLeDword(out + 8, e.BytesInRes);
  PutLeDword(out + 12, e.ImageOffset);
}

bool TryIconDirectory(TStream& Stream, std::uint16_t Type) {
  const std::int32_t start = Stream.Position();
  if (std::int64_t{Stream.Size()} - start <= kSmallestIconFile) return false;
  const std::optional<TIconDirectory> dir = ReadIconDirectory(Stream);
  Stream.SetPosition(start);
  if (!dir || dir->Reserved != 0 || dir->Type != Type || dir->Count == 0) return false;
  for (std::size_t i = 0; i < dir->Entries.size(); ++i) {
    const TIconEntry& e = dir->Entries[i];
    // An image may not start before the end of its own entry: for i = 1 that is 6 + 2 * 16 = 38.
    const auto entryEnd = static_cast<std::uint32_t>(kIconHeaderSize + (i + 1) * kIconEntrySize);
    if (e.Reserved != 0 || e.BytesInRes == 0 || e.ImageOffset < entryEnd) return false;
  }
  return true;
}

bool ICOTryStream(TStream& Stream) { return TryIconDirectory(Stream, kIconType); }
bool CURTryStream(TStream& Stream) { return TryIconDirectory(Stream, kCursorType); }

std::int32_t _EnumICOImStream(TStream& Stream) {
  const std::int64_t start = Stream.Position();
  // Zeroed because the result of Read is not looked at: an empty stream then counts 0 images.
  std::uint8_t header[kIconHeaderSize]{};
  Stream.Read(header, kIconHeaderSize);
  Stream.SetPosition(start);
  return LeWord(header + 4);
}
