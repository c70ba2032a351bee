#pragma once
// Little-endian numbers and length-prefixed byte blocks of the library's own stream forms.
// Readers raise EReadError when the stream ends early or a length points past its end,
// and never allocate more than the stream still holds.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/objects/Streams.h"

namespace streamform {

std::uint8_t ReadByte(TStream& Stream);
std::int32_t ReadInt32(TStream& Stream);
// An 8-byte binary floating-point number.
double ReadDouble(TStream& Stream);
// Count bytes, after checking that the stream holds that many more.
std::vector<std::uint8_t> ReadBytes(TStream& Stream, std::int32_t Count);
std::string ReadChars(TStream& Stream, std::int32_t Count);
// Fails unless Count items of at least MinItemBytes each can still follow.
void CheckCount(TStream& Stream, std::int32_t Count, std::int32_t MinItemBytes);

void WriteByte(TStream& Stream, std::uint8_t Value);
void WriteInt32(TStream& Stream, std::int32_t Value);
void WriteDouble(TStream& Stream, double Value);

// Restores the stream's position unless Commit was called: a failed load leaves the
// stream where it found it.
class PositionGuard {
 public:
  explicit PositionGuard(TStream& Stream) : stream_(Stream), start_(Stream.Position()) {}
  ~PositionGuard() {
    if (!committed_) stream_.SetPosition(start_);
  }
  PositionGuard(const PositionGuard&) = delete;
  PositionGuard& operator=(const PositionGuard&) = delete;
  void Commit() { committed_ = true; }

 private:
  TStream& stream_;
  std::int32_t start_;
  bool committed_ = false;
};

}  // namespace streamform
