/*
 * Builds whole-buffer transfers, copying and size queries on the primitives Read, Write and Seek,
 * and implements those three over a byte vector. ReadBuffer and WriteBuffer turn a short transfer
 * into an exception, and CopyFrom, LoadFromStream and SaveToStream rely on that. In the memory
 * stream, Seek leaves position_ wherever it is put, even before the start or past the end, where
 * Read returns 0.
 */
#include "platform/rtl/objects/Streams.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr std::int32_t kCopyChunk = 61440;
}  // namespace

std::int64_t StreamPositionAdd(std::int64_t position, std::int64_t offset) {
  std::int64_t target = 0;
  // Overflow needs both operands to have the same sign, so the sign of offset tells which end of
  // the range was passed.
  if (__builtin_add_overflow(position, offset, &target))
    return offset < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  return target;
}

// Seeks to the end and back, so the position is the same afterwards.
std::int64_t TStream::Size() {
  const std::int64_t position = Seek(0, soFromCurrent);
  const std::int64_t size = Seek(0, soFromEnd);
  Seek(position, soFromBeginning);
  return size;
}

void TStream::ReadBuffer(void* Buffer, std::int32_t Count) {
  // One Read call must deliver everything; a short count is not followed by another try.
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::int32_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

std::int32_t TStream::CopyFrom(TStream& Source, std::int32_t Count) {
  if (Count == 0) {
    // A Count of 0 rewinds Source, so the copy starts at its first byte and not at the current
    // position.
    Source.SetPosition(0);
    const std::int64_t size = Source.Size();
    if (size > std::numeric_limits<std::int32_t>::max()) throw EReadError("Stream too large to copy");
    Count = static_cast<std::int32_t>(size);
  }
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(Count, kCopyChunk)));
  for (std::int32_t left = Count; left > 0;) {
    const std::int32_t n = std::min(left, kCopyChunk);
    Source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    left -= n;
  }
  return Count;
}

TMemoryStream::TMemoryStream(std::vector<std::uint8_t> Bytes) {
  if (Bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EWriteError("Stream too large");
  data_ = std::move(Bytes);
}

std::int32_t TMemoryStream::Read(void* Buffer, std::int32_t Count) {
  const auto size = static_cast<std::int64_t>(data_.size());
  if (Count <= 0 || position_ < 0 || position_ >= size) return 0;
  const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(Count, size - position_));
  std::memcpy(Buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int32_t TMemoryStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0 || position_ < 0) return 0;
  const std::int64_t end = position_ + Count;
  if (end > std::numeric_limits<std::int32_t>::max()) return 0;
  // After a seek past the end, resizing fills the gap with zeros: 4 bytes written at position 10
  // of a 6-byte stream leave bytes 6 to 9 zero and a size of 14.
  if (end > static_cast<std::int64_t>(data_.size())) data_.resize(static_cast<std::size_t>(end));
  std::memcpy(data_.data() + position_, Buffer, static_cast<std::size_t>(Count));
  position_ = end;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, WORD Origin) {
  switch (Origin) {
    case soFromBeginning:
      position_ = Offset;
      break;
    case soFromCurrent:
      position_ = StreamPositionAdd(position_, Offset);
      break;
    case soFromEnd:
      position_ = StreamPositionAdd(static_cast<std::int64_t>(data_.size()), Offset);
      break;
    // An unknown origin moves nothing, and the current position is returned.
    default:
      break;
  }
  return position_;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  if (NewSize > std::numeric_limits<std::int32_t>::max()) throw EWriteError("Stream too large");
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(NewSize, 0)));
  position_ = std::min(position_, static_cast<std::int64_t>(data_.size()));
}

void TMemoryStream::Clear() {
  data_.clear();
  // Clearing alone would keep the capacity; this asks for the memory to be given back.
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  const std::int64_t size = Stream.Size();
  if (size > std::numeric_limits<std::int32_t>::max()) throw EReadError("Stream too large to load into memory");
  const auto count = static_cast<std::int32_t>(std::max<std::int64_t>(size, 0));
  // The bytes go into a separate vector first, so a failed read leaves data_ and position_ as they
  // were.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(count));
  Stream.ReadBuffer(data.data(), count);
  data_ = std::move(data);
  position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& Stream) {
  Stream.WriteBuffer(data_.data(), static_cast<std::int32_t>(data_.size()));
}
