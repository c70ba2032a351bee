/*
 * Items are plain bytes at Index * ItemSize in a single block. SetCount, Delete and InsertItem
 * each fill a new block and pass it to Replace, which swaps it in and records the change. Assign
 * swaps by itself, because it takes over the source's flags instead.
 */
#include "imaging/model/containers/RKList.h"

#include <algorithm>
#include <cstring>

namespace {
// Empty blocks are null pointers, which memcpy and memcmp must not see.
void CopyBytes(void* to, const void* from, std::size_t n) {
  if (n > 0) std::memcpy(to, from, n);
}
}  // namespace

std::size_t TRKList::Bytes(std::int32_t count) const {
  // Both factors are widened first, so the product is not computed in int32.
  return static_cast<std::size_t>(count) * static_cast<std::size_t>(itemSize_);
}

std::unique_ptr<std::uint8_t[]> TRKList::NewBlock(std::int32_t count) const {
  if (Bytes(count) == 0) return nullptr;
  return std::make_unique_for_overwrite<std::uint8_t[]>(Bytes(count));
}

void TRKList::Replace(std::unique_ptr<std::uint8_t[]> block, std::int32_t count) {
  items_ = std::move(block);
  count_ = count;
  Changed |= rklItems;
}

void TRKList::SetCount(std::int32_t NewCount) {
  // The block is not zeroed, so items added by growing have no defined content until they are set.
  auto block = NewBlock(NewCount);
  const std::int32_t kept = std::min(count_, NewCount);
  if (kept > 0) CopyBytes(block.get(), items_.get(), Bytes(kept));
  Replace(std::move(block), NewCount);
}

void TRKList::Delete(std::int32_t Index) {
  if (Index < 0 || Index >= count_) return;
  auto block = NewBlock(count_ - 1);
  CopyBytes(block.get(), items_.get(), Bytes(Index));
  // Items after Index move down by one: deleting item 1 of 4 copies one item before it and two
  // behind it.
  CopyBytes(block.get() + Bytes(Index), items_.get() + Bytes(Index + 1), Bytes(count_ - 1 - Index));
  Replace(std::move(block), count_ - 1);
}

// The new block is filled before the old one is freed, so Item may point into the list.
void TRKList::InsertItem(std::int32_t Index, const void* Item) {
  // An index past the end becomes an append.
  Index = std::min(Index, count_);
  auto block = NewBlock(count_ + 1);
  CopyBytes(block.get(), items_.get(), Bytes(Index));
  CopyBytes(block.get() + Bytes(Index), Item, Bytes(1));
  CopyBytes(block.get() + Bytes(Index + 1), items_.get() + Bytes(Index), Bytes(count_ - Index));
  Replace(std::move(block), count_ + 1);
}

std::int32_t TRKList::AddItem(const void* Item) {
  InsertItem(count_, Item);
  return count_ - 1;
}

std::int32_t TRKList::IndexOfItem(const void* Item) const {
  for (std::int32_t i = 0; i < count_; ++i) {
    // Items of size 0 have no bytes to differ in, so the first one matches.
    if (itemSize_ == 0 || std::memcmp(BaseGetItem(i), Item, Bytes(1)) == 0) return i;
  }
  return -1;
}

void* TRKList::BaseGetItem(std::int32_t Index) const { return items_.get() + Bytes(Index); }

void TRKList::BaseSetItem(std::int32_t Index, const void* Item) {
  if (Index >= count_) return;
  CopyBytes(BaseGetItem(Index), Item, Bytes(1));
  Changed |= rklItems;
}

void TRKList::Clear() {
  items_.reset();
  count_ = 0;
  Changed = 0;
}

void TRKList::Assign(const TRKList* Source) {
  if (!Source) return;
  itemSize_ = Source->itemSize_;
  // Copying before items_ is replaced also makes assigning a list to itself work.
  auto block = NewBlock(Source->count_);
  CopyBytes(block.get(), Source->items_.get(), Bytes(Source->count_));
  items_ = std::move(block);
  count_ = Source->count_;
  Changed = Source->Changed;
}
