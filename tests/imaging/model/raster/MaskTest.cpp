/*
 * Checks a selection mask at depths of 1 and 8 bits: its pixel bits, the box around what was
 * selected (X1, Y1, X2, Y2, edges inclusive) and the Full flag. A test allocates bits, changes
 * them by pixels, polygons, lines, moves or resizes, and then compares the pixels with a predicate
 * or a picture and the box with fixed corners. The box is checked apart from the bits because it
 * can be wider than the pixels still set. The last tests send small rasters through a mask and
 * look at which destination pixels changed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/rtl/core/OutOfMemory.h"
#include "tests/support/MaskPicture.h"

namespace {

using model_test::MaskPicture;

// Uses EXPECT and not ASSERT, so one call reports every edge that differs. The edges are
// inclusive: a single pixel at (3, 4) has the box 3, 4, 3, 4.
void ExpectBox(const TRKMask& m, int x1, int y1, int x2, int y2) {
  EXPECT_EQ(m.X1, x1);
  EXPECT_EQ(m.Y1, y1);
  EXPECT_EQ(m.X2, x2);
  EXPECT_EQ(m.Y2, y2);
}

// An empty box has its low edges at INT_MAX and its high edges at 0. Taking the minimum and
// maximum with a first pixel at x = 3 then gives 3 for both edges.
void ExpectEmptyBox(const TRKMask& m) { ExpectBox(m, INT_MAX, INT_MAX, 0, 0); }

TEST(Mask, SetPixelGrowsTheBoxAndClearingKeepsIt) {
  TRKMask m;
  m.AllocateBits(10, 10, 1);
  EXPECT_TRUE(m.IsEmpty());
  m.SetPixel(3, 4, 1);
  ExpectBox(m, 3, 4, 3, 4);
  EXPECT_NE(m.GetPixel(3, 4), 0);
  // At depth 1 a set pixel reads as its bit within the byte, leftmost pixel highest: x = 3 gives
  // 16, not 1. Tests that serve both depths therefore compare with 0.
  EXPECT_EQ(m.GetPixel(3, 4), 128 >> 3);  // the bit's mask byte
  m.SetPixel(3, 4, 0);
  EXPECT_EQ(m.GetPixel(3, 4), 0);
  // Clearing the only selected pixel leaves the box as it was, so a box that is not empty does not
  // prove that a pixel is set.
  ExpectBox(m, 3, 4, 3, 4);
}

TEST(Mask, OutsideIsNeverWrittenAndReadsZero) {
  TRKMask m;
  m.AllocateBits(4, 3, 8);
  // Keeps the raw rows, whole RowLen included, because a stray write at x = 4 could land where
  // GetPixel on the tested points would not show it.
  const std::vector<std::uint8_t> before(m.Bits, m.Bits + m.RowLen * m.Height);
  // One step past each side, then a point whose row offset would overflow 32 bits if it were
  // computed before the range check. The first pair names its type so that the braced ones after
  // it can be deduced.
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {INT_MAX, INT_MAX}}) {
    m.SetPixel(x, y, 255);
    EXPECT_EQ(m.GetPixel(x, y), 0);
    EXPECT_FALSE(m.IsPointInside(x, y));
  }
  // A rejected write must not grow the box either.
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(std::vector<std::uint8_t>(m.Bits, m.Bits + m.RowLen * m.Height), before);
}

TEST(Mask, FullFollowsTheSoftMasksValues) {
  TRKMask m;
  m.AllocateBits(5, 2, 8);
  m.Fill(255);
  EXPECT_TRUE(m.Full);
  // One value below 255 is enough to drop Full at once, without a call to SyncFull.
  m.SetPixel(0, 0, 128);
  EXPECT_FALSE(m.Full);
  EXPECT_EQ(m.GetPixel(0, 0), 128);
  m.Fill(255);
  m.SyncFull();
  EXPECT_TRUE(m.Full);
  // A write through the row pointer goes past the mask's own bookkeeping, so Full is stale until
  // SyncFull reads the bytes again.
  m.GetScanLine(1)[m.RowLen - 1] = 0;  // padding counts too
  m.SyncFull();
  EXPECT_FALSE(m.Full);
}

TEST(Mask, SquareLeavesItsRightAndBottomEdgesOut) {
  TRKMask m;
  m.AllocateBits(20, 20, 1);
  // Corners at 0 and 10 select columns and rows 0 to 9, 100 pixels in all, which lets neighbouring
  // polygons share an edge without sharing pixels.
  const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  m.DrawPolygon(1, square, 4);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(m.GetPixel(x, y) != 0, x < 10 && y < 10) << x << "," << y;
  ExpectBox(m, 0, 0, 9, 9);
}

TEST(Mask, SeparatedPolygonsFillIndependentlyAndOverlapsFollowEvenOdd) {
  TRKMask m;
  m.AllocateBits(16, 8, 1);
  // One path round square A = [0,4)^2 and then B = [2,6)^2: the overlap is covered twice.
  // After the separator a separate rectangle [10,14) x [1,3).
  const TPoint points[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2},
                           {kPolygonSeparator, 0}, {10, 1}, {14, 1}, {14, 3}, {10, 3}};
  // The first run closes from (2, 2) back to (0, 0), so the diagonal between the squares is walked
  // once each way and cancels out under the even-odd rule. The separator ends that run, and the
  // rectangle is filled on its own.
  m.DrawPolygon(1, points, 15);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      // Covered once means set, covered twice means clear: (1, 1) lies in A only and is set, (3,
      // 3) lies in both and is not.
      const bool a = x < 4 && y < 4, b = x >= 2 && x < 6 && y >= 2 && y < 6;
      const bool c = x >= 10 && x < 14 && y >= 1 && y < 3;
      ASSERT_EQ(m.GetPixel(x, y) != 0, (a != b) || c) << x << "," << y;
    }
  // The box joins all the runs: left and top from A, the right edge 13 from the rectangle and the
  // bottom edge 5 from B.
  ExpectBox(m, 0, 0, 13, 5);
}

struct EmptyRun {
  // Becomes part of the test's name, so it has to be unique in the suite and made of letters and
  // digits.
  const char* name;
  std::vector<TPoint> points;
};

class MaskPolygonWritingNothing : public ::testing::TestWithParam<EmptyRun> {};

// The last polygon of the array decides the box: one that writes nothing empties it.
TEST_P(MaskPolygonWritingNothing, EmptiesTheBox) {
  TRKMask m;
  // Twelve rows, 0 to 11, so a polygon that starts at y = 12 lies wholly below.
  m.AllocateBits(12, 12, 1);
  const std::vector<TPoint>& p = GetParam().points;
  m.DrawPolygon(1, p.data(), static_cast<std::int32_t>(p.size()));
  EXPECT_TRUE(m.IsEmpty());
  ExpectEmptyBox(m);
}

// The collinear runs enclose no area, and the two outer triangles end at row -1 or start at row
// 12. FinalSeparator shows that a separator at the very end opens one more run, an empty one,
// which empties the box although a square came before it.
INSTANTIATE_TEST_SUITE_P(
    Runs, MaskPolygonWritingNothing,
    ::testing::Values(EmptyRun{"Collinear", {{1, 1}, {5, 5}, {9, 9}}},
                      EmptyRun{"CollinearAfterSquare",
                               {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {kPolygonSeparator, 0}, {1, 1}, {8, 1}, {5, 1}}},
                      EmptyRun{"EmptyRunBetweenSeparators",
                               {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {kPolygonSeparator, 0}, {kPolygonSeparator, 0}}},
                      EmptyRun{"FinalSeparator", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {kPolygonSeparator, 0}}},
                      EmptyRun{"AboveTheMask", {{1, -6}, {8, -6}, {4, -1}}},
                      EmptyRun{"BelowTheMask", {{1, 12}, {8, 12}, {4, 20}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mask, DrawPolygonWithoutPointsDoesNothing) {
  TRKMask m;
  m.AllocateBits(4, 4, 1);
  // Gives the mask a box to lose. A call with no points must keep it, unlike a run that has points
  // or a separator but writes nothing.
  m.SetPixel(1, 1, 1);
  // The count decides before the array is looked at: null comes with 0, and a negative count is
  // treated the same way.
  m.DrawPolygon(1, nullptr, 0);
  const TPoint one[] = {{0, 0}};
  m.DrawPolygon(1, one, -1);
  ExpectBox(m, 1, 1, 1, 1);
}

TEST(Mask, HorizontalLineIsClampedAndCounted) {
  TRKMask m;
  m.AllocateBits(10, 3, 8);
  m.Fill(255);
  // Both ends belong to the line, and the part left of the mask is cut off: -5 to 3 becomes 0 to
  // 3, and the result is the 4 pixels written.
  EXPECT_EQ(m.DrawHorizontalLine(7, -5, 3, 2), 4);
  EXPECT_EQ(m.GetPixel(0, 2), 7);
  EXPECT_EQ(m.GetPixel(3, 2), 7);
  EXPECT_EQ(m.GetPixel(4, 2), 255);
  EXPECT_FALSE(m.Full);
  // A line that starts right of the last column counts 0, and so does one whose end lies before
  // its start; the ends are not swapped.
  EXPECT_EQ(m.DrawHorizontalLine(7, 12, 20, 0), 0);
  EXPECT_EQ(m.DrawHorizontalLine(7, 5, 4, 0), 0);
}

// Rows above or below the mask write nothing, not even on the edge rows.
TEST(Mask, HorizontalLineOutsideTheRowsWritesNothing) {
  TRKMask m;
  m.AllocateBits(10, 3, 8);
  m.Fill(255);
  for (const std::int32_t y : {-1, 3, INT_MIN, INT_MAX}) EXPECT_EQ(m.DrawHorizontalLine(7, 0, 9, y), 0) << y;
  // Every byte was 255, so a single 7 written on an edge row would make SyncFull drop Full.
  m.SyncFull();
  EXPECT_TRUE(m.Full);
}

struct CutPolygon {
  const char* name;
  std::vector<TPoint> points;
  // One string for each row of the mask, with # for a selected pixel and a dot for a clear one.
  std::vector<std::string> picture;
  // The rows of the box are cut to the mask, but its columns are those of the whole polygon: the
  // first case expects 1 to 8 although the rows inside hold only 3 to 6.
  int x1, y1, x2, y2;
};

class MaskPolygonCut : public ::testing::TestWithParam<CutPolygon> {};

// A polygon that crosses the top or bottom edge fills only its rows inside the mask. The
// triangles step one pixel inwards every second row (slope 4 / 8), so each row's span
// differs from its neighbours' two rows away.
TEST_P(MaskPolygonCut, FillsOnlyTheRowsInside) {
  const CutPolygon& c = GetParam();
  TRKMask m;
  m.AllocateBits(10, 6, 1);
  auto draw = [&] { m.DrawPolygon(1, c.points.data(), static_cast<std::int32_t>(c.points.size())); };
  // However far its corners lie, the fill takes the time of the mask's rows: a child that
  // walked every row in between would not be done within the minute it is given.
  EXPECT_EXIT((::alarm(60), draw(), std::_Exit(0)), ::testing::ExitedWithCode(0), "");
  // Without this return a fill that was too slow in the child would run again here, where no alarm
  // stops it.
  if (HasFailure()) return;
  // The child drew into its own copy of the mask, so the polygon has to be drawn once more in this
  // process.
  draw();
  EXPECT_EQ(MaskPicture(m), c.picture);
  ExpectBox(m, c.x1, c.y1, c.x2, c.y2);
}

// In the last case the edges are 2 * INT_MAX = 4294967294 rows high, more than a signed 32-bit
// difference can hold. Its box goes to column 7, one short of the far corner at 8, while the rows
// inside select columns 2 to 4.
INSTANTIATE_TEST_SUITE_P(
    Edges, MaskPolygonCut,
    ::testing::Values(
        // Rows -4 .. 3: spans 1..8, 1..8, 2..7, 2..7, then inside 3..6, 3..6, 4..5, 4..5.
        CutPolygon{"NarrowingAcrossTheTop",
                   {{1, -4}, {9, -4}, {5, 4}},
                   {"...####...", "...####...", "....##....", "....##....", "..........", ".........."},
                   1, 0, 8, 3},
        // Rows 2 .. 9: empty, empty, 4..5, 4..5, then below the mask 3..6, 3..6, 2..7, 2..7.
        CutPolygon{"WideningAcrossTheBottom",
                   {{5, 2}, {9, 10}, {1, 10}},
                   {"..........", "..........", "..........", "..........", "....##....", "....##...."},
                   1, 2, 8, 5},
        // The slanted edge crosses the mask's rows at x = 5 + 6 y / (2^32 - 2): 5 on each.
        CutPolygon{"ReachingTheEndsOfTheCoordinates",
                   {{2, -INT_MAX}, {2, INT_MAX}, {8, INT_MAX}},
                   {"..###.....", "..###.....", "..###.....", "..###.....", "..###.....", "..###....."},
                   2, 0, 7, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A 10 x 10 block in the top-left corner of a 20 x 20 mask, moved left and up.
class MaskTranslate : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    m.AllocateBits(20, 20, GetParam());
    const TPoint block[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Both depths start from the same picture with the box (0, 0)-(9, 9); only the value for
    // selected differs, 255 or 1.
    m.DrawPolygon(GetParam() == 8 ? 255 : 1, block, 4);
  }
  TRKMask m;
};

TEST_P(MaskTranslate, WithoutClipTheShiftIsReducedToKeepTheBoxInside) {
  std::int32_t dx = -5, dy = 2;
  // The shifts are passed by reference and come back as the ones applied. The box already touches
  // column 0, so dx goes from -5 to 0, while dy = 2 moves the bottom row from 9 to 11 and fits.
  m.TranslateBitmap(dx, dy, false);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 2);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(m.GetPixel(x, y) != 0, x < 10 && y >= 2 && y < 12) << x << "," << y;
  ExpectBox(m, 0, 2, 9, 11);
}

TEST_P(MaskTranslate, WithClipWhatLeavesTheMaskIsDropped) {
  std::int32_t dx = -5, dy = -3;
  // With clipping the shifts stay as asked and the pixels give way: columns 5 to 9 arrive at 0 to
  // 4 and rows 3 to 9 at 0 to 6.
  m.TranslateBitmap(dx, dy, true);
  EXPECT_EQ(dx, -5);
  EXPECT_EQ(dy, -3);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(m.GetPixel(x, y) != 0, x < 5 && y < 7) << x << "," << y;
  ExpectBox(m, 0, 0, 4, 6);
}

TEST_P(MaskTranslate, UnalignedMoveKeepsEveryPixel) {
  // Three is no multiple of 8, so at depth 1 bits have to cross from one byte to the next: column
  // 7, the last bit of byte 0, arrives at column 10 in byte 1.
  std::int32_t dx = 3, dy = 1;
  m.TranslateBitmap(dx, dy, false);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(m.GetPixel(x, y) != 0, x >= 3 && x < 13 && y >= 1 && y < 11) << x << "," << y;
  ExpectBox(m, 3, 1, 12, 10);
}

INSTANTIATE_TEST_SUITE_P(Depths, MaskTranslate, ::testing::Values(1, 8),
                         [](const auto& info) { return info.param == 1 ? "Hard" : "Soft"; });

TEST(Mask, NegativeInvertsAndRebuildsTheBox) {
  TRKMask m;
  m.AllocateBits(4, 3, 1);
  m.Negative();  // empty: nothing is selected afterwards either
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.GetPixel(0, 0), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) m.SetPixel(x, y, 1);
  // Leaves eleven of the twelve pixels selected, so that inverting selects only (3, 2). The box
  // must shrink from the whole mask to that pixel, which cannot be derived from the old box alone.
  m.SetPixel(3, 2, 0);
  m.Negative();
  EXPECT_EQ(MaskPicture(m), (std::vector<std::string>{"....", "....", "...#"}));
  ExpectBox(m, 3, 2, 3, 2);
}

TEST(Mask, ResizeKeepsTheTopRowsInsideTheNewBits) {
  TRKMask m;
  // Nine columns need two bytes at depth 1 and five need one, so the rows cannot be carried over
  // as one unchanged block.
  m.AllocateBits(9, 4, 1);
  m.SetPixel(0, 0, 1);
  m.SetPixel(8, 1, 1);
  m.SetPixel(2, 3, 1);
  m.Resize(5, 2);
  EXPECT_EQ(m.Width, 5);
  EXPECT_EQ(m.Height, 2);
  EXPECT_EQ(MaskPicture(m), (std::vector<std::string>{"#....", "....."}));
  // The old box (0, 0)-(8, 3) is cut to the new size, not fitted again to (0, 0), the one pixel
  // that is left.
  ExpectBox(m, 0, 0, 4, 1);
}

struct ResizedBox {
  const char* name;
  int width, height;
  // When this is true the four edges below are not looked at.
  bool empty;
  int x1, y1, x2, y2;
};

class MaskResizeBox : public ::testing::TestWithParam<ResizedBox> {};

// The box of a single set pixel at (50, 3), one column wide, after a resize: it shrinks
// into the new size, or is empty when the pixel was cut off.
TEST_P(MaskResizeBox, StaysInsideTheNewSize) {
  const ResizedBox c = GetParam();
  TRKMask m;
  m.AllocateBits(60, 8, 1);
  m.SetPixel(50, 3, 1);
  // With a second pixel below the first the box is (50, 3)-(50, 4), so a resize to four rows cuts
  // through it and leaves (50, 3)-(50, 3).
  m.SetPixel(50, 4, 1);
  m.Resize(c.width, c.height);
  if (c.empty) {
    EXPECT_TRUE(m.IsEmpty());
    ExpectEmptyBox(m);
  } else {
    ExpectBox(m, c.x1, c.y1, c.x2, c.y2);
  }
  // Runs over the new size, so columns and rows gained by growing are also checked to be clear.
  for (int y = 0; y < m.Height; ++y)
    for (int x = 0; x < m.Width; ++x)
      ASSERT_EQ(m.GetPixel(x, y) != 0, x == 50 && (y == 3 || y == 4)) << x << "," << y;
}

// A width of 20 loses column 50, and a height of 3 keeps rows 0 to 2 and loses both pixels; either
// way no part of the box is left.
INSTANTIATE_TEST_SUITE_P(Sizes, MaskResizeBox,
                         ::testing::Values(ResizedBox{"ColumnCutOff", 20, 8, true, 0, 0, 0, 0},
                                           ResizedBox{"RowsCutOff", 60, 3, true, 0, 0, 0, 0},
                                           ResizedBox{"LowerRowCutOff", 60, 4, false, 50, 3, 50, 3},
                                           ResizedBox{"Grown", 80, 10, false, 50, 3, 50, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A soft mask whose row is longer than 32-bit lengths reach is refused like memory that
// cannot be had, and leaves no bits behind.
TEST(Mask, RowsBeyondThirtyTwoBitLengthsAreRefused) {
  TRKMask m;
  // Gives the mask bits and a size first, so that the checks below show the refused call releasing
  // them.
  m.AllocateBits(4, 4, 8);
  EXPECT_THROW(m.AllocateBits(INT32_MAX, 1, 8), EOutOfMemory);
  EXPECT_EQ(m.Bits, nullptr);
  EXPECT_EQ(m.RowLen, 0);
  EXPECT_EQ(m.Width, 0);
}

TEST(Mask, AssignCopiesBitsBoxAndFull) {
  TRKMask a, b;
  a.AllocateBits(3, 3, 8);
  a.SetPixel(1, 2, 77);
  b.Assign(&a);
  EXPECT_EQ(b.GetPixel(1, 2), 77);
  ExpectBox(b, 1, 2, 1, 2);
  a.SetPixel(1, 2, 0);  // the copy has bits of its own
  EXPECT_EQ(b.GetPixel(1, 2), 77);
  // A null source changes nothing: b stays at 3 x 3.
  b.Assign(nullptr);
  EXPECT_EQ(b.Width, 3);
}

// Allocates b anew and makes it a plain grey, the same value in each channel.
void Rgb(TRKBitmap& b, int w, int h, std::uint8_t value) {
  b.Allocate(w, h, rk24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixels_rk24RGB(x, y, TRGB{value, value, value});
}

struct Blend {
  // The wanted values fit dest + floor((source - dest) * weight / 256). Weight 128 from 0 to 255
  // gives 127, and weight 255 gives 254, not 255. Downwards the floor works the other way: weight
  // 255 takes 255 to 0, and weight 1 already takes it to 254.
  int weight, source, dest, want;
};

class MaskBlend : public ::testing::TestWithParam<Blend> {};

TEST_P(MaskBlend, MovesTheDestinationTowardsTheSource) {
  const Blend c = GetParam();
  TRKMask m;
  m.AllocateBits(2, 1, 8);
  m.SetPixel(0, 0, c.weight);
  m.SetPixel(1, 0, 1);  // the box covers both; pixel 1 barely moves
  TRKBitmap dest, source;
  Rgb(dest, 2, 1, static_cast<std::uint8_t>(c.dest));
  Rgb(source, 2, 1, static_cast<std::uint8_t>(c.source));
  m.CopyRKBitmap(&dest, &source, false, false, false);
  const TRGB p = dest.GetPixels_rk24RGB(0, 0);
  EXPECT_EQ(p.r, c.want);
  EXPECT_EQ(p.g, c.want);
  EXPECT_EQ(p.b, c.want);
}

INSTANTIATE_TEST_SUITE_P(Weights, MaskBlend,
                         ::testing::Values(Blend{128, 255, 0, 127}, Blend{255, 255, 0, 254}, Blend{255, 0, 255, 0},
                                           Blend{0, 255, 0, 0}, Blend{1, 0, 255, 254}));

TEST(Mask, HardCopyTakesSelectedPixelsFromAndToCrops) {
  TRKMask m;
  m.AllocateBits(6, 6, 1);
  m.SetPixel(2, 3, 1);
  m.SetPixel(4, 4, 1);  // box (2, 3)-(4, 4); (3, 3) is in the box but not selected
  TRKBitmap source, dest;
  Rgb(source, 3, 2, 0);
  Rgb(dest, 6, 6, 9);
  source.SetPixels_rk24RGB(0, 0, TRGB{1, 2, 3});
  // Belongs to (3, 3), which is not selected, so these values must not turn up in the destination.
  source.SetPixels_rk24RGB(1, 0, TRGB{4, 5, 6});
  source.SetPixels_rk24RGB(2, 1, TRGB{7, 8, 9});
  // The source is a crop of the box's 3 x 2 pixels, so its (0, 0) stands for mask pixel (2, 3) and
  // its (2, 1) for (4, 4). The destination is addressed by mask coordinates.
  m.CopyRKBitmap(&dest, &source, false, true, false);
  EXPECT_EQ(dest.GetPixels_rk24RGB(2, 3).b, 1);
  EXPECT_EQ(dest.GetPixels_rk24RGB(3, 3).b, 9);
  EXPECT_EQ(dest.GetPixels_rk24RGB(4, 4).b, 7);
}

TEST(Mask, CopySkipsPixelsOutsideEitherRaster) {
  TRKMask m;
  m.AllocateBits(8, 8, 1);
  const TPoint all[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
  m.DrawPolygon(1, all, 4);
  TRKBitmap source, dest;
  Rgb(source, 3, 3, 200);
  Rgb(dest, 5, 2, 10);
  // The mask selects 8 x 8 pixels, the source has 3 x 3 and the destination 5 x 2. Only the 3 x 2
  // they share is copied, and columns 3 and 4 keep their 10.
  m.CopyRKBitmap(&dest, &source, false, false, true);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dest.GetPixels_rk24RGB(x, y).g, x < 3 ? 200 : 10) << x << "," << y;
  TRKBitmap bwSource, bwDest;
  bwSource.Allocate(2, 9, rk1g);
  bwSource.Fill(1);
  bwDest.Allocate(9, 2, rk1g);
  bwDest.Fill(0);
  // At one bit the source is 2 wide and the destination 2 high, so the last pixel copied is (1,
  // 1).
  m.CopyRKBitmap(&bwDest, &bwSource, true, true, false);
  EXPECT_TRUE(bwDest.GetPixels_rk1g(1, 1));
  EXPECT_FALSE(bwDest.GetPixels_rk1g(2, 1));
}

TEST(Mask, AlphaCopyTakesTheSourceAlphaWhereSelected) {
  TRKMask m;
  m.AllocateBits(3, 1, 1);
  m.SetPixel(0, 0, 1);
  m.SetPixel(2, 0, 1);
  TRKBitmap source, dest;
  Rgb(source, 3, 1, 0);
  Rgb(dest, 3, 1, 0);
  // Creates the source's alpha channel, where the pixels not set here read 255; that is the value
  // column 2 receives.
  source.SetAlpha(0, 0, 40);
  m.CopyRKBitmapAlpha(&dest, &source, false, false);
  // Has to come before GetAlpha, which creates a missing channel and would hide that the copy made
  // none.
  ASSERT_TRUE(dest.GetHasAlphaChannel());
  EXPECT_EQ(dest.GetAlpha(0, 0), 40);
  // Not selected: the channel made for the destination holds 0 here, not the 255 of a channel
  // created by GetAlpha.
  EXPECT_EQ(dest.GetAlpha(1, 0), 0);
  EXPECT_EQ(dest.GetAlpha(2, 0), 255);
  EXPECT_FALSE(dest.GetAlphaChannel()->Full);
}

}  // namespace
