#pragma once
// A growable array of fixed-size records kept in blocks of 32768 bytes. Records never move
// when the array grows, so pointers to them stay valid until the owner rearranges records
// itself. The array does not know what the records hold: descendants free what records
// point to before they shrink it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/objects/Classes.h"

class TDynArray2 : public TObject {
 public:
  static constexpr std::int32_t kBlockSize = 32768;

  // Stride is the distance between two records inside a block (at least ItemSize).
  TDynArray2(std::int16_t itemSize, std::int16_t stride, std::int16_t itemsPerBlock);

  // Raises ERangeError "List index out of bounds" outside 0..Count - 1.
  void* GetPointer(std::int32_t i) const;
  // Keeps (n - 1) div ItemsPerBlock + 1 blocks, so n = 0 still keeps one; kept blocks are
  // untouched.
  void SetCapacity(std::int32_t n);
  // Never shrinks the capacity; new records are not cleared.
  void SetCount(std::int32_t n);
  // Copies ItemSize bytes into a new last record; returns its index.
  std::int32_t Add(const void* record);

  std::int32_t Count() const { return count_; }
  std::int32_t Capacity() const { return capacity_; }
  std::int16_t ItemSize() const { return itemSize_; }
  std::int16_t Stride() const { return stride_; }
  std::int16_t ItemsPerBlock() const { return itemsPerBlock_; }
  std::int32_t BlockCount() const { return static_cast<std::int32_t>(blocks_.size()); }

 protected:
  // Record i without the range check, for walks that step block by block.
  std::uint8_t* RecordAt(std::int32_t i) const {
    return blocks_[i / itemsPerBlock_].get() + (i % itemsPerBlock_) * stride_;
  }
  std::uint8_t* Block(std::int32_t b) const { return blocks_[b].get(); }
  // Copies n records from index from to index to (both ranges inside the capacity); the
  // ranges may overlap.
  void MoveRecords(std::int32_t to, std::int32_t from, std::int32_t n);

 private:
  std::int16_t itemSize_;
  std::int16_t stride_;
  std::int16_t itemsPerBlock_;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
};
