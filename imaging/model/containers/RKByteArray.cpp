/*
 * The bytes in use fill the start of a larger block, and SetSize decides when that block is
 * replaced. AddByte and AppendFromStream resize first and then fill the new tail, so a pointer
 * from Data may be stale after either.
 */
#include "imaging/model/containers/RKByteArray.h"

#include <algorithm>
#include <cstring>
#include <limits>

TRKByteArray::TRKByteArray() { Clear(); }

void TRKByteArray::Reallocate(std::int32_t NewCapacity) {
  auto data = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(NewCapacity));
  std::memcpy(data.get(), data_.get(), static_cast<std::size_t>(std::min(size_, NewCapacity)));
  data_ = std::move(data);
  capacity_ = NewCapacity;
}

void TRKByteArray::SetSize(std::int32_t NewSize) {
  // The upper bound keeps NewSize + BlockSize within int32; a negative size becomes 0.
  NewSize = std::clamp(NewSize, 0, std::numeric_limits<std::int32_t>::max() - BlockSize);
  // From a capacity of 8192, size 8193 reallocates to 16385; sizes 8193 to 16385 then keep that
  // block.
  if (NewSize > capacity_ || NewSize < capacity_ - BlockSize) Reallocate(NewSize + BlockSize);
  size_ = NewSize;
}

void TRKByteArray::AddByte(std::uint8_t Value) {
  SetSize(size_ + 1);
  data_[static_cast<std::size_t>(size_ - 1)] = Value;
}

void TRKByteArray::Clear() {
  data_ = std::make_unique<std::uint8_t[]>(BlockSize);
  size_ = 0;
  capacity_ = BlockSize;
}

std::int32_t TRKByteArray::AppendFromStream(TStream& Stream, std::int32_t Count) {
  // A count from outside data must not allocate more than the stream can deliver.
  const std::int64_t left = static_cast<std::int64_t>(Stream.Size()) - Stream.Position();
  Count = static_cast<std::int32_t>(std::clamp<std::int64_t>(Count, 0, std::max<std::int64_t>(left, 0)));
  const std::int32_t start = size_;
  SetSize(start + Count);
  const std::int32_t got = Count > 0 ? Stream.Read(data_.get() + start, Count) : 0;
  // After a short read the unfilled tail is cut off again.
  if (got < Count) SetSize(start + got);
  return got;
}
