// Polygon areas copied between framework bitmaps, drawn as pictures: each pixel of the
// source holds a letter's code, '.' (0) is untouched.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/processing/selection/PolygonCopy.h"
#include "platform/gfx/Bitmap.h"

namespace {

// An 8-bit bitmap of the rows, one byte a pixel; '.' is 0.
void Paint(TBitmap& b, const std::vector<std::string>& rows) {
  // The format is set first, so each pixel is one byte and a letter's code can be stored and read
  // back unchanged. The width comes from rows[0]: the rows must be non-empty and no row may be
  // longer, or the writes below pass the end of the scan line.
  b.SetPixelFormat(pf8bit);
  b.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    auto* row = static_cast<std::uint8_t*>(b.ScanLine(static_cast<int>(y)));
    for (std::size_t x = 0; x < rows[y].size(); ++x) row[x] = rows[y][x] == '.' ? 0 : static_cast<std::uint8_t>(rows[y][x]);
  }
}

std::vector<std::string> Picture(TBitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    const auto* row = static_cast<const std::uint8_t*>(b.ScanLine(y));
    std::string s;
    for (int x = 0; x < b.Width(); ++x) s += row[x] ? static_cast<char>(row[x]) : '.';
    rows.push_back(s);
  }
  return rows;
}

const std::vector<std::string> kSource = {"abcdef", "ghijkl", "mnopqr", "stuvwx"};

TEST(CopyPolygonToPoint, ARectangleLandsAtThePoint) {
  TBitmap source, dest;
  Paint(source, kSource);
  Paint(dest, {"......", "......", "......"});
  const TPoint square[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
  // The right and bottom edges of a polygon are exclusive: x 1..3 and y 1..2 of the source give
  // "hij" and "nop". Dropped at (0, 1), the area ends at y = 1 + 2 = 3, which equals the old
  // height of 3, so the picture becomes 4 rows high. Its right edge, 3, stays short of 6 and the
  // width is kept.
  _CopyPolygonToPoint(&source, square, 4, &dest, TPoint{0, 1});
  // A right or bottom edge on the destination's edge grows it by one.
  EXPECT_EQ(Picture(dest), (std::vector<std::string>{"......", "hij...", "nop...", "......"}));
}

TEST(CopyPolygonToPoint, TwoPolygonsAroundASeparator) {
  TBitmap source, dest;
  Paint(source, kSource);
  Paint(dest, {"......", "......", "......", "......"});
  // The separator is marked by its x value and splits the list into two triangles, which one call
  // copies together. The outer edges x = 6 and y = 4 meet the destination's edges, hence the 7 x 5
  // result.
  const TPoint two[] = {{0, 0}, {2, 0}, {2, 2}, {kPolygonSeparator, 0}, {4, 2}, {6, 2}, {6, 4}};
  _CopyPolygonToPoint(&source, two, 7, &dest, TPoint{0, 0});
  EXPECT_EQ(Picture(dest), (std::vector<std::string>{"ab.....", ".h.....", "....qr.", ".....x.", "......."}));
  Paint(dest, {"..", ".."});
  // Two points enclose no area. The destination must also keep its 2 x 2 size, although the point
  // at x = 2 touches its right edge and would make a real polygon grow it.
  _CopyPolygonToPoint(&source, two, 2, &dest, TPoint{0, 0});
  EXPECT_EQ(Picture(dest), (std::vector<std::string>{"..", ".."}));
}

TEST(CopyPolygonToPoint, TheDestinationGrowsToTakeItIn) {
  TBitmap source, dest;
  Paint(source, kSource);
  Paint(dest, {"..", ".."});
  const TPoint square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  // The copy ends at 1 + 2 = 3 on both axes, beyond the 2 x 2 destination, and the new side is one
  // more than that: 4. The added pixels read as 0.
  _CopyPolygonToPoint(&source, square, 4, &dest, TPoint{1, 1});
  EXPECT_EQ(Picture(dest), (std::vector<std::string>{"....", ".ab.", ".gh.", "...."}));
}

TEST(CopyPolygonToPoint, AFarPointGrowsTheDestinationOnlyToTheCap) {
  TBitmap source, dest;
  Paint(source, kSource);
  Paint(dest, {"..", ".."});
  const TPoint square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  // Each side is limited separately: the width stops at kMaxGrownSide, while the height follows
  // the usual rule, 1 + 2 + 1 = 4.
  _CopyPolygonToPoint(&source, square, 4, &dest, TPoint{2000000000, 1});
  EXPECT_EQ(dest.Width(), kMaxGrownSide);
  EXPECT_EQ(dest.Height(), 4);
  // A point far to the upper left must not overflow, nor shrink the bitmap that the call before
  // has widened.
  _CopyPolygonToPoint(&source, square, 4, &dest, TPoint{-2000000000, -2000000000});
  EXPECT_EQ(dest.Width(), kMaxGrownSide);
}

TEST(CopyPointToPolygon, TheAreaAtThePointFillsThePolygon) {
  TBitmap source, dest;
  Paint(source, kSource);
  Paint(dest, {"....", "...."});
  const TPoint square[] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
  // The roles are swapped here: the point (2, 0) picks "cd" over "ij" in the source, and the
  // polygon says where they land. The polygon's bottom edge is 3, and the height grows from 2 to
  // exactly 3, without the extra row that _CopyPolygonToPoint adds.
  _CopyPointToPolygon(&source, square, 4, &dest, TPoint{2, 0});
  EXPECT_EQ(Picture(dest), (std::vector<std::string>{"....", ".cd.", ".ij."}));
}

TEST(CopyPolygonBitmap, SourceDrawnInsideThePolygonOnly) {
  TBitmap source, dest;
  Paint(source, {"ab", "cd"});
  Paint(dest, {"....", "....", "...."});
  // The source is laid with its corner at (1, 0). The slanted edge runs along x + y = 3, through
  // the centres of the pixels holding 'b' and 'c', which are kept; 'd' at (2, 1) lies beyond it
  // and is dropped.
  const TPoint triangle[] = {{1, 0}, {3, 0}, {1, 2}};
  _CopyPolygonBitmap(&dest, &source, 1, 0, triangle, 3);
  EXPECT_EQ(Picture(dest), (std::vector<std::string>{".ab.", ".c..", "...."}));
}

TEST(PolygonCopies, OneBitAndMismatchedFormats) {
  TBitmap source, dest;
  source.SetPixelFormat(pf1bit);
  source.SetSize(4, 1);
  static_cast<std::uint8_t*>(source.ScanLine(0))[0] = 0xA0;  // pixels 0 and 2 white
  dest.SetPixelFormat(pf1bit);
  dest.SetSize(4, 1);
  const TPoint row[] = {{0, 0}, {4, 0}, {4, 1}, {0, 1}};
  _CopyPolygonBitmap(&dest, &source, 0, 0, row, 4);
  // Four pixels at one bit each fill the high half of the byte; the low half is padding, so it is
  // masked off.
  EXPECT_EQ(static_cast<std::uint8_t*>(dest.ScanLine(0))[0] & 0xF0, 0xA0);
  TBitmap wide;
  Paint(wide, {"zzzz"});
  // A 1-bit source and an 8-bit destination do not match, and the destination must stay as it was.
  _CopyPolygonBitmap(&wide, &source, 0, 0, row, 4);
  EXPECT_EQ(Picture(wide), (std::vector<std::string>{"zzzz"}));
}

}  // namespace
