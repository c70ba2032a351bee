/*
 * Numbers are put together and taken apart byte by byte, so the stream form does not depend on the
 * machine's byte order. Doubles travel as two int32 halves, low half first. ReadBytes and
 * ReadChars pass their length through CheckCount before they allocate.
 */
#include "imaging/model/containers/StreamForms.h"

#include <bit>

namespace streamform {

namespace {
[[noreturn]] void ThrowTruncated() { throw EReadError("Stream read error"); }

std::int64_t BytesLeft(TStream& Stream) {
  return static_cast<std::int64_t>(Stream.Size()) - Stream.Position();
}
}  // namespace

std::uint8_t ReadByte(TStream& Stream) {
  std::uint8_t b = 0;
  Stream.ReadBuffer(&b, 1);
  return b;
}

std::int32_t ReadInt32(TStream& Stream) {
  std::uint8_t b[4];
  Stream.ReadBuffer(b, 4);
  // Each byte becomes unsigned before its shift, so the top byte cannot overflow a signed int. The
  // bytes 02 01 00 00 give 2 + 256 = 258.
  return static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                                   std::uint32_t{b[3]} << 24);
}

double ReadDouble(TStream& Stream) {
  const auto low = static_cast<std::uint32_t>(ReadInt32(Stream));
  // Separate statements fix the reading order, which two calls inside one expression would not.
  // For 1.0, low is 0 and high is 0x3FF00000.
  const auto high = static_cast<std::uint32_t>(ReadInt32(Stream));
  return std::bit_cast<double>(std::uint64_t{high} << 32 | low);
}

void CheckCount(TStream& Stream, std::int32_t Count, std::int32_t MinItemBytes) {
  // The 64-bit product matters: 1000000000 items of 12 bytes would not fit in int32. Negative
  // counts are refused before callers cast them to size_t.
  if (Count < 0 || static_cast<std::int64_t>(Count) * MinItemBytes > BytesLeft(Stream)) ThrowTruncated();
}

std::vector<std::uint8_t> ReadBytes(TStream& Stream, std::int32_t Count) {
  CheckCount(Stream, Count, 1);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Count));
  Stream.ReadBuffer(bytes.data(), Count);
  return bytes;
}

std::string ReadChars(TStream& Stream, std::int32_t Count) {
  CheckCount(Stream, Count, 1);
  std::string chars(static_cast<std::size_t>(Count), '\0');
  Stream.ReadBuffer(chars.data(), Count);
  return chars;
}

void WriteByte(TStream& Stream, std::uint8_t Value) { Stream.WriteBuffer(&Value, 1); }

void WriteInt32(TStream& Stream, std::int32_t Value) {
  const auto v = static_cast<std::uint32_t>(Value);
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  Stream.WriteBuffer(b, 4);
}

void WriteDouble(TStream& Stream, double Value) {
  const auto bits = std::bit_cast<std::uint64_t>(Value);
  WriteInt32(Stream, static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
  WriteInt32(Stream, static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)));
}

}  // namespace streamform
