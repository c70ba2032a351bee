#pragma once
// A set of int32 keys, each with an int32 value, placed in 2^Bits buckets by their low
// bits. A bucket holds its single key itself and becomes a chain when a second key
// arrives. There is no removal.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/rtl/objects/Classes.h"

struct THash1Item {
  std::int32_t key;
  THash1Item* next;
  std::int32_t value;
};

class THash1 : public TObject {
 public:
  // The library's colour counters use 13 bits. Bits outside 0 to 30 raise Exception.
  explicit THash1(std::int32_t Bits);

  std::int32_t HashFunc(std::int32_t Key) const { return Key & (bucketCount_ - 1); }
  // True when Key was new. Bucket receives the key's bucket, Item its chain item, or nullptr
  // when the bucket holds the key itself or the key was already present.
  bool Insert2(std::int32_t Key, std::int32_t& Bucket, THash1Item*& Item);
  bool Insert(std::int32_t Key);
  bool KeyPresent(std::int32_t Key) const;
  void SetValue(std::int32_t Bucket, THash1Item* Item, std::int32_t Value);
  std::int32_t GetValue(std::int32_t Bucket, const THash1Item* Item) const;

  // Visit buckets in index order, and each chain from its first item.
  bool IterateBegin();
  bool IterateNext();
  // 0 when the iteration has not begun or has passed the end.
  std::int32_t IterateGetValue() const;

  std::int32_t Bits() const { return bits_; }
  std::int32_t KeyCount() const { return keyCount_; }

 private:
  enum BucketState : std::uint8_t { kEmpty = 0, kSingle = 1, kChain = 2 };
  THash1Item* NewItem(std::int32_t key, std::int32_t value);

  std::vector<std::int32_t> keys_;  // the key of a kSingle bucket
  std::vector<THash1Item*> heads_;  // the first item of a kChain bucket
  std::vector<std::uint8_t> states_;
  std::vector<std::int32_t> values_;  // the value of a kSingle bucket
  std::int32_t bits_;
  std::int32_t bucketCount_;
  std::int32_t iterBucket_ = -1;
  THash1Item* iterItem_ = nullptr;
  std::int32_t keyCount_ = 0;
  std::deque<THash1Item> items_;  // owns every chain item at a stable address
};
