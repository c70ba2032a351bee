/*
 * Checks how strings and string lists are written to a stream and read back. A string is a 4-byte
 * little-endian length followed by its bytes, and a list is a 4-byte count followed by that many
 * strings. Loading replaces the target, but if the data is short or a number is impossible it
 * throws EReadError, with the target and the stream position as they were before the call.
 */
#include "imaging/model/containers/StringStreaming.h"

#include <gtest/gtest.h>

namespace {

// Takes the whole memory block, whatever the current position is.
std::string Bytes(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

TMemoryStream StreamOf(const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  // Writing leaves the position at the end, so a loader would find nothing without this.
  stream.SetPosition(0);
  return stream;
}

TEST(StringStreamingTest, StringListHasCountThenLengthPrefixedStrings) {
  TStringList list;
  list.Add("ab");
  list.Add("");
  TMemoryStream stream;
  SaveStringListToStream(stream, list);
  // 4 bytes of count, 4 + 2 for "ab" and 4 for the empty string make 14. The length is passed
  // because the literal contains zero bytes.
  EXPECT_EQ(Bytes(stream), std::string("\x02\0\0\0\x02\0\0\0ab\0\0\0\0", 14));
  stream.SetPosition(0);
  TStringList loaded;
  loaded.Add("old");
  LoadStringListFromStream(stream, loaded);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Strings(0), "ab");
  EXPECT_EQ(loaded.Strings(1), "");
}

TEST(StringStreamingTest, ZeroCountGivesAnEmptyList) {
  auto stream = StreamOf(std::string(4, '\0'));
  TStringList list;
  list.Add("x");
  LoadStringListFromStream(stream, list);
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringStreamingTest, StringKeepsItsBytes) {
  TMemoryStream stream;
  // The explicit 3 keeps the constructor from stopping at the embedded zero.
  SaveStringToStream(stream, std::string("a\0\xFF", 3));
  stream.SetPosition(0);
  AnsiString s;
  LoadStringFromStream(stream, s);
  EXPECT_EQ(s, std::string("a\0\xFF", 3));
}

struct BadStream {
  const char* name;
  std::string bytes;
};

class StringStreamingBadInputTest : public ::testing::TestWithParam<BadStream> {};

TEST_P(StringStreamingBadInputTest, FailsCleanlyAndChangesNothing) {
  auto stream = StreamOf(GetParam().bytes);
  stream.SetPosition(0);
  TStringList list;
  list.Add("kept");
  EXPECT_THROW(LoadStringListFromStream(stream, list), EReadError);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Strings(0), "kept");
  // Even when the count and a first string were read successfully, as in SecondStringMissing, the
  // position goes back to the start.
  EXPECT_EQ(stream.Position(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringStreamingBadInputTest,
    ::testing::Values(BadStream{"Empty", ""}, BadStream{"ShortCount", std::string("\x01\0", 2)},
                      BadStream{"NegativeCount", std::string("\xFF\xFF\xFF\xFF", 4)},
                      BadStream{"HugeCount", std::string("\xFF\xFF\xFF\x7F\0\0\0\0", 8)},
                      BadStream{"LengthPastEnd", std::string("\x01\0\0\0\x05\0\0\0abc", 11)},
                      BadStream{"NegativeLength", std::string("\x01\0\0\0\xFE\xFF\xFF\xFF", 8)},
                      BadStream{"SecondStringMissing", std::string("\x02\0\0\0\x01\0\0\0a", 9)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringStreamingTest, ShortStringLeavesTargetAndPosition) {
  // Announces 9 bytes where 3 follow. The length itself is readable, so the position must be taken
  // back from 4 to 0.
  auto stream = StreamOf(std::string("\x09\0\0\0abc", 7));
  AnsiString s = "kept";
  EXPECT_THROW(LoadStringFromStream(stream, s), EReadError);
  EXPECT_EQ(s, "kept");
  EXPECT_EQ(stream.Position(), 0);
}

}  // namespace
