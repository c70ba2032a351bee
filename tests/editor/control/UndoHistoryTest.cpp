// The undo history's stream form: round trip, and streams that are refused before anything
// of them is taken.

#include "editor/control/UndoHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Three records with index 2: the index counts the records that are done, so the first two can be
// undone and the third can be redone. The first has an empty text, which puts its terminator right
// behind its header.
TLexmUndoHistory Sample() {
  TLexmUndoHistory history;
  history.Append(TUndoRecord{0, 3, 0, ""}, 0);
  history.Append(TUndoRecord{5, 6, 7, "old\r\ntext"}, 0);
  history.Append(TUndoRecord{1, 1, 7, "x"}, 0);
  history.SetIndex(2);
  return history;
}

std::string Bytes(const TLexmUndoHistory& history) {
  TMemoryStream stream;
  history.Save(stream);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Writing leaves the position at the end, so it goes back to 0 for Load to read from the first
// byte.
TMemoryStream StreamOf(const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

// Overwrites four bytes in place. The string must already hold at least `at` + 4 bytes, as nothing
// here makes it longer.
void PutInt(std::string& bytes, std::size_t at, std::int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

TEST(UndoHistory, StreamRoundTrip) {
  const TLexmUndoHistory history = Sample();
  const std::string bytes = Bytes(history);
  // index, count, then size + 12-byte header + text + NUL per record.
  EXPECT_EQ(bytes.size(), 8u + (4 + 13) + (4 + 13 + 9) + (4 + 13 + 1));
  // Index 2 comes before count 3, each as four bytes with the low byte first.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\2\0\0\0\3\0\0\0", 8));
  TLexmUndoHistory loaded;
  TMemoryStream stream = StreamOf(bytes);
  loaded.Load(stream);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.Index(), 2);
  EXPECT_EQ(loaded.Space(), history.Space());
  EXPECT_EQ(loaded.Item(1).Text, "old\r\ntext");
  EXPECT_EQ(loaded.Item(1).Start, 5);
  EXPECT_EQ(loaded.Item(1).Group, 7);
  // Saving the loaded history again compares every stored field, also those not checked one by one
  // above.
  EXPECT_EQ(Bytes(loaded), bytes);
}

TEST(UndoHistory, BadStreamsAreRefusedAndClearTheHistory) {
  const std::string good = Bytes(Sample());
  struct Case {
    const char* name;
    std::function<void(std::string&)> spoil;
  };
  // In the good stream the index is at byte 0, the count at 4, the first record's size at 8, its
  // start at 12, its stop at 16 and, as its text is empty, its terminator at 24. Index 4 is one
  // beyond the largest valid value, 3, which means that all records are done. A size of 12 leaves
  // no room for the terminator after the header.
  const Case cases[] = {
      {"truncated", [](std::string& b) { b.pop_back(); }},
      {"empty", [](std::string& b) { b.clear(); }},
      {"index beyond the records", [](std::string& b) { PutInt(b, 0, 4); }},
      {"negative index", [](std::string& b) { PutInt(b, 0, -1); }},
      {"count the stream cannot hold", [](std::string& b) { PutInt(b, 4, 0x7FFFFFFF); }},
      {"negative count", [](std::string& b) { PutInt(b, 4, -2); }},
      {"record smaller than its header", [](std::string& b) { PutInt(b, 8, 12); }},
      {"record larger than the stream", [](std::string& b) { PutInt(b, 8, 1 << 30); }},
      {"text without its terminator", [](std::string& b) { b[8 + 4 + 12] = 'z'; }},
      {"stop before start", [](std::string& b) { PutInt(b, 8 + 4 + 4, -1); }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.spoil(bytes);
    // The history starts out filled, so that the zeros below show that a failed Load empties it
    // and does not keep the old records.
    TLexmUndoHistory history = Sample();
    TMemoryStream stream = StreamOf(bytes);
    EXPECT_THROW(history.Load(stream), EReadError) << c.name;
    EXPECT_EQ(history.Count(), 0) << c.name;
    EXPECT_EQ(history.Index(), 0) << c.name;
    EXPECT_EQ(history.Space(), 0) << c.name;
  }
}

TEST(UndoHistory, LevelCapKeepsTheNewestDoneRecords) {
  TLexmUndoHistory history;
  for (int i = 0; i < 5; ++i) history.Append(TUndoRecord{i, i + 1, 0, ""}, 0);
  history.SetIndex(4);  // one record to redo
  // The record to redo, with start 4, goes first, then the oldest done ones, 0 and 1. Records 2
  // and 3 remain, both done, so the index equals the count.
  history.ApplyMaxLevel(2);
  ASSERT_EQ(history.Count(), 2);
  EXPECT_EQ(history.Index(), 2);
  EXPECT_EQ(history.Item(0).Start, 2);
  EXPECT_THROW(history.ApplyMaxLevel(TLexmUndoHistory::kMaxLevelLimit + 1), EListError);
  EXPECT_EQ(history.Count(), 2);
}

TEST(UndoHistory, SpaceCapDropsRedoThenOldestButKeepsTheNewestDoneRecord) {
  TLexmUndoHistory history;
  for (std::size_t size : {5u, 5u, 500u, 7u}) history.Append(TUndoRecord{0, 0, 0, std::string(size, 'a')}, 0);
  history.SetIndex(3);  // the 7-character record can be redone
  // The 7-character record goes first as it is only there to redo, then both 5-character ones. The
  // 500-character record stays although it alone is over 100, because the last edit must remain
  // undoable.
  history.ApplyMaxSpace(100);
  ASSERT_EQ(history.Count(), 1);
  EXPECT_EQ(history.Index(), 1);
  EXPECT_EQ(history.Item(0).Text.size(), 500u);
  EXPECT_EQ(history.Space(), 500 + TUndoRecord::kHeaderSize + 1);

  // Now the large record is no longer the newest done one, so the same cap removes it.
  history.Append(TUndoRecord{0, 0, 0, "b"}, 0);
  history.ApplyMaxSpace(100);
  ASSERT_EQ(history.Count(), 1);
  EXPECT_EQ(history.Item(0).Text, "b");
}

}  // namespace
