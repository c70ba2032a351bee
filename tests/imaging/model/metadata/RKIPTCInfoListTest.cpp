/*
 * Checks the IPTC list in its two external forms. The standard buffer holds IIM datasets, each
 * with the marker 0x1C, record, dataset number, big-endian length and data, either bare or inside
 * a Photoshop resource block. The stream form holds a count and little-endian records. The two
 * loaders treat bad input differently: LoadFromStandardBuffer empties the list first, keeps what
 * it read before the malformed dataset and leaves UserChanged false, while LoadFromStream throws
 * and changes nothing, and sets UserChanged when it succeeds.
 */
#include "imaging/model/metadata/RKIPTCInfoList.h"

#include <gtest/gtest.h>

#include "imaging/model/metadata/IPTCStandardBuffer.h"
#include "platform/rtl/objects/StringList.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::StreamBytes;
using Bytes = std::vector<std::uint8_t>;

// Takes ints so that byte values and character literals can be mixed without casts at the call.
Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// "Photoshop 3.0\0", "8BIM", 0x0404, empty name, size.
Bytes PhotoshopHeader(std::uint32_t size) {
  // 14 bytes of signature with its zero, 4 of "8BIM", 2 of resource number and 2 for the empty
  // name make 22. The size field brings the header to 26.
  const std::string text("Photoshop 3.0\0" "8BIM\x04\x04\0\0", 22);
  Bytes out(text.begin(), text.end());
  // Writes the highest byte first: a size of 8 becomes 00 00 00 08.
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  return out;
}

TEST(RKIPTCInfoListTest, StandardBufferWithoutHeader) {
  TRKIPTCInfoList list;
  list.AddStringItem(2, 120, "abc");
  // Without the header the buffer opens with a record version dataset, 2:0 with value 00 02, which
  // is not in the list. 7 bytes of it and 8 of "abc" make 15, so a zero pads the buffer to an even
  // 16.
  EXPECT_EQ(list.SaveToStandardBuffer(false),
            B({0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x02, 0x1C, 0x02, 0x78, 0x00, 0x03, 0x61, 0x62, 0x63, 0x00}));
}

TEST(RKIPTCInfoListTest, StandardBufferWithPhotoshopHeader) {
  TRKIPTCInfoList list;
  list.AddStringItem(2, 120, "abc");
  // The size covers the dataset alone: a 5-byte head and 3 bytes of text. This form has no record
  // version dataset.
  Bytes expected = PhotoshopHeader(8);
  const Bytes dataset = B({0x1C, 0x02, 0x78, 0x00, 0x03, 0x61, 0x62, 0x63});
  expected.insert(expected.end(), dataset.begin(), dataset.end());
  EXPECT_EQ(list.SaveToStandardBuffer(true), expected);
  EXPECT_EQ(expected.size(), 34u);
}

TEST(RKIPTCInfoListTest, EmptyListSavesAnEmptyBuffer) {
  TRKIPTCInfoList list;
  // An empty list gives no bytes at all, so neither the header nor the record version appears on
  // its own.
  for (bool photoshop : {false, true}) EXPECT_EQ(list.SaveToStandardBuffer(photoshop), Bytes()) << photoshop;
  list.AddStringItem(2, 5, "T");
  list.DeleteItem(0);
  EXPECT_EQ(list.SaveToStandardBuffer(true), Bytes());
  TRKIPTCInfoList loaded;
  loaded.AddStringItem(2, 5, "T");
  const Bytes empty = list.SaveToStandardBuffer(false);
  // Loading zero bytes still empties the target, which held one item.
  loaded.LoadFromStandardBuffer(empty.data(), static_cast<std::int32_t>(empty.size()));
  EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(RKIPTCInfoListTest, RecordVersionDatasetIsNeverWritten) {
  TRKIPTCInfoList list;
  list.AddStringItem(2, 0, "\x00\x04");
  list.AddStringItem(2, 5, "T");
  // The 2:0 dataset here is the fixed one that opens the form without header. The list's own 2:0
  // item is left out, otherwise two would appear.
  EXPECT_EQ(list.SaveToStandardBuffer(false),
            B({0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x02, 0x1C, 0x02, 0x05, 0x00, 0x01, 'T', 0x00}));
}

TEST(RKIPTCInfoListTest, ExtendedLengthDatasetRoundTrips) {
  TRKIPTCInfoList list;
  const Bytes big(40000, 0x5A);
  list.AddBufferItem(2, 202, big.data(), static_cast<std::int32_t>(big.size()));
  const Bytes buffer = list.SaveToStandardBuffer(true);
  const Bytes head(buffer.begin() + iim::kPhotoshopHeaderSize, buffer.begin() + iim::kPhotoshopHeaderSize + 9);
  // The top bit in 0x80 0x04 says that the length follows in 4 bytes, here 0x9C40 = 40000. This
  // makes the head 5 + 4 = 9 bytes long.
  EXPECT_EQ(head, B({0x1C, 0x02, 0xCA, 0x80, 0x04, 0x00, 0x00, 0x9C, 0x40}));
  EXPECT_EQ(Bytes(buffer.begin() + 22, buffer.begin() + 26), B({0x00, 0x00, 0x9C, 0x49}));  // 40000 + 9
  TRKIPTCInfoList loaded;
  loaded.LoadFromStandardBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  ASSERT_EQ(loaded.GetCount(), 1);
  EXPECT_EQ(loaded.GetInfo(0).Length, 40000);
  EXPECT_EQ(loaded.GetStrings(0), std::string(40000, 'Z'));
  EXPECT_FALSE(loaded.UserChanged);
}

TEST(RKIPTCInfoListTest, LoadSkipsToTheFirstTagMarker) {
  // The two bytes before the first 0x1C are skipped. Then come 2:25 (0x19) and 1:90 (0x5A), so
  // records other than 2 are kept as well.
  const Bytes buffer = B({0x00, 0x42, 0x1C, 0x02, 0x19, 0x00, 0x02, 'h', 'i', 0x1C, 0x01, 0x5A, 0x00, 0x01, 'q'});
  TRKIPTCInfoList list;
  list.LoadFromStandardBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetRecordNumber(0), 2);
  EXPECT_EQ(list.GetDataSet(0), 25);
  EXPECT_EQ(list.GetStrings(0), "hi");
  EXPECT_EQ(list.GetRecordNumber(1), 1);
  EXPECT_EQ(list.GetDataSet(1), 90);
  EXPECT_EQ(list.GetStrings(1), "q");
}

TEST(RKIPTCInfoListTest, PhotoshopBlockIsFoundWhateverItsSizeBytesHold) {
  // A size of 0x1C would be taken for a tag marker by a plain scan.
  Bytes buffer = PhotoshopHeader(0x1C);
  // Four datasets of 7 bytes fill the 28 (0x1C) that the header announces. A scan that stopped at
  // the size byte would read record 0x1C, dataset 2 and length 0x1900, which runs past the end,
  // and would find nothing.
  for (int i = 0; i < 4; ++i) {
    const Bytes dataset = B({0x1C, 0x02, 0x19, 0x00, 0x02, 'k', static_cast<int>('0' + i)});
    buffer.insert(buffer.end(), dataset.begin(), dataset.end());
  }
  TRKIPTCInfoList list;
  list.LoadFromStandardBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetStrings(3), "k3");
}

TEST(RKIPTCInfoListTest, PhotoshopBlockWithAnotherResourceFirst) {
  // The first resource holds three 0x1C bytes and one pad byte, as resource data is padded to even
  // length. The loader must step over 4 bytes, not 3, to meet the next "8BIM", and must not take
  // the data for tag markers.
  const std::string text("Photoshop 3.0\0" "8BIM\x04\x25\0\0\0\0\0\x03\x1C\x1C\x1C\0" "8BIM\x04\x04\0\0\0\0\0\x07", 42);
  Bytes buffer(text.begin(), text.end());
  const Bytes dataset = B({0x1C, 0x02, 0x78, 0x00, 0x02, 'o', 'k'});
  buffer.insert(buffer.end(), dataset.begin(), dataset.end());
  TRKIPTCInfoList list;
  list.LoadFromStandardBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetStrings(0), "ok");
}

struct BadBuffer {
  const char* name;
  Bytes bytes;
  int kept;  // datasets read before the malformed one
};

class IIMBadInputTest : public ::testing::TestWithParam<BadBuffer> {};

TEST_P(IIMBadInputTest, StopsQuietlyKeepingEarlierDatasets) {
  TRKIPTCInfoList list;
  // Must be gone afterwards even where nothing can be read, so a kept count of 0 also proves that
  // the list was emptied.
  list.AddStringItem(9, 9, "old");
  list.LoadFromStandardBuffer(GetParam().bytes.data(), static_cast<std::int32_t>(GetParam().bytes.size()));
  EXPECT_EQ(list.GetCount(), GetParam().kept);
  if (GetParam().kept > 0) {
    EXPECT_EQ(list.GetStrings(0), "ok");
  }
  EXPECT_FALSE(list.UserChanged);
}

const Bytes kOk = {0x1C, 0x02, 0x78, 0x00, 0x02, 'o', 'k'};

// Puts a valid dataset in front, so the case shows that it is kept when the tail turns out to be
// malformed.
Bytes OkThen(Bytes tail) {
  Bytes out = kOk;
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// The heads and lengths are cut or point past the end. 0x7FFFFFFF would overflow a 32-bit position
// if added to it, and 0x80000000 has no positive counterpart in 32 bits, so taking its absolute
// value does not help. GarbageAfter shows that a stray byte between datasets ends the reading:
// skipping to a marker is done just before the first one.
INSTANTIATE_TEST_SUITE_P(
    Cases, IIMBadInputTest,
    ::testing::Values(BadBuffer{"Empty", {}, 0}, BadBuffer{"NoTagMarker", B({1, 2, 3, 4, 5, 6, 7}), 0},
                      BadBuffer{"HeadCut", OkThen(B({0x1C, 0x02, 0x78, 0x00})), 1},
                      BadBuffer{"LengthPastEnd", OkThen(B({0x1C, 0x02, 0x78, 0x00, 0x09, 'a'})), 1},
                      BadBuffer{"ExtendedLengthCut", OkThen(B({0x1C, 0x02, 0x78, 0x80, 0x04, 0x00, 0x00})), 1},
                      BadBuffer{"ExtendedLengthPastEnd",
                                OkThen(B({0x1C, 0x02, 0x78, 0x80, 0x04, 0x7F, 0xFF, 0xFF, 0xFF, 'a'})), 1},
                      BadBuffer{"ExtendedLengthMostNegative",
                                OkThen(B({0x1C, 0x02, 0x78, 0x80, 0x04, 0x80, 0x00, 0x00, 0x00, 'a'})), 1},
                      BadBuffer{"GarbageAfter", OkThen(B({0x00, 0x1C, 0x02, 0x78, 0x00, 0x01, 'x'})), 1},
                      BadBuffer{"PhotoshopCut", [] {
                                  const Bytes header = PhotoshopHeader(7);
                                  // 20 of the 26 header bytes: the block ends after the resource
                                  // number, before name and size.
                                  return Bytes(header.begin(), header.begin() + 20);
                                }(), 0},
                      BadBuffer{"PhotoshopWithoutIptc", [] {
                                  // A complete block with a different resource, whose data begins
                                  // like a dataset. It must not be read as IPTC.
                                  const std::string t("Photoshop 3.0\0" "8BIM\x03\xED\0\0\0\0\0\x02\x1C\x02", 28);
                                  return Bytes(t.begin(), t.end());
                                }(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RKIPTCInfoListTest, EmptyLastDatasetSurvivesSaveAndLoad) {
  TRKIPTCInfoList list;
  list.AddStringItem(2, 120, "ab");
  list.AddStringItem(2, 5, "");
  const Bytes buffer = list.SaveToStandardBuffer(false);
  // Record version, "ab", the empty dataset and the pad byte: 19 bytes made even.
  ASSERT_EQ(buffer.size(), 7u + 7u + 5u + 1u);  // with a pad byte
  const Bytes unpadded = list.SaveToStandardBuffer(true);
  ASSERT_EQ(unpadded.size(), 26u + 7u + 5u);  // ends right after the empty dataset's head
  TRKIPTCInfoList loaded;
  // The last head ends exactly where the buffer does. With a length of 0 that is complete, so the
  // bounds check must accept it.
  loaded.LoadFromStandardBuffer(unpadded.data(), static_cast<std::int32_t>(unpadded.size()));
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(loaded.GetDataSet(1), 5);
  EXPECT_EQ(loaded.GetInfo(1).Length, 0);
}

TEST(RKIPTCInfoListTest, NegativeExtendedLengthCountsAsItsAbsoluteValue) {
  // 0xFFFFFFFE is -2 as a signed number and is read as 2, which matches the two bytes that follow.
  const Bytes buffer = B({0x1C, 0x02, 0x78, 0x80, 0x04, 0xFF, 0xFF, 0xFF, 0xFE, 'o', 'k'});
  TRKIPTCInfoList list;
  list.LoadFromStandardBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetStrings(0), "ok");
}

TEST(RKIPTCInfoListTest, EditingSetsUserChanged) {
  TRKIPTCInfoList list;
  EXPECT_FALSE(list.UserChanged);
  list.AddStringItem(2, 5, "one");
  list.AddStringItem(2, 25, "two");
  // Reset after the adds, so that the flag checked next can come from the insert alone.
  list.UserChanged = false;
  list.InsertStringItem(0, 2, 120, "new");
  EXPECT_TRUE(list.UserChanged);
  EXPECT_EQ(list.GetStrings(0), "new");
  EXPECT_EQ(list.GetStrings(1), "one");
  EXPECT_EQ(list.GetStrings(2), "two");
  EXPECT_EQ(list.IndexOf(2, 25), 2);
  EXPECT_EQ(list.IndexOf(2, 26), -1);
  // Reading outside the list gives an empty string, whereas SetStrings throws for such an index.
  EXPECT_EQ(list.GetStrings(3), "");
  EXPECT_EQ(list.GetStrings(-1), "");

  // Run in this order on one list of three items. The edits of item 0 must come before Clear,
  // which leaves no item to edit.
  const std::function<void(TRKIPTCInfoList&)> edits[] = {
      [](TRKIPTCInfoList& l) { l.SetRecordNumber(0, 1); }, [](TRKIPTCInfoList& l) { l.SetDataSet(0, 7); },
      [](TRKIPTCInfoList& l) { l.SetStrings(0, "longer"); }, [](TRKIPTCInfoList& l) { l.DeleteItem(0); },
      [](TRKIPTCInfoList& l) { l.Clear(); },
      [](TRKIPTCInfoList& l) {
        TRKIPTCInfoList other;
        // Assigning an empty list to an already empty one still counts as a change.
        l.Assign(&other);
      }};
  for (const auto& edit : edits) {
    list.UserChanged = false;
    edit(list);
    EXPECT_TRUE(list.UserChanged);
  }
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(RKIPTCInfoListTest, SetStringsUpdatesLength) {
  TRKIPTCInfoList list;
  list.AddStringItem(2, 5, "one");
  list.SetStrings(0, "three");
  EXPECT_EQ(list.GetInfo(0).Length, 5);
  // With one item, index 1 is just past the end.
  EXPECT_THROW(list.SetStrings(1, "x"), EListError);
}

TEST(RKIPTCInfoListTest, NegativeBufferLengthAddsNothing) {
  TRKIPTCInfoList list;
  const char data[4] = {};
  // The refused item gives -1 in place of an index and leaves UserChanged alone.
  EXPECT_EQ(list.AddBufferItem(2, 5, data, -5), -1);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.UserChanged);
  TMemoryStream stream;
  list.SaveToStream(stream);
  // An empty list is two 4-byte zeros, the second being the count.
  EXPECT_EQ(StreamBytes(stream), std::string(8, '\0'));
}

TEST(RKIPTCInfoListTest, StreamFormRoundTrips) {
  TRKIPTCInfoList list;
  list.AddStringItem(2, 120, "ab");
  list.AddStringItem(1, 90, "");
  TMemoryStream stream;
  list.SaveToStream(stream);
  // 8 bytes up front, then 12 for record, dataset and length of each item plus its text: 8 + 14 +
  // 12 = 34.
  EXPECT_EQ(StreamBytes(stream), std::string("\0\0\0\0\x02\0\0\0"
                                             "\x02\0\0\0\x78\0\0\0\x02\0\0\0ab"
                                             "\x01\0\0\0\x5A\0\0\0\0\0\0\0",
                                             34));
  stream.SetPosition(0);
  TRKIPTCInfoList loaded;
  loaded.LoadFromStream(stream);
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(loaded.GetStrings(0), "ab");
  EXPECT_EQ(loaded.GetDataSet(1), 90);
  EXPECT_TRUE(loaded.UserChanged);
}

class IPTCStreamBadInputTest : public ::testing::TestWithParam<std::pair<const char*, std::string>> {};

TEST_P(IPTCStreamBadInputTest, FailsCleanlyAndChangesNothing) {
  TMemoryStream stream;
  stream.WriteBuffer(GetParam().second.data(), static_cast<std::int32_t>(GetParam().second.size()));
  stream.SetPosition(0);
  TRKIPTCInfoList list;
  list.AddStringItem(2, 5, "kept");
  // The add above may not decide the check below, so the flag starts out false.
  list.UserChanged = false;
  EXPECT_THROW(list.LoadFromStream(stream), EReadError);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetStrings(0), "kept");
  EXPECT_FALSE(list.UserChanged);
  EXPECT_EQ(stream.Position(), 0);
}

// CountPastEnd claims 64 records with no bytes behind it, and LengthPastEnd claims 9 bytes where 2
// follow. A negative length is an error here, not turned positive as in the standard buffer. The
// explicit sizes are needed because the literals contain zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, IPTCStreamBadInputTest,
    ::testing::Values(std::make_pair("Empty", std::string()),
                      std::make_pair("NoCount", std::string("\0\0\0\0\x01\0", 6)),
                      std::make_pair("NegativeCount", std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8)),
                      std::make_pair("CountPastEnd", std::string("\0\0\0\0\x40\0\0\0", 8)),
                      std::make_pair("LengthPastEnd", std::string("\0\0\0\0\x01\0\0\0\x02\0\0\0\x05\0\0\0\x09\0\0\0ab", 22)),
                      std::make_pair("NegativeLength",
                                     std::string("\0\0\0\0\x01\0\0\0\x02\0\0\0\x05\0\0\0\xFF\xFF\xFF\xFF", 20)),
                      std::make_pair("RecordCut", std::string("\0\0\0\0\x01\0\0\0\x02\0\0\0\x05\0", 14))),
    [](const auto& info) { return std::string(info.param.first); });

}  // namespace
