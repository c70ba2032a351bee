#pragma once
// The 12-byte header the I/O component may write in front of JPEG, PCX and TIFF data it puts
// in a stream, so that a reader finds where the image ends: a four-character tag, a reserved
// 32-bit zero and the 32-bit length of the encoded image that follows (little-endian). Older
// PCX streams carry a 4-byte header instead ("PCX" and a zero byte), the data running to the
// stream's end.

#include <cstdint>

#include "platform/rtl/objects/Streams.h"

constexpr std::int32_t kStreamHeaderSize = 12;
constexpr std::int32_t kOldPcxHeaderSize = 4;
inline constexpr char kJpegStreamTag[] = "JFIF";
inline constexpr char kPcxStreamTag[] = "PCX2";
inline constexpr char kTiffStreamTag[] = "TIFF";
inline constexpr char kOldPcxStreamTag[] = "PCX";

// A tag is read as text that ends at the first zero byte: the tag's characters must be
// followed by a zero byte (the reserved field gives one). Bytes holds at least the tag's
// length + 1.
bool StreamTagIs(const std::uint8_t* Bytes, const char* Tag);

struct TStreamHeader {
  std::uint8_t Bytes[kStreamHeaderSize] = {};
  // How many of Bytes the stream held.
  std::int32_t Read = 0;

  bool Complete() const { return Read == kStreamHeaderSize; }
  bool TagIs(const char* Tag) const { return Complete() && StreamTagIs(Bytes, Tag); }
  std::int32_t PayloadLength() const;
};

// Reads up to 12 bytes at the stream's position.
TStreamHeader ReadStreamHeader(TStream& Stream);

// Where the payload that starts at DataStart ends: DataStart + its length, cut to the
// stream's end; -1 for a negative length, which no writer gives.
std::int32_t StreamPayloadEnd(TStream& Stream, std::int32_t DataStart, std::int32_t PayloadLength);

// Writing: Begin reserves the header at the position and returns where it is; Finish, after
// the image was written, fills it in with the tag and the bytes written since, and moves
// back to the end of the image.
std::int32_t BeginStreamHeader(TStream& Stream);
void FinishStreamHeader(TStream& Stream, std::int32_t HeaderAt, const char* Tag);
