/*
 * Spreads records over separately allocated blocks, so growing adds blocks and leaves the existing
 * ones in place. Add goes through SetCount, which calls SetCapacity when the new count exceeds the
 * capacity; MoveRecords shifts ranges by splitting them at block borders.
 */
#include "editor/document/DynArray2.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/core/SysUtils.h"

TDynArray2::TDynArray2(std::int16_t itemSize, std::int16_t stride, std::int16_t itemsPerBlock)
    : itemSize_(itemSize), stride_(stride), itemsPerBlock_(itemsPerBlock) {}

void* TDynArray2::GetPointer(std::int32_t i) const {
  if (i < 0 || i >= count_) throw ERangeError("List index out of bounds");
  return RecordAt(i);
}

void TDynArray2::SetCapacity(std::int32_t n) {
  // With 10 items per block, n = 10 keeps one block and n = 11 two; for n = 0, -1 / 10 truncates
  // to 0, which gives one.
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
  if (to == from || n <= 0) return;
  const std::int32_t perBlock = itemsPerBlock_;
  // Runs that stay inside one block on both sides, taken in the order that never
  // overwrites a record before it has moved.
  auto move = [this](std::int32_t dst, std::int32_t src, std::int32_t run) {
    std::memmove(RecordAt(dst), RecordAt(src), static_cast<std::size_t>(run) * static_cast<std::size_t>(stride_));
  };
  if (to < from) {
    for (std::int32_t i = 0; i < n;) {
      // With 10 per block, from = 8, to = 3 and n = 5, the runs are 2, cut by the end of the
      // source block, then 3.
      const std::int32_t run = std::min({n - i, perBlock - (from + i) % perBlock, perBlock - (to + i) % perBlock});
      move(to + i, from + i, run);
      i += run;
    }
  } else {
    for (std::int32_t i = n; i > 0;) {
      // Here a run ends at record i - 1, so the remainders count the records back to the start of
      // each block.
      const std::int32_t run = std::min({i, (from + i - 1) % perBlock + 1, (to + i - 1) % perBlock + 1});
      move(to + i - run, from + i - run, run);
      i -= run;
    }
  }
}
