/*
 * Reads, writes and seeks only move position_, and Advance raises size_ to match. Writing 10
 * bytes, seeking to 2 and writing 4 leaves a size of 10.
 */
#include "imaging/model/containers/NulStream.h"

#include <algorithm>

void TNulStream::Advance(std::int64_t NewPosition) {
  position_ = NewPosition;
  size_ = std::max(size_, position_);
}

std::int32_t TNulStream::Read(void* /*Buffer*/, std::int32_t Count) {
  Advance(StreamPositionAdd(position_, Count));
  return Count;
}

std::int32_t TNulStream::Write(const void* /*Buffer*/, std::int32_t Count) {
  Advance(StreamPositionAdd(position_, Count));
  return Count;
}

std::int64_t TNulStream::Seek(std::int64_t Offset, WORD Origin) {
  switch (Origin) {
    case soFromBeginning:
      Advance(Offset);
      break;
    case soFromCurrent:
      Advance(StreamPositionAdd(position_, Offset));
      break;
    case soFromEnd:
      // This origin bypasses Advance, so the seek itself leaves size_ as it is.
      position_ = StreamPositionAdd(size_, Offset);
      break;
    default:
      break;
  }
  return position_;
}
