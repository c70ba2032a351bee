#pragma once
// The memo's linear edit history: one record per replacement, holding where the new text
// lies and the text it replaced, so that applying the record inverts the edit. Records below
// the index are done; those at and above it can be redone. The history is bounded by count
// and by the memory its records take, and can be written to and read from a stream.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/objects/StringList.h"  // EListError

struct TUndoRecord {
  std::int32_t Start = 0;  // where the text that replaced the old text begins
  std::int32_t Stop = 0;   // where it ends
  std::int32_t Group = 0;  // the update bracket the edit was made in (0 = none)
  std::string Text;        // the replaced text, CR LF for paragraph breaks

  // What one record counts toward the history's space: a 12-byte header, the text and a NUL.
  static constexpr std::int32_t kHeaderSize = 12;
  std::int64_t Size() const { return static_cast<std::int64_t>(Text.size()) + kHeaderSize + 1; }
};

class TLexmUndoHistory {
 public:
  static constexpr std::int32_t kMaxLevelLimit = 0x7FFFFFF;
  static constexpr std::int32_t kDefaultMaxLevel = 0x10000;
  static constexpr std::int32_t kDefaultMaxSpace = 0x400000;

  std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
  std::int32_t Index() const { return index_; }
  std::int64_t Space() const { return space_; }
  const TUndoRecord& Item(std::int32_t i) const { return records_[static_cast<std::size_t>(i)]; }

  void Clear();
  void Remove(std::int32_t i);
  // Drops the records that could be redone.
  void DropRedo();
  // Appends a done record, first making room under the count limit (maxLevel > 0).
  void Append(TUndoRecord record, std::int32_t maxLevel);
  // Replaces record i by another of possibly different size.
  void Replace(std::int32_t i, TUndoRecord record);
  void SetIndex(std::int32_t i) { index_ = i; }
  // Changes the text of record i, keeping the space used right.
  void SetText(std::int32_t i, std::string text);

  // Raises EListError "Undo set too high" above kMaxLevelLimit, changing nothing.
  void ApplyMaxLevel(std::int32_t n);
  // Drops records to bring the space used under n (n > 0): those to redo first, then the
  // oldest, but never the newest done record.
  void ApplyMaxSpace(std::int32_t n);

  // Stream form, little-endian: index, count, then per record its size and the record
  // (Start, Stop, Group, text, NUL).
  void Save(TStream& stream) const;
  // Reads and checks the whole history before taking it; a stream that fails the checks or
  // ends early clears the history and raises EReadError.
  void Load(TStream& stream);

 private:
  std::vector<TUndoRecord> records_;
  std::int32_t index_ = 0;
  std::int64_t space_ = 0;
};
