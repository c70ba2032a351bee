#pragma once
// Bytes of a stream read through a buffer, for filters that take their data a byte or a
// few at a time. The reader takes more of the stream than it hands out; Release (also on
// destruction) puts the stream back after the last byte handed out.

#include <cstdint>

#include "platform/rtl/objects/Streams.h"

class TStreamByteReader {
 public:
  explicit TStreamByteReader(TStream& stream) : stream_(stream) {}
  ~TStreamByteReader() { Release(); }
  TStreamByteReader(const TStreamByteReader&) = delete;
  TStreamByteReader& operator=(const TStreamByteReader&) = delete;

  // The next byte, or -1 at the end of the stream.
  int Get() {
    if (at_ == filled_ && !Refill()) return -1;
    return buffer_[at_++];
  }
  // Up to Count bytes; answers how many it gave.
  std::int32_t Read(std::uint8_t* out, std::int32_t count);
  // Moves the stream to the first byte not yet taken.
  void Release();

 private:
  bool Refill();

  static constexpr std::int32_t kBufferSize = 4096;
  TStream& stream_;
  std::uint8_t buffer_[kBufferSize];
  std::int32_t at_ = 0;
  std::int32_t filled_ = 0;
};
