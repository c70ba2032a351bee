/*
 * Serves small reads from a buffer that is refilled only once all its bytes are taken.
 */
#include "imaging/io/formats/StreamByteReader.h"

#include <algorithm>

std::int32_t TStreamByteReader::Read(std::uint8_t* out, std::int32_t count) {
  std::int32_t given = 0;
  while (given < count) {
    // A request may span several refills; it comes up short only when a refill brings nothing.
    if (at_ == filled_ && !Refill()) break;
    const std::int32_t n = std::min(count - given, filled_ - at_);
    std::copy_n(buffer_ + at_, n, out + given);
    at_ += n;
    given += n;
  }
  return given;
}

bool TStreamByteReader::Refill() {
  at_ = 0;
  filled_ = std::max(stream_.Read(buffer_, kBufferSize), 0);
  return filled_ > 0;
}

void TStreamByteReader::Release() {
  // With 10 of 4096 buffered bytes taken, the stream moves back by 4086.
  if (filled_ > at_) stream_.Seek(at_ - filled_, soFromCurrent);
  at_ = filled_ = 0;
}
