/*
 * Writes and reads the small header that tells how long an embedded image is. A writer calls
 * BeginStreamHeader, writes the image and then calls FinishStreamHeader with the returned
 * position; the length is known only then, so the stream must allow moving back.
 */
#include "imaging/io/detection/StreamHeader.h"

#include <algorithm>
#include <cstring>

#include "imaging/io/formats/FilterSupport.h"

namespace {
constexpr std::int32_t kPayloadField = 8;
}  // namespace

bool StreamTagIs(const std::uint8_t* Bytes, const char* Tag) {
  const std::size_t length = std::strlen(Tag);
  // The zero byte makes the match exact: "PCX2" does not pass as "PCX".
  return std::memcmp(Bytes, Tag, length) == 0 && Bytes[length] == 0;
}

std::int32_t TStreamHeader::PayloadLength() const {
  // A stored length above 2^31 - 1 turns negative here, which StreamPayloadEnd answers with -1.
  return static_cast<std::int32_t>(LeDword(Bytes + kPayloadField));
}

TStreamHeader ReadStreamHeader(TStream& Stream) {
  TStreamHeader header;
  header.Read = Stream.Read(header.Bytes, kStreamHeaderSize);
  return header;
}

std::int32_t StreamPayloadEnd(TStream& Stream, std::int32_t DataStart, std::int32_t PayloadLength) {
  if (PayloadLength < 0) return -1;
  // The sum is made in 64 bits so that it cannot overflow. Start 12 and length 100 in a stream of
  // 50 bytes give 50.
  const std::int64_t end = std::int64_t{DataStart} + PayloadLength;
  return static_cast<std::int32_t>(std::min<std::int64_t>(end, std::max<std::int64_t>(Stream.Size(), DataStart)));
}

std::int32_t BeginStreamHeader(TStream& Stream) {
  const std::int32_t at = Stream.Position();
  const std::uint8_t placeholder[kStreamHeaderSize] = {};
  Stream.WriteBuffer(placeholder, kStreamHeaderSize);
  return at;
}

void FinishStreamHeader(TStream& Stream, std::int32_t HeaderAt, const char* Tag) {
  const std::int32_t end = Stream.Position();
  std::uint8_t header[kStreamHeaderSize] = {};
  std::memcpy(header, Tag, std::strlen(Tag));
  // With the header at 100 and the end at 612, the length is 612 - 100 - 12 = 500.
  PutLeDword(header + kPayloadField, static_cast<std::uint32_t>(end - HeaderAt - kStreamHeaderSize));
  Stream.SetPosition(HeaderAt);
  Stream.WriteBuffer(header, kStreamHeaderSize);
  Stream.SetPosition(end);
}
