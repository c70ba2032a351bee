// The selection stream of the single-image view, byte for byte, and the streams it refuses.

#include <climits>
#include <string>
#include <vector>

#include "platform/rtl/objects/Streams.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<std::int64_t> ints_and_bytes) {
  std::vector<std::uint8_t> out;
  for (std::int64_t v : ints_and_bytes) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// The shift works on the unsigned form, so a negative number goes out as its two's complement
// bytes, low byte first: 10 gives 0A 00 00 00 and -1 gives FF FF FF FF.
void Int(std::vector<std::uint8_t>& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// A 10 x 3 image with two outlines (a rectangle and, after a separator, three points of
// another) and a 1-bit mask holding columns 1..3 and 6..8 of rows 0 and 1.
std::vector<std::uint8_t> Golden() {
  std::vector<std::uint8_t> s;
  Int(s, 10);
  Int(s, 3);
  Int(s, 8);
  // The count of 8 takes in the separator, which fills a whole point of its own: index 4 is the
  // separator pair and index 7 is (9, 1).
  for (std::int32_t v : {1, 0, 4, 0, 4, 2, 1, 2, 0xFFFFF, 0xFFFFF, 6, 0, 9, 0, 9, 1}) Int(s, v);
  // These match the smallest x and y among the points, 1 and 0, and one past the largest, 9 and 2.
  for (std::int32_t v : {1, 0, 10, 3}) Int(s, v);
  s.push_back(1);  // a selection exists
  // One bit per pixel, the leftmost in the high bit: 0x73 is 0111 0011, columns 1 to 3, 6 and 7,
  // and the 0x80 after it is column 8. Ten bits need two bytes, padded to four.
  Int(s, 1);
  // Both corners belong to the mask box: columns 1 to 8, rows 0 and 1.
  for (std::int32_t v : {1, 0, 8, 1}) Int(s, v);
  s.push_back(0);  // not full
  // Rows of 4 bytes, bottom row first.
  for (std::uint8_t b : Bytes({0, 0, 0, 0, 0x73, 0x80, 0, 0, 0x73, 0x80, 0, 0})) s.push_back(b);
  return s;
}

class SelectionStream : public ViewFixture {
 protected:
  SelectionStream() { SetImage(10, 3); }

  bool Load(const std::vector<std::uint8_t>& bytes, std::int32_t* position = nullptr) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Writing leaves the position at the end, so without this the load would find nothing to read.
    stream.SetPosition(0);
    const bool loaded = view->LoadSelectionFromStream(stream);
    if (position) *position = stream.Position();
    return loaded;
  }

  std::vector<std::uint8_t> Saved() {
    TMemoryStream stream;
    view->SaveSelectionToStream(stream);
    const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
    return std::vector<std::uint8_t>(p, p + stream.Size());
  }
};

TEST_F(SelectionStream, AStoredSelectionLoadsAndSavesTheSameBytes) {
  ASSERT_TRUE(Load(Golden()));
  EXPECT_TRUE(view->HasSelection);
  ASSERT_EQ(view->GetPolySelCount(), 8);
  EXPECT_EQ(view->GetPolySelArray()[4].x, kPolygonSeparator);
  EXPECT_EQ(view->GetPolySelArray()[7].y, 1);
  EXPECT_TRUE(view->SelectionMask.IsPointInside(2, 1));
  EXPECT_TRUE(view->SelectionMask.IsPointInside(8, 0));
  // Column 5 lies within the mask box but its bit is clear. Row 2 is the blank row stored first,
  // so a mask read top down would fail the next check.
  EXPECT_FALSE(view->SelectionMask.IsPointInside(5, 1));
  EXPECT_FALSE(view->SelectionMask.IsPointInside(2, 2));
  EXPECT_EQ(view->SelectionMask.X2, 8);
  EXPECT_EQ(Saved(), Golden());
}

TEST_F(SelectionStream, AnEmptySelectionIsStoredWithAnEmptyMaskBox) {
  std::vector<std::uint8_t> expected;
  for (std::int32_t v : {10, 3, 0, 0, 0, 0, 0}) Int(expected, v);
  expected.push_back(0);
  Int(expected, 1);
  // The first corner lies beyond the second, so the box holds no pixel. A reversed box is accepted
  // here, where the selection flag is 0, but refused in the golden stream, where it is 1.
  for (std::int32_t v : {INT_MAX, INT_MAX, 0, 0}) Int(expected, v);
  expected.push_back(0);
  expected.resize(expected.size() + 12, 0);
  EXPECT_EQ(Saved(), expected);
  EXPECT_TRUE(Load(expected));
  EXPECT_FALSE(view->HasSelection);
}

TEST_F(SelectionStream, ASoftMaskKeepsItsBytes) {
  std::vector<std::uint8_t> s;
  for (std::int32_t v : {10, 3, 0, 0, 0, 0, 0}) Int(s, v);
  s.push_back(1);
  Int(s, 8);
  for (std::int32_t v : {2, 1, 2, 1}) Int(s, v);
  s.push_back(0);
  std::vector<std::uint8_t> rows(3 * 12, 0);
  // Ten one-byte pixels are padded to a row of 12, so index 14 is column 2 of the second stored
  // row.
  rows[12 + 2] = 200;  // the middle row is the second stored
  s.insert(s.end(), rows.begin(), rows.end());
  ASSERT_TRUE(Load(s));
  EXPECT_EQ(view->SelectionMask.BitsPerPixel, 8);
  EXPECT_EQ(view->SelectionMask.GetPixel(2, 1), 200);
  EXPECT_EQ(Saved(), s);
}

TEST_F(SelectionStream, ABadStreamIsRefusedAndChangesNothing) {
  ASSERT_TRUE(Load(Golden()));
  const std::vector<std::uint8_t> before = Saved();
  const auto patched = [](std::size_t offset, std::vector<std::uint8_t> value) {
    std::vector<std::uint8_t> s = Golden();
    std::copy(value.begin(), value.end(), s.begin() + static_cast<std::ptrdiff_t>(offset));
    return s;
  };
  const auto le = [](std::int32_t v) {
    std::vector<std::uint8_t> out;
    Int(out, v);
    return out;
  };
  // This is offset 76. Counted from it, the selection flag is at 16, the bits per pixel at 17, the
  // mask box at 21 and the full flag at 37, so a change to the layout in Golden has to be carried
  // into the table.
  const std::size_t afterPoints = 12 + 8 * 8;
  const struct {
    const char* name;
    std::vector<std::uint8_t> stream;
  } rows[] = {
      {"another width", patched(0, le(11))},
      {"another height", patched(4, le(2))},
      {"negative count", patched(8, le(-1))},
      {"count beyond the stream", patched(8, le(0x7FFFFFFF))},
      {"selection flag 2", patched(afterPoints + 16, {2})},
      {"4 bits per pixel", patched(afterPoints + 17, le(4))},
      {"0 bits per pixel", patched(afterPoints + 17, le(0))},
      {"mask box past the image", patched(afterPoints + 21 + 8, le(10))},
      {"mask box turned round", patched(afterPoints + 21, le(9))},
      {"full flag 7", patched(afterPoints + 37, {7})},
      {"no stream", {}},
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(Load(row.stream)) << row.name;
    EXPECT_EQ(Saved(), before) << row.name;
  }
  const std::vector<std::uint8_t> golden = Golden();
  // Each proper prefix is tried, from 0 to 125 of the 126 bytes, so the cuts fall inside fields
  // and mask rows as well as between them.
  for (std::size_t length = 0; length < golden.size(); ++length) {
    EXPECT_FALSE(Load(std::vector<std::uint8_t>(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(length))))
        << "cut at " << length;
    ASSERT_EQ(Saved(), before) << "cut at " << length;
  }
}

TEST_F(SelectionStream, AnotherImageSizeIsRefusedAfterItsEightBytes) {
  SetImage(100, 80);
  std::vector<std::uint8_t> s;
  for (std::int32_t v : {100, 81, 0}) Int(s, v);
  std::int32_t position = 0;
  EXPECT_FALSE(Load(s, &position));
  // Only the width and height have been read; the count that follows stays in the stream.
  EXPECT_EQ(position, 8);
}

}  // namespace
