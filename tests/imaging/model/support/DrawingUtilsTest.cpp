// Shadows and 3-D outlines on a framework bitmap, the stream write that collects short
// writes, and the library's process-wide lock.
#include <gtest/gtest.h>

#include <thread>

#include "imaging/model/containers/SafeStreamWrite.h"
#include "imaging/model/support/Shadows.h"
#include "imaging/model/support/ThreadLock.h"
#include "platform/gfx/Bitmap.h"

namespace {

constexpr TColor kWhite = 0xFFFFFF;
// Its three bytes differ, so it equals no Grey value, nor black or white. A pixel that still has
// it was not drawn on.
constexpr TColor kUnset = 0x123456;

// Puts one level in all three channels, so their order does not matter: 93 gives 0x5D5D5D.
TColor Grey(int level) { return level | level << 8 | level << 16; }

class ShadowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap_.SetPixelFormat(pf24bit);
    bitmap_.SetSize(40, 40);
    // The brush keeps this colour after the fill, so a test that draws solid shapes sets its own
    // colour first.
    canvas().Brush.Color = kUnset;
    canvas().FillRect(Rect(0, 0, 40, 40));
  }
  TCanvas& canvas() { return *bitmap_.Canvas(); }
  TColor At(int x, int y) { return canvas().Pixels(x, y); }

 private:
  TBitmap bitmap_;
};

// The width counts both edges, 14 - 10 + 1 = 5, and the shadow starts that far below the top: 2 +
// 5 = row 7. It covers columns 10 to 13 and rows 7 to 30.
TEST_F(ShadowTest, SolidRightShadowFillsBelowTheStripWidth) {
  canvas().Brush.Color = 0;
  RKRightShadow(canvas(), 10, 2, 14, 30, rkstSolid);  // w = 5
  EXPECT_EQ(At(10, 7), 0);
  EXPECT_EQ(At(13, 30), 0);
  EXPECT_EQ(At(14, 30), kUnset);  // FillRect leaves out its right column
  EXPECT_EQ(At(10, 6), kUnset);
  EXPECT_EQ(At(10, 31), kUnset);
}

// The right shadow with its axes exchanged: h = 13 - 10 + 1 = 4, so the fill starts at column 2 +
// 4 = 6 and covers rows 10 to 12.
TEST_F(ShadowTest, SolidBottomShadowFillsRightOfTheStripHeight) {
  canvas().Brush.Color = 0;
  RKBottomShadow(canvas(), 2, 10, 30, 13, rkstSolid);  // h = 4
  EXPECT_EQ(At(6, 10), 0);
  EXPECT_EQ(At(30, 12), 0);
  EXPECT_EQ(At(30, 13), kUnset);
  EXPECT_EQ(At(5, 10), kUnset);
}

// Each column is one line of a single grey, starting at row 5. The excluded end moves down by one
// per column: 20 - 5 + 0 + 3 = 18 for column 0 and 22 for column 4, which gives the strip a
// slanted end. The bottom shadow does the same by rows, with ends at columns 28 to 32.
TEST_F(ShadowTest, Smooth1DrawsRampColumns) {
  RKRightShadow(canvas(), 0, 0, 4, 20, rkstSmooth1);  // w = 5: ramp 93, 114, 139, 170, 208
  EXPECT_EQ(At(0, 4), kUnset);
  EXPECT_EQ(At(0, 5), Grey(93));
  EXPECT_EQ(At(0, 17), Grey(93));
  EXPECT_EQ(At(0, 18), kUnset);  // line end excluded: 20 - 5 + 0 + 3
  EXPECT_EQ(At(4, 21), Grey(208));
  EXPECT_EQ(At(4, 22), kUnset);
  RKBottomShadow(canvas(), 10, 30, 30, 34, rkstSmooth1);  // h = 5
  EXPECT_EQ(At(15, 30), Grey(93));
  EXPECT_EQ(At(27, 30), Grey(93));
  EXPECT_EQ(At(28, 30), kUnset);
  EXPECT_EQ(At(31, 34), Grey(208));
}

// Column 0 shows the fade: white at row 0, 103 at row 3 and its full 93 at row 5. The diagonal cut
// leaves column 0 untouched at row 8 and columns 0 to 2 at row 10. Column 4 lies one past the
// given right edge of 3 and comes out white.
TEST_F(ShadowTest, Smooth2FadesInAndCutsDiagonally) {
  RKRightShadow(canvas(), 0, 0, 3, 9, rkstSmooth2);  // w = 4, h = 10
  // Expected greys computed with Python from the fade and ramp formulas.
  const struct {
    int j;
    TColor cells[5];
  } rows[] = {
      {0, {Grey(255), Grey(255), Grey(255), Grey(255), Grey(255)}},
      {3, {Grey(103), Grey(120), Grey(154), Grey(198), Grey(255)}},
      {5, {Grey(93), Grey(120), Grey(154), Grey(198), Grey(255)}},
      {8, {kUnset, Grey(120), Grey(154), Grey(198), Grey(255)}},
      {10, {kUnset, kUnset, kUnset, Grey(198), Grey(255)}},
  };
  for (const auto& row : rows) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At(i, row.j), row.cells[i]) << i << "," << row.j;
  }
  RKBottomShadow(canvas(), 20, 20, 29, 23, rkstSmooth2);  // the same strip turned
  // Offsets are exchanged against the table above: 3 across and 1 down here is row 3, column 1
  // there, hence 120.
  EXPECT_EQ(At(20 + 3, 20 + 1), Grey(120));
  EXPECT_EQ(At(20 + 10, 20 + 3), Grey(198));
  EXPECT_EQ(At(20 + 10, 20 + 2), kUnset);
}

TEST_F(ShadowTest, NoneDrawsNothing) {
  RKRightShadow(canvas(), 0, 0, 5, 5, rkstNone);
  RKBottomShadow(canvas(), 0, 0, 5, 5, rkstNone);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, y), kUnset);
  }
}

// The light top line covers columns 2 to 5 and the dark right line is seen from row 3, so neither
// reaches (6, 2). The inside is not filled.
TEST_F(ShadowTest, Draw3DRectLeavesTheTopRightCorner) {
  RKDraw3DRect(canvas(), 2, 2, 6, 5, kWhite, 0);
  EXPECT_EQ(At(2, 2), kWhite);
  EXPECT_EQ(At(2, 4), kWhite);
  EXPECT_EQ(At(5, 2), kWhite);
  EXPECT_EQ(At(6, 2), kUnset);
  EXPECT_EQ(At(2, 5), 0);  // the bottom line starts there and paints over
  EXPECT_EQ(At(5, 5), 0);
  EXPECT_EQ(At(6, 5), 0);
  EXPECT_EQ(At(6, 3), 0);
  EXPECT_EQ(At(4, 4), kUnset);
  EXPECT_EQ(canvas().Brush.Color, kUnset);  // the caller's brush is left alone
}

// Accepts at most `room` more bytes.
class ShortStream : public TMemoryStream {
 public:
  explicit ShortStream(std::int32_t room) : room_(room) {}
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    // The room shrinks by what was really written, so once it is used up a further write stores
    // nothing and returns 0.
    const std::int32_t n = TMemoryStream::Write(Buffer, std::min(Count, room_));
    room_ -= n;
    return n;
  }

 private:
  std::int32_t room_;
};

// The first write leaves 2 of the 6 bytes, so the second stores only half of its 4 and raises the
// flag. A later write to a roomy stream does not lower it, so one check after a series of writes
// is enough, provided the flag starts as false.
TEST(SafeStreamWriteTest, ShortWriteSetsTheFlagForGood) {
  ShortStream stream(6);
  bool error = false;
  SafeStreamWrite(stream, error, "abcd", 4);
  EXPECT_FALSE(error);
  SafeStreamWrite(stream, error, "efgh", 4);
  EXPECT_TRUE(error);
  ShortStream roomy(100);
  SafeStreamWrite(roomy, error, "ijkl", 4);
  EXPECT_TRUE(error);
}

// The second guard on the same thread could not be taken if the lock were not recursive.
TEST(ThreadLockTest, IsRecursiveAndExcludesOtherThreads) {
  std::lock_guard outer(gThreadCS);
  std::lock_guard inner(gThreadCS);
  // Starts as true so that the test passes only if the other thread really tried and was refused.
  bool otherGotIt = true;
  // The attempt needs a thread of its own, since the owner of a recursive lock would succeed.
  // Joining at once makes the result ready to read while both guards are still held.
  std::thread([&] {
    otherGotIt = gThreadCS.try_lock();
    if (otherGotIt) gThreadCS.unlock();
  }).join();
  EXPECT_FALSE(otherGotIt);
}

}  // namespace
