/*
 * Exercises the in-memory stream through the single position that its reads, writes and seeks
 * share, checking bytes, size and position as they change. Plain Read answers a short count at the
 * end of the data, while the buffer calls and a counted CopyFrom raise instead when bytes are
 * missing.
 */
#include "platform/rtl/objects/Streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

TEST(StreamsTest, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream stream;
  EXPECT_EQ(stream.Write("hello", 5), 5);
  EXPECT_EQ(stream.Position(), 5);
  EXPECT_EQ(stream.Size(), 5);
  stream.SetPosition(1);
  char buffer[8] = {};
  // Five bytes less the one skipped leaves 4, although 8 are asked for; the zeroed buffer supplies
  // the terminator that EXPECT_STREQ needs.
  EXPECT_EQ(stream.Read(buffer, 8), 4);
  EXPECT_STREQ(buffer, "ello");
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  EXPECT_EQ(stream.Seek(-2, soFromEnd), 3);
  EXPECT_EQ(stream.Seek(1, soFromCurrent), 4);
  EXPECT_EQ(stream.Seek(9, 3), 4);  // unknown origin
  stream.SetPosition(7);
  stream.Write("!", 1);  // writing past the end fills the gap with zeros
  EXPECT_EQ(stream.Size(), 8);
  EXPECT_EQ(std::memcmp(stream.Memory(), "hello\0\0!", 8), 0);
}

// The bytes are the stream's own without a copy: the same memory, read from the start.
TEST(StreamsTest, MemoryStreamTakesBytesOver) {
  std::vector<std::uint8_t> bytes{'a', 'b', 'c'};
  // Taken before the move, because the vector no longer gives this address once its bytes are
  // handed over.
  const std::uint8_t* memory = bytes.data();
  TMemoryStream stream(std::move(bytes));
  EXPECT_EQ(stream.Memory(), memory);
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(stream.Size(), 3);
  char buffer[4] = {};
  EXPECT_EQ(stream.Read(buffer, 4), 3);
  EXPECT_STREQ(buffer, "abc");
}

TEST(StreamsTest, SetSizeTruncatesAndMovesThePosition) {
  TMemoryStream stream;
  stream.WriteBuffer("abcdef", 6);
  stream.SetSize(3);
  // The write left the position at 6, beyond the new end, so shrinking pulls it back to 3.
  EXPECT_EQ(stream.Position(), 3);
  stream.SetSize(5);
  // Growing again yields zeros where 'd' and 'e' stood: bytes cut off do not come back.
  EXPECT_EQ(std::memcmp(stream.Memory(), "abc\0\0", 5), 0);
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(StreamsTest, BufferCallsRaiseOnShortTransfers) {
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  stream.SetPosition(1);
  char buffer[4];
  // Only 2 bytes follow position 1, one fewer than asked for.
  EXPECT_THROW(stream.ReadBuffer(buffer, 3), EReadError);
  stream.SetPosition(-1);
  EXPECT_THROW(stream.WriteBuffer("x", 1), EWriteError);
  EXPECT_NO_THROW(stream.ReadBuffer(nullptr, 0));
}

TEST(StreamsTest, CopyFromAndLoadFromStream) {
  TMemoryStream source;
  source.WriteBuffer("0123456789", 10);
  source.SetPosition(4);
  TMemoryStream part;
  // A counted copy starts at the source's position, 4, and so takes "456".
  EXPECT_EQ(part.CopyFrom(source, 3), 3);
  EXPECT_EQ(std::memcmp(part.Memory(), "456", 3), 0);
  TMemoryStream whole;
  EXPECT_EQ(whole.CopyFrom(source, 0), 10);  // 0 copies all of the source from its start
  TMemoryStream loaded;
  loaded.LoadFromStream(source);
  EXPECT_EQ(loaded.Size(), 10);
  EXPECT_EQ(loaded.Position(), 0);
  EXPECT_THROW(part.CopyFrom(source, 5), EReadError);  // the source is at its end
}

}  // namespace
