/*
 * Wraps another stream so that writes are deflated into it or reads are inflated out of it,
 * through a 64 KiB buffer on the wrapped stream's side. The zlib state lives as long as the
 * object, so data may pass in pieces of differing size. streamPos_ remembers where the wrapped
 * stream was left; coding calls move it back there first, so others may use that stream between
 * calls. It is held by reference and must outlive the object.
 */
#include "imaging/io/codecs/deflate/ZLibStreams.h"

#include <algorithm>
#include <limits>

#include "imaging/io/codecs/deflate/ZLibErrors.h"

TCustomZStream::TCustomZStream(TStream& Stream) : stream_(Stream), streamPos_(Stream.Position()) {}

void TCustomZStream::DoProgress() {
  if (OnProgress) OnProgress(this);
}

TZCompressionStream::TZCompressionStream(TStream& Dest, TZCompressionLevel Level) : TCustomZStream(Dest) {
  z_.next_out = buffer_.data();
  z_.avail_out = kBufferSize;
  // If this raises, the destructor does not run, so no deflateEnd follows a failed init.
  CCheck(deflateInit(&z_, ZLevel(Level)));
}

TZCompressionStream::~TZCompressionStream() {
  // The last Write's buffer may be gone by now; finishing takes no further input.
  z_.next_in = nullptr;
  z_.avail_in = 0;
  try {
    if (stream_.Position() != streamPos_) stream_.SetPosition(streamPos_);
    // A result short of Z_STREAM_END means the output buffer filled up, so it is written whole;
    // the part-filled last one follows the loop.
    while (CCheck(deflate(&z_, Z_FINISH)) != Z_STREAM_END) {
      stream_.WriteBuffer(buffer_.data(), kBufferSize);
      z_.next_out = buffer_.data();
      z_.avail_out = kBufferSize;
    }
    if (z_.avail_out < static_cast<uInt>(kBufferSize))
      stream_.WriteBuffer(buffer_.data(), kBufferSize - static_cast<std::int32_t>(z_.avail_out));
  } catch (...) {
    // A destructor cannot raise; the destination keeps what was written.
  }
  deflateEnd(&z_);
}

std::int32_t TZCompressionStream::Read(void*, std::int32_t) { throw EZCompressionError(kInvalidZStreamOperation); }

std::int32_t TZCompressionStream::Write(const void* Buffer, std::int32_t Count) {
  z_.next_in = static_cast<Bytef*>(const_cast<void*>(Buffer));
  z_.avail_in = static_cast<uInt>(std::max(Count, 0));
  if (stream_.Position() != streamPos_) stream_.SetPosition(streamPos_);
  while (z_.avail_in > 0) {
    CCheck(deflate(&z_, Z_NO_FLUSH));
    // Output leaves only in full buffers; the rest waits in buffer_ and inside zlib until the
    // destructor, so the destination is incomplete before then.
    if (z_.avail_out == 0) {
      stream_.WriteBuffer(buffer_.data(), kBufferSize);
      z_.next_out = buffer_.data();
      z_.avail_out = kBufferSize;
      streamPos_ = stream_.Position();
      DoProgress();
    }
  }
  return Count;
}

std::int64_t TZCompressionStream::Seek(std::int64_t Offset, WORD Origin) {
  if (Offset == 0 && Origin == soFromCurrent) return static_cast<std::int64_t>(z_.total_in);
  throw EZCompressionError(kInvalidZStreamOperation);
}

float TZCompressionStream::CompressionRate() const {
  if (z_.total_in == 0) return 0;
  // 200 bytes out for 1000 in gives 80; output larger than the input gives a negative rate.
  return static_cast<float>((1.0 - static_cast<double>(z_.total_out) / static_cast<double>(z_.total_in)) * 100.0);
}

TZDecompressionStream::TZDecompressionStream(TStream& Source)
    : TCustomZStream(Source), sourceStart_(streamPos_) {
  z_.next_in = buffer_.data();
  z_.avail_in = 0;
  DCheck(inflateInit(&z_));
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&z_); }

std::int32_t TZDecompressionStream::Read(void* Buffer, std::int32_t Count) {
  z_.next_out = static_cast<Bytef*>(Buffer);
  z_.avail_out = static_cast<uInt>(std::max(Count, 0));
  if (stream_.Position() != streamPos_) stream_.SetPosition(streamPos_);
  int code = Z_OK;
  while (z_.avail_out > 0 && code != Z_STREAM_END) {
    if (z_.avail_in == 0) {
      const std::int32_t got = stream_.Read(buffer_.data(), kBufferSize);
      if (got <= 0) return Count - static_cast<std::int32_t>(z_.avail_out);
      z_.next_in = buffer_.data();
      z_.avail_in = static_cast<uInt>(got);
      streamPos_ = stream_.Position();
      DoProgress();
    }
    code = DCheck(inflate(&z_, Z_NO_FLUSH));
  }
  if (code == Z_STREAM_END && z_.avail_in > 0) {
    // Hand the bytes after the compressed data back to the source.
    stream_.Seek(-static_cast<std::int32_t>(z_.avail_in), soFromCurrent);
    // The bytes handed back must not be used twice. A later Read fetches them again, gets
    // Z_STREAM_END at once, hands them back and returns 0.
    z_.avail_in = 0;
    streamPos_ = stream_.Position();
  }
  return Count - static_cast<std::int32_t>(z_.avail_out);
}

std::int32_t TZDecompressionStream::Write(const void*, std::int32_t) {
  throw EZDecompressionError(kInvalidZStreamOperation);
}

void TZDecompressionStream::SkipBytes(std::int64_t Count) {
  std::array<std::uint8_t, 8192> scratch{};
  while (Count > 0) {
    const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(Count, scratch.size()));
    const std::int32_t got = Read(scratch.data(), want);
    // Data that end early stop the skip, and Seek then returns the lower count reached.
    if (got <= 0) return;
    Count -= got;
  }
}

std::int64_t TZDecompressionStream::Seek(std::int64_t Offset, WORD Origin) {
  const auto delivered = static_cast<std::int64_t>(z_.total_out);
  if (Offset == 0 && Origin == soFromBeginning) {
    DCheck(inflateReset(&z_));
    // Buffered input comes from a later place in the source, so it is dropped.
    z_.next_in = buffer_.data();
    z_.avail_in = 0;
    // Back to where the compressed data began, which need not be the source's start.
    streamPos_ = sourceStart_;
    stream_.SetPosition(sourceStart_);
  } else if (Origin == soFromCurrent && Offset >= 0) {
    SkipBytes(Offset);
  } else if (Origin == soFromBeginning && Offset > delivered) {
    // With 300 bytes delivered, offset 1000 skips 700.
    SkipBytes(Offset - delivered);
  } else if (Origin == soFromEnd && Offset == 0) {
    // This count is out of reach: the skip ends when Read returns nothing.
    SkipBytes(std::numeric_limits<std::int64_t>::max());
  } else {
    throw EZDecompressionError(kInvalidZStreamOperation);
  }
  return static_cast<std::int64_t>(z_.total_out);
}
