/*
 * Keys live in parallel arrays indexed by their low bits, and chain items come from a deque that
 * owns them. Insert2 does every insertion and hands back a position, a bucket plus an item
 * pointer, through which SetValue and GetValue reach a value without a new search. A null item
 * means the value sits in the bucket arrays. The iteration cursor is part of the object, so one
 * walk runs at a time and starts with IterateBegin.
 */
#include "imaging/model/containers/Hash1.h"

#include <string>

#include "platform/rtl/core/SysUtils.h"

namespace {

// The bucket count 2^Bits must be a positive int32.
constexpr std::int32_t kMaxHashBits = 30;

std::int32_t CheckedBits(std::int32_t bits) {
  if (bits < 0 || bits > kMaxHashBits)
    throw Exception("A hash set takes 0 to " + std::to_string(kMaxHashBits) + " bits");
  return bits;
}

}  // namespace

// bits_ is declared before bucketCount_, so the check runs before the shift. 13 bits give 8192
// buckets and the mask 0x1FFF.
THash1::THash1(std::int32_t Bits) : bits_(CheckedBits(Bits)), bucketCount_(std::int32_t{1} << bits_) {
  const auto n = static_cast<std::size_t>(bucketCount_);
  keys_.assign(n, 0);
  heads_.assign(n, nullptr);
  states_.assign(n, kEmpty);
  values_.assign(n, 0);
}

THash1Item* THash1::NewItem(std::int32_t key, std::int32_t value) {
  // heads_ and next point straight at these items; appending to a deque does not move its
  // elements, as growing a vector would.
  return &items_.emplace_back(THash1Item{key, nullptr, value});
}

bool THash1::Insert2(std::int32_t Key, std::int32_t& Bucket, THash1Item*& Item) {
  Bucket = HashFunc(Key);
  Item = nullptr;
  const auto b = static_cast<std::size_t>(Bucket);
  switch (states_[b]) {
    case kEmpty:
      states_[b] = kSingle;
      keys_[b] = Key;
      ++keyCount_;
      return true;
    case kSingle: {
      if (keys_[b] == Key) return false;
      // The resident key moves into the chain with its value: with 13 bits, 8197 joins 5 in bucket
      // 5. A null item kept for the first key no longer leads to its value afterwards.
      THash1Item* first = NewItem(keys_[b], values_[b]);
      first->next = NewItem(Key, 0);
      heads_[b] = first;
      states_[b] = kChain;
      Item = first->next;
      ++keyCount_;
      return true;
    }
    default: {
      THash1Item* last = heads_[b];
      // One walk both looks for a duplicate and finds the tail, so chains keep insertion order.
      for (THash1Item* p = heads_[b]; p; p = p->next) {
        if (p->key == Key) return false;
        last = p;
      }
      last->next = NewItem(Key, 0);
      Item = last->next;
      ++keyCount_;
      return true;
    }
  }
}

bool THash1::Insert(std::int32_t Key) {
  std::int32_t bucket;
  THash1Item* item;
  return Insert2(Key, bucket, item);
}

bool THash1::KeyPresent(std::int32_t Key) const {
  const auto b = static_cast<std::size_t>(HashFunc(Key));
  if (states_[b] == kSingle) return keys_[b] == Key;
  for (const THash1Item* p = states_[b] == kChain ? heads_[b] : nullptr; p; p = p->next) {
    if (p->key == Key) return true;
  }
  return false;
}

void THash1::SetValue(std::int32_t Bucket, THash1Item* Item, std::int32_t Value) {
  if (Item) {
    Item->value = Value;
  } else {
    values_[static_cast<std::size_t>(Bucket)] = Value;
  }
}

std::int32_t THash1::GetValue(std::int32_t Bucket, const THash1Item* Item) const {
  return Item ? Item->value : values_[static_cast<std::size_t>(Bucket)];
}

bool THash1::IterateBegin() {
  iterBucket_ = -1;
  iterItem_ = nullptr;
  return IterateNext();
}

bool THash1::IterateNext() {
  if (iterItem_ && iterItem_->next) {
    iterItem_ = iterItem_->next;
    return true;
  }
  iterItem_ = nullptr;
  while (++iterBucket_ < bucketCount_) {
    const auto b = static_cast<std::size_t>(iterBucket_);
    if (states_[b] == kSingle) return true;
    if (states_[b] == kChain) {
      iterItem_ = heads_[b];
      return true;
    }
  }
  // Pinning the index at the end keeps further calls returning false without counting upwards.
  iterBucket_ = bucketCount_;
  return false;
}

std::int32_t THash1::IterateGetValue() const {
  if (iterBucket_ < 0 || iterBucket_ >= bucketCount_) return 0;
  return GetValue(iterBucket_, iterItem_);
}
