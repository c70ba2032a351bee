#pragma once
// Streams that deflate what is written to them into another stream, or inflate what is
// read from them out of another stream (zlib format), with a progress event per buffer of
// the underlying stream. They seek only as far as a one-way codec can.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <functional>

#include "imaging/io/codecs/deflate/ZLibBuffers.h"
#include "platform/rtl/objects/Streams.h"

class TCustomZStream : public TStream {
 public:
  using TZProgressEvent = std::function<void(TObject* Sender)>;
  TCustomZStream(const TCustomZStream&) = delete;
  TCustomZStream& operator=(const TCustomZStream&) = delete;

  TZProgressEvent OnProgress;

 protected:
  static constexpr std::int32_t kBufferSize = 65536;

  explicit TCustomZStream(TStream& Stream);
  void DoProgress();

  TStream& stream_;
  // Where this stream last left the underlying one; it moves it back there before use.
  std::int64_t streamPos_;
  z_stream z_{};
  std::array<std::uint8_t, kBufferSize> buffer_{};
};

class TZCompressionStream : public TCustomZStream {
 public:
  TZCompressionStream(TStream& Dest, TZCompressionLevel Level = zcDefault);
  // Finishes the compressed data in the destination.
  ~TZCompressionStream() override;

  // Raises EZCompressionError.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  // Only the current position (offset 0 from the current position): the bytes taken so
  // far. Anything else raises EZCompressionError.
  std::int64_t Seek(std::int64_t Offset, WORD Origin) override;
  // Percent saved of what has been written out so far; 0 before any input.
  float CompressionRate() const;
};

class TZDecompressionStream : public TCustomZStream {
 public:
  // The compressed data begin at the source's current position.
  explicit TZDecompressionStream(TStream& Source);
  ~TZDecompressionStream() override;

  // Returns fewer bytes than asked at the end of the compressed data or of the source.
  // At the end of the compressed data the source is left right after it.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  // Raises EZDecompressionError.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  // Forward only, by reading: from the current position or to an offset beyond it from the
  // beginning, or to the end. Offset 0 from the beginning starts over at the compressed
  // data's first byte. Anything else raises EZDecompressionError. Returns the bytes
  // delivered so far.
  std::int64_t Seek(std::int64_t Offset, WORD Origin) override;

 private:
  void SkipBytes(std::int64_t Count);

  // Where the compressed data begin in the source.
  std::int64_t sourceStart_;
};
