/*
 * Pins the byte layout that TRKMarkerList writes and reads, its editing calls, and its behaviour
 * on damaged streams. One two-marker list and its expected bytes are the common reference: saving
 * must produce them, loading must turn them back into markers, and a list must still save as them
 * after a failed load. A stream filled by a test has to be rewound before loading, since writing
 * leaves the position at its end.
 */
#include "imaging/model/metadata/RKMarkerList.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/objects/StringList.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::StreamBytes;

// (0xE1, "ABC") and (0xFE, no bytes).
TRKMarkerList TwoMarkers() {
  TRKMarkerList list;
  list.AddMarker(0xE1, "ABC", 3);
  list.AddMarker(0xFE, nullptr, 0);
  return list;
}

// A zero byte, the count 2, then type, length and data per marker, numbers little-endian: 5 + (5 +
// 3) + 5 = 18 bytes. The explicit size keeps the zero bytes, and the literal is split because ABC
// would otherwise continue the hex escape.
const std::string kTwoMarkersStream("\x00\x02\x00\x00\x00\xE1\x03\x00\x00\x00" "ABC\xFE\x00\x00\x00\x00", 18);

TEST(RKMarkerListTest, SavesTheExactStreamForm) {
  TMemoryStream stream;
  TwoMarkers().SaveToStream(stream);
  EXPECT_EQ(StreamBytes(stream), kTwoMarkersStream);
}

TEST(RKMarkerListTest, LoadsTheStreamFormBack) {
  TMemoryStream stream;
  stream.WriteBuffer(kTwoMarkersStream.data(), static_cast<std::int32_t>(kTwoMarkersStream.size()));
  stream.SetPosition(0);
  TRKMarkerList list;
  // The stale marker shows that loading replaces the contents: appending would give a count of 3.
  list.AddMarker(0xE0, "old", 3);
  list.LoadFromStream(stream);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetMarkerType(0), 0xE1);
  EXPECT_EQ(list.GetMarkerLength(0), 3);
  EXPECT_EQ(std::memcmp(list.GetMarkerData(0), "ABC", 3), 0);
  EXPECT_EQ(list.GetMarkerType(1), 0xFE);
  EXPECT_EQ(list.GetMarkerLength(1), 0);
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(RKMarkerListTest, FindsEditsAndCopiesMarkers) {
  TRKMarkerList list = TwoMarkers();
  EXPECT_EQ(list.IndexOf(0xE2), -1);
  EXPECT_EQ(list.IndexOf(0xFE), 1);
  // Inserting at 0 moves 0xE1 to index 1, which SetMarker then overwrites. The data comes before
  // the type here, but after it in SetMarker.
  list.InsertMarker(0, "Z", 0xE2, 1);
  EXPECT_EQ(list.IndexOf(0xE2), 0);
  list.SetMarker(1, 0xED, "xy", 2);
  EXPECT_EQ(list.GetMarkerType(1), 0xED);
  TMemoryStream* stream = list.GetMarkerStream(1);
  stream->SetPosition(1);
  EXPECT_EQ(list.GetMarkerStream(1)->Position(), 0);
  TRKMarkerList copy;
  copy.Assign(&list);
  // Deleting after the copy proves that Assign took its own entries and bytes.
  list.DeleteMarker(0);
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(std::memcmp(copy.GetMarkerData(1), "xy", 2), 0);
  EXPECT_THROW(list.GetMarkerType(5), EListError);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

struct BadStream {
  const char* name;
  std::string bytes;
};

class RKMarkerListBadInputTest : public ::testing::TestWithParam<BadStream> {};

TEST_P(RKMarkerListBadInputTest, FailsCleanlyAndChangesNothing) {
  TMemoryStream stream;
  stream.WriteBuffer(GetParam().bytes.data(), static_cast<std::int32_t>(GetParam().bytes.size()));
  stream.SetPosition(0);
  TRKMarkerList list = TwoMarkers();
  EXPECT_THROW(list.LoadFromStream(stream), EReadError);
  TMemoryStream after;
  list.SaveToStream(after);
  EXPECT_EQ(StreamBytes(after), kTwoMarkersStream);
  EXPECT_EQ(stream.Position(), 0);
}

// LongerThanAMarker supplies all 65536 bytes it announces, so its size alone is the reason to
// refuse. SecondMarkerCut ends two bytes into the second length, after a complete first marker,
// which must not reach the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, RKMarkerListBadInputTest,
    ::testing::Values(BadStream{"Empty", ""}, BadStream{"NoCount", std::string("\x00\x01\x00", 3)},
                      BadStream{"NegativeCount", std::string("\x00\xFF\xFF\xFF\xFF", 5)},
                      BadStream{"CountPastEnd", std::string("\x00\x00\x00\x00\x10\xE1\x00\x00\x00\x00", 10)},
                      BadStream{"NoLength", std::string("\x00\x01\x00\x00\x00\xE1\x03", 7)},
                      BadStream{"LengthPastEnd", std::string("\x00\x01\x00\x00\x00\xE1\x04\x00\x00\x00" "ABC", 13)},
                      BadStream{"NegativeLength", std::string("\x00\x01\x00\x00\x00\xE1\xFF\xFF\xFF\xFF", 10)},
                      BadStream{"LongerThanAMarker",
                                std::string("\x00\x01\x00\x00\x00\xE1\x00\x00\x01\x00", 10) + std::string(65536, 'x')},
                      BadStream{"SecondMarkerCut", kTwoMarkersStream.substr(0, 16)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
