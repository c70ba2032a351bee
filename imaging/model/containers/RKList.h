#pragma once
// Typed lists of fixed-size items kept in one block of exactly Count * ItemSize bytes.
// Every change reallocates the block to its new size: the lists hold tens to thousands
// of items (scanner capability values, work stacks), and consumers read the block whole.

#include <cstdint>
#include <memory>

#include "platform/rtl/objects/Classes.h"

enum TRKListChange : std::uint8_t { rklItems = 1, rklRange = 2, rklCurrentValue = 4 };
// A set of TRKListChange values.
using TRKListChanges = std::uint8_t;

class TRKList : public TObject {
 public:
  TRKList() = default;
  ~TRKList() override = default;

  virtual void SetCount(std::int32_t NewCount);
  // An index outside 0 .. Count - 1 is ignored.
  virtual void Delete(std::int32_t Index);
  virtual void Clear();
  // Takes Count, ItemSize, Changed and a copy of the items; nullptr does nothing.
  virtual void Assign(const TRKList* Source);

  void InsertItem(std::int32_t Index, const void* Item);
  std::int32_t AddItem(const void* Item);
  std::int32_t IndexOfItem(const void* Item) const;
  void* BaseGetItem(std::int32_t Index) const;
  // An index at or past Count is ignored.
  void BaseSetItem(std::int32_t Index, const void* Item);

  std::int32_t Count() const { return count_; }
  std::int32_t ItemSize() const { return itemSize_; }
  TRKListChanges Changed = 0;

 protected:
  std::int32_t itemSize_ = 0;

 private:
  void Replace(std::unique_ptr<std::uint8_t[]> block, std::int32_t count);
  std::unique_ptr<std::uint8_t[]> NewBlock(std::int32_t count) const;
  std::size_t Bytes(std::int32_t count) const;

  std::int32_t count_ = 0;
  std::unique_ptr<std::uint8_t[]> items_;
};

// A list of values with the range a scanner capability offers.
template <class T>
class TRKValueList : public TRKList {
 public:
  TRKValueList() { TRKValueList::Clear(); }

  std::int32_t Add(T Value) { return AddItem(&Value); }
  void Insert(std::int32_t Index, T Value) { InsertItem(Index, &Value); }
  T GetItem(std::int32_t Index) const { return *static_cast<const T*>(BaseGetItem(Index)); }
  void SetItem(std::int32_t Index, T Value) { BaseSetItem(Index, &Value); }
  // Compares all bytes: 0.0 does not find -0.0.
  std::int32_t IndexOf(T Value) const { return IndexOfItem(&Value); }

  T RangeMin() const { return rangeMin_; }
  T RangeMax() const { return rangeMax_; }
  T RangeStep() const { return rangeStep_; }
  T CurrentValue() const { return currentValue_; }
  void SetRangeMin(T v) { rangeMin_ = v, Changed |= rklRange; }
  void SetRangeMax(T v) { rangeMax_ = v, Changed |= rklRange; }
  void SetRangeStep(T v) { rangeStep_ = v, Changed |= rklRange; }
  void SetCurrentValue(T v) { currentValue_ = v, Changed |= rklCurrentValue; }

  void Clear() override {
    TRKList::Clear();
    itemSize_ = sizeof(T);
    rangeMin_ = rangeMax_ = rangeStep_ = currentValue_ = T{};
  }
  // Ignores nullptr and a source of another class, whose items are not values of this
  // list's type.
  void Assign(const TRKList* Source) override {
    const auto* s = dynamic_cast<const TRKValueList*>(Source);
    if (!s) return;
    TRKList::Assign(s);
    rangeMin_ = s->rangeMin_;
    rangeMax_ = s->rangeMax_;
    rangeStep_ = s->rangeStep_;
    currentValue_ = s->currentValue_;
  }

 private:
  T rangeMin_{}, rangeMax_{}, rangeStep_{}, currentValue_{};
};

using TRKDoubleList = TRKValueList<double>;
using TRKIntegerList = TRKValueList<std::int32_t>;

// A list of records of a size fixed at construction; used as a work stack.
class TRKRecordList : public TRKList {
 public:
  explicit TRKRecordList(std::int32_t ItemSize) { itemSize_ = ItemSize; }

  void* GetItem(std::int32_t Index) const { return BaseGetItem(Index); }
  void SetItem(std::int32_t Index, const void* Record) { BaseSetItem(Index, Record); }
  std::int32_t Add(const void* Record) { return AddItem(Record); }
  void Insert(std::int32_t Index, const void* Record) { InsertItem(Index, Record); }
  std::int32_t IndexOf(const void* Record) const { return IndexOfItem(Record); }
};
