// Undo and redo stacks: limits, positions, captions, restoring size and format.

#include <gtest/gtest.h>

#include <string>

#include "imaging/processing/component/RastekProc.h"
#include "tests/support/Colours.h"

namespace {

using test_colours::kRed;
// Blue comes first in TRGB, so this colour has r = 0 and red has r = 255; the tests tell the two
// apart by r alone.
constexpr TRGB kBlue{255, 0, 0};

struct UndoFixture : ::testing::Test {
  UndoFixture() {
    raster.Allocate(3, 2, rk24RGB);
    proc.SetRKBitmap(&raster);
  }
  TRKBitmap raster;
  TRastekProc proc{nullptr};
};

// No limit is set, so the default of one applies. Fill saves the black picture, then PaintMark
// saves the red one and pushes the first out, so Undo can only go back to red.
TEST_F(UndoFixture, LimitOneKeepsTheSecondOperation) {
  proc.Fill(kRed);
  proc.PaintMark(0, kBlue);
  ASSERT_EQ(proc.UndoCount(), 1);
  EXPECT_EQ(proc.UndoCaptions(0), "PaintMark");
  proc.Undo();
  EXPECT_EQ(raster.GetPixels_rk24RGB(0, 0).r, 255);
}

TEST_F(UndoFixture, LimitsBelowOneCountAsOne) {
  for (std::int32_t limit : {0, -3}) {
    proc.SetUndoLimit(limit);
    EXPECT_EQ(proc.UndoLimit(), 1);
    proc.Fill(kRed);
    proc.Fill(kBlue);
    EXPECT_EQ(proc.UndoCount(), 1) << limit;
  }
}

TEST_F(UndoFixture, UndoRestoresAgainUntilCleared) {
  proc.SetUndoLimit(5);
  proc.Fill(kRed);
  proc.SaveUndoCaptioned("Second", rkuImage);
  proc.Fill(kBlue);
  // Entries: "Fill" (black), "Second" (red), "Fill" (red).
  ASSERT_EQ(proc.UndoCount(), 3);
  EXPECT_EQ(proc.UndoCaptions(1), "Second");
  EXPECT_EQ(proc.UndoPeekAt(0), rkuImage);
  EXPECT_EQ(proc.UndoPeekAt(3), rkuUnknown);
  EXPECT_EQ(proc.UndoPeekAt(-1), rkuUnknown);
  // Index 0 is the newest entry, so 2 reaches the oldest, the black picture. Restoring does not
  // remove the entry, which is why the same call works twice and the count stays 3.
  proc.UndoAt(2);
  EXPECT_EQ(raster.GetPixels_rk24RGB(0, 0).r, 0);
  proc.UndoAt(2);
  EXPECT_EQ(proc.UndoCount(), 3);
  proc.UndoAt(7);  // outside: nothing
  EXPECT_EQ(raster.GetPixels_rk24RGB(0, 0).r, 0);
  // Drops only the newest entry: three become two, and "Second" moves from index 1 to 0.
  proc.ClearUndo();
  EXPECT_EQ(proc.UndoCount(), 2);
  EXPECT_EQ(proc.UndoCaptions(0), "Second");
  // Writing a caption outside the stack is ignored and reading one gives an empty string, so
  // callers need no range check.
  proc.SetUndoCaptions(5, "ignored");
  proc.SetUndoCaptions(0, "Renamed");
  EXPECT_EQ(proc.UndoCaptions(0), "Renamed");
  EXPECT_EQ(proc.UndoCaptions(5), "");
}

TEST_F(UndoFixture, RedoIsTheTwinStack) {
  proc.SetUndoLimit(2);
  proc.Fill(kRed);
  // Saves the red picture in the redo stack before blue covers it. Redo then brings red back, and
  // the entry stays until ClearRedo removes it.
  proc.SaveRedoCaptioned("Redo me", rkuImage);
  proc.Fill(kBlue);
  EXPECT_EQ(proc.RedoCount(), 1);
  EXPECT_EQ(proc.RedoCaptions(0), "Redo me");
  proc.Redo();
  EXPECT_EQ(raster.GetPixels_rk24RGB(0, 0).r, 255);
  proc.ClearRedo();
  EXPECT_EQ(proc.RedoCount(), 0);
}

TEST_F(UndoFixture, UndoBringsBackSizeAndFormat) {
  TRKBitmap bits;
  bits.Allocate(9, 2, rk1g);
  // Pixel 8 lies in the second byte of a 9-pixel row, and the later cut to width 4 removes it. It
  // can return only if size, format and bits are all restored.
  bits.SetPixels_rk1g(8, 1, true);
  proc.SetRKBitmap(&bits);
  proc.SaveUndoCaptioned("ConvertTo24Bit", rkuImage);
  bits.SetPixelFormat(rk24RGB);
  bits.SetWidth(4);
  proc.Undo();
  EXPECT_EQ(bits.PixelFormat, rk1g);
  EXPECT_EQ(bits.Width, 9);
  EXPECT_TRUE(bits.GetPixels_rk1g(8, 1));
}

TEST(Undo, AnEmptyImageSavesNothing) {
  // No raster is attached, so there are no pixels to copy, and neither an image nor a selection
  // entry may be made.
  TRastekProc proc(nullptr);
  proc.SaveUndoCaptioned("Nothing", rkuImage);
  proc.SaveUndo(rkuSelection);
  EXPECT_EQ(proc.UndoCount(), 0);
}

}  // namespace
