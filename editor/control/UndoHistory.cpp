/*
 * Keeps the undo and redo records in one list, divided by index_: the records before it are done
 * edits, those from it on have been undone. space_ is the running total of the record sizes, so
 * each change to the list has to adjust it. The limits give up redo records first and then the
 * oldest done ones. The whole history can be written to a stream and read back, and input that
 * fails a check leaves it empty.
 */
#include "editor/control/UndoHistory.h"

#include <algorithm>
#include <cstring>
#include <utility>


namespace {

std::int32_t ReadInt(TStream& stream) {
  unsigned char bytes[4];
  stream.ReadBuffer(bytes, 4);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteInt(TStream& stream, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  stream.WriteBuffer(bytes, 4);
}

[[noreturn]] void Refuse(const std::string& why) { throw EReadError("Invalid undo stream: " + why); }

// Reads one record of `size` bytes: header, text, NUL. The text holds no NUL of its own, as
// every text the memo records came from a NUL-terminated buffer.
TUndoRecord ReadRecord(TStream& stream, std::int32_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  stream.ReadBuffer(bytes.data(), size);
  TUndoRecord record;
  std::memcpy(&record.Start, bytes.data(), 4);
  std::memcpy(&record.Stop, bytes.data() + 4, 4);
  std::memcpy(&record.Group, bytes.data() + 8, 4);
  const std::size_t textLength = static_cast<std::size_t>(size) - TUndoRecord::kHeaderSize - 1;
  // The first NUL after the header must be the very last byte, otherwise the stored size and the
  // text disagree.
  if (bytes.back() != '\0' || bytes.find('\0', TUndoRecord::kHeaderSize) != TUndoRecord::kHeaderSize + textLength) {
    Refuse("record text is not terminated");
  }
  // Undoing uses Start and Stop as a selection, so they must be in order and not negative.
  if (record.Start < 0 || record.Stop < record.Start || record.Group < 0) Refuse("record positions out of range");
  record.Text = bytes.substr(TUndoRecord::kHeaderSize, textLength);
  return record;
}

}  // namespace

void TLexmUndoHistory::Clear() {
  records_.clear();
  index_ = 0;
  space_ = 0;
}

// Removing a done record moves the dividing point: with index_ 3, removing record 0 makes it 2,
// while removing record 3 leaves it alone.
void TLexmUndoHistory::Remove(std::int32_t i) {
  space_ -= records_[static_cast<std::size_t>(i)].Size();
  records_.erase(records_.begin() + i);
  if (i < index_) --index_;
}

void TLexmUndoHistory::DropRedo() {
  while (Count() > index_) Remove(Count() - 1);
}

// Redo records must be dropped first: the new record goes to the end, yet index_ rises by just
// one. At a limit of 3 with three records, the oldest makes way; a limit of 0 or less removes
// nothing here.
void TLexmUndoHistory::Append(TUndoRecord record, std::int32_t maxLevel) {
  if (maxLevel > 0) {
    while (Count() > 0 && Count() >= maxLevel) Remove(0);
  }
  space_ += record.Size();
  records_.push_back(std::move(record));
  ++index_;
}

void TLexmUndoHistory::Replace(std::int32_t i, TUndoRecord record) {
  TUndoRecord& slot = records_[static_cast<std::size_t>(i)];
  // The difference is taken before the move, which may empty the new record's text.
  space_ += record.Size() - slot.Size();
  slot = std::move(record);
}

// Goes through Replace so that space_ follows the new text's length.
void TLexmUndoHistory::SetText(std::int32_t i, std::string text) {
  TUndoRecord record = Item(i);
  record.Text = std::move(text);
  Replace(i, std::move(record));
}

// With five records, index_ 3 and a limit of 2, both redo records go first and then the oldest
// done one, leaving two. A negative limit changes nothing, and one that is too high throws before
// anything is removed.
void TLexmUndoHistory::ApplyMaxLevel(std::int32_t n) {
  if (n > kMaxLevelLimit) throw EListError("Undo set too high");
  if (n < 0) return;
  const std::int32_t keep = std::max(index_, n);
  while (Count() > keep) Remove(Count() - 1);
  while (index_ > n) Remove(0);
}

void TLexmUndoHistory::ApplyMaxSpace(std::int32_t n) {
  // Zero or less means no limit on space.
  if (n <= 0) return;
  while (Count() > index_ && space_ > n) Remove(Count() - 1);
  // The newest done record stays whatever its size: it is the way back from the last edit,
  // however large that edit was.
  while (index_ > 1 && space_ > n) Remove(0);
}

void TLexmUndoHistory::Save(TStream& stream) const {
  WriteInt(stream, index_);
  WriteInt(stream, Count());
  for (const TUndoRecord& record : records_) {
    const auto size = static_cast<std::int32_t>(record.Size());
    WriteInt(stream, size);
    WriteInt(stream, record.Start);
    WriteInt(stream, record.Stop);
    WriteInt(stream, record.Group);
    // The extra byte is the NUL that ReadRecord expects at the end.
    stream.WriteBuffer(record.Text.c_str(), static_cast<std::int32_t>(record.Text.size()) + 1);
  }
}

// The records are built aside and taken over only when all have been read. On a failure the
// history is cleared rather than left as it was, and the exception goes on to the caller.
void TLexmUndoHistory::Load(TStream& stream) {
  try {
    std::int64_t left = static_cast<std::int64_t>(stream.Size()) - stream.Position();
    const std::int32_t index = ReadInt(stream);
    const std::int32_t count = ReadInt(stream);
    left -= 8;
    // Every record takes at least its size field and header: a count the stream cannot hold
    // is refused before anything is allocated for it.
    if (count < 0 || count > left / (4 + TUndoRecord::kHeaderSize + 1)) Refuse("record count out of range");
    if (index < 0 || index > count) Refuse("index beyond the records");
    std::vector<TUndoRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    std::int64_t space = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t size = ReadInt(stream);
      left -= 4;
      // Checked against the bytes left before ReadRecord allocates a buffer of that size.
      if (size < TUndoRecord::kHeaderSize + 1 || size > left) Refuse("record size out of range");
      records.push_back(ReadRecord(stream, size));
      left -= size;
      space += size;
    }
    records_ = std::move(records);
    index_ = index;
    space_ = space;
  } catch (...) {
    Clear();
    throw;
  }
}
