#pragma once
// The directory at the start of icon and cursor files: a 6-byte header and 16 bytes per image.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/rtl/objects/Streams.h"

constexpr std::int32_t kIconHeaderSize = 6;
constexpr std::int32_t kIconEntrySize = 16;
constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kCursorType = 2;

struct TIconEntry {
  std::uint8_t Width = 0;  // 0 stands for 256 or "see the image's header"
  std::uint8_t Height = 0;
  std::uint8_t ColorCount = 0;
  std::uint8_t Reserved = 0;
  std::uint16_t Planes = 0;    // a cursor's hot spot x
  std::uint16_t BitCount = 0;  // a cursor's hot spot y
  std::uint32_t BytesInRes = 0;
  std::uint32_t ImageOffset = 0;  // from the directory's first byte
};

struct TIconDirectory {
  std::uint16_t Reserved = 0;
  std::uint16_t Type = 0;
  std::uint16_t Count = 0;
  std::vector<TIconEntry> Entries;
};

// Reads the header and every entry at the stream's position; nullopt when the stream ends
// first. The position is left after the entries.
std::optional<TIconDirectory> ReadIconDirectory(TStream& Stream);

// The bytes of one entry as stored.
void FormatIconEntry(const TIconEntry& Entry, std::uint8_t* Out);

// The recognition test of both file kinds.
bool TryIconDirectory(TStream& Stream, std::uint16_t Type);
