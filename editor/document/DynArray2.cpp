#include "editor/document/DynArray2.h"

#include <cstring>

#include "platform/rtl/SysUtils.h"

TDynArray2::TDynArray2(std::int16_t itemSize, std::int16_t stride, std::int16_t itemsPerBlock)
    : itemSize_(itemSize), stride_(stride), itemsPerBlock_(itemsPerBlock) {}

void* TDynArray2::GetPointer(std::int32_t i) const {
  if (i < 0 || i >= count_) throw ERangeError("List index out of bounds");
  return RecordAt(i);
}

void TDynArray2::SetCapacity(std::int32_t n) {
  const std::int32_t wanted = (n - 1) / itemsPerBlock_ + 1;
  const auto keep = static_cast<std::size_t>(wanted < 1 ? 1 : wanted);
  if (blocks_.size() > keep) blocks_.resize(keep);
  while (blocks_.size() < keep) blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize));
  capacity_ = static_cast<std::int32_t>(blocks_.size()) * itemsPerBlock_;
}

void TDynArray2::SetCount(std::int32_t n) {
  if (n < 0) n = 0;
  if (n == count_) return;
  if (capacity_ < n) SetCapacity(n);
  count_ = n;
}

std::int32_t TDynArray2::Add(const void* record) {
  SetCount(count_ + 1);
  std::memcpy(RecordAt(count_ - 1), record, static_cast<std::size_t>(itemSize_));
  return count_ - 1;
}

void TDynArray2::MoveRecords(std::int32_t to, std::int32_t from, std::int32_t n) {
  const auto size = static_cast<std::size_t>(itemSize_);
  if (to < from) {
    for (std::int32_t i = 0; i < n; ++i) std::memmove(RecordAt(to + i), RecordAt(from + i), size);
  } else if (to > from) {
    for (std::int32_t i = n - 1; i >= 0; --i) std::memmove(RecordAt(to + i), RecordAt(from + i), size);
  }
}
