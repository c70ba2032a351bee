// Copying, filling, resizing and pixel access, on every format and every storage.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "imaging/model/support/PixelFunctions.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/core/OutOfMemory.h"
#include "tests/support/RasterStorage.h"
#include "tests/support/SanitizedRuntime.h"

namespace {

using model_test::Pattern;
using model_test::Place;
using model_test::Rows;
using model_test::Storage;
using model_test::TempFolderTest;

// With 13 columns rows of every format end in padding: 13 bits, 13, 26 and 39 bytes in rows of 4,
// 16, 28 and 40 bytes. At one bit the last pixel also falls in the middle of a byte.
constexpr int kWidth = 13;
constexpr int kHeight = 7;

// One pixel as a number, in any format.
std::uint32_t PixelValue(TRKBitmap& b, int x, int y) {
  // The number means something different in each format: 0 or 1, a palette index, a grey level or
  // a colour. Two results can only be compared when the formats are the same.
  switch (b.PixelFormat) {
    case rk1g: return b.GetPixels_rk1g(x, y);
    case rk8p:
    case rk8g: return b.GetPixels_rk8(x, y);
    case rk16g: return b.GetPixels_rk16g(x, y);
    case rk24RGB: return static_cast<std::uint32_t>(TRGB2TColor(b.GetPixels_rk24RGB(x, y)));
    // A raster without a format has no pixels to read and counts as 0.
    case rknull: break;
  }
  return 0;
}

using Grid = std::vector<std::vector<std::uint32_t>>;
// Takes a copy indexed as [y][x], so a grid read before an operation still shows the old pixels
// afterwards.
Grid Pixels(TRKBitmap& b) {
  Grid g(b.Height, std::vector<std::uint32_t>(b.Width));
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) g[y][x] = PixelValue(b, x, y);
  return g;
}

struct Operation {
  // More than a label: names that start with Narrower, Wider, Lower, Higher or Resize are left out
  // of the comparison of Full.
  std::string name;
  // Works on the raster and on a second raster of the same storage and format.
  std::function<void(TRKBitmap& b, TRKBitmap& other)> run;
};

// Each entry gets freshly filled rasters, so their order has no effect. FillRect takes its right
// and bottom edges as inclusive, which makes 5, 5, 4, 4 empty, while CopyRectTo takes a width and
// a height.
std::vector<Operation> Operations() {
  std::vector<Operation> ops = {
      {"Fill0", [](TRKBitmap& b, TRKBitmap&) { b.Fill(0); }},
      {"Fill255", [](TRKBitmap& b, TRKBitmap&) { b.Fill(255); }},
      {"FillColour", [](TRKBitmap& b, TRKBitmap&) { b.Fill(0x00C0FFEE); }},
      {"FillSystemColour", [](TRKBitmap& b, TRKBitmap&) { b.Fill(clWindow); }},
      {"FillRectInside", [](TRKBitmap& b, TRKBitmap&) { b.FillRect(3, 1, 9, 5, 0x00123456); }},
      {"FillRectOverTopLeft", [](TRKBitmap& b, TRKBitmap&) { b.FillRect(-5, -5, 2, 2, 1); }},
      {"FillRectOverBottomRight", [](TRKBitmap& b, TRKBitmap&) { b.FillRect(8, 4, 100, 100, 0); }},
      {"FillRectEmpty", [](TRKBitmap& b, TRKBitmap&) { b.FillRect(5, 5, 4, 4, 0); }},
      {"FillRectOutside", [](TRKBitmap& b, TRKBitmap&) { b.FillRect(20, 0, 30, 3, 0); }},
      {"CopyAll", [](TRKBitmap& b, TRKBitmap& o) { b.CopyRectTo(&o, 0, 0, 0, 0, kWidth, kHeight); }},
      {"CopyNegativeDest", [](TRKBitmap& b, TRKBitmap& o) { b.CopyRectTo(&o, 2, 1, -3, -2, 8, 5); }},
      {"CopyUnaligned", [](TRKBitmap& b, TRKBitmap& o) { b.CopyRectTo(&o, 3, 0, 5, 2, 7, 4); }},
      {"CopyPastBothEdges", [](TRKBitmap& b, TRKBitmap& o) { b.CopyRectTo(&o, 1, 1, 5, 3, 100, 100); }},
      {"CopyNegativeSource", [](TRKBitmap& b, TRKBitmap& o) { b.CopyRectTo(&o, -4, -4, 2, 2, 6, 6); }},
      {"CopyDestOutside", [](TRKBitmap& b, TRKBitmap& o) { b.CopyRectTo(&o, 0, 0, 20, 0, 5, 5); }},
      {"CopySourceOutside", [](TRKBitmap& b, TRKBitmap& o) { b.CopyRectTo(&o, 0, 30, 0, 0, 5, 5); }},
      {"CopyZeroSize", [](TRKBitmap& b, TRKBitmap& o) { b.CopyRectTo(&o, 0, 0, 0, 0, 0, 5); }},
      {"CopyToSelf", [](TRKBitmap& b, TRKBitmap&) { b.CopyRectTo(&b, 0, 0, 1, 1, 5, 5); }},
      {"MoveRegion", [](TRKBitmap& b, TRKBitmap&) { b.MoveRegion(1, 1, 6, 4, 4, 3, 0); }},
      {"MoveRegionOverEdges", [](TRKBitmap& b, TRKBitmap&) { b.MoveRegion(-3, -3, 5, 5, 9, 4, 0x00FFFFFF); }},
      {"MoveRegionAway", [](TRKBitmap& b, TRKBitmap&) { b.MoveRegion(0, 0, 3, 3, 50, 50, 0); }},
      {"Narrower", [](TRKBitmap& b, TRKBitmap&) { b.SetWidth(5); }},
      {"Wider", [](TRKBitmap& b, TRKBitmap&) { b.SetWidth(21); }},
      {"Lower", [](TRKBitmap& b, TRKBitmap&) { b.SetHeight(3); }},
      {"Higher", [](TRKBitmap& b, TRKBitmap&) { b.SetHeight(11); }},
      {"PixelsAtCorners",
       [](TRKBitmap& b, TRKBitmap&) {
         // The four corners, then one step past the left, right and bottom edges. All setters are
         // called whatever the format is, so a setter that does not match the format must leave
         // the same rows in every storage too.
         for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1},
                             {-1, 0}, {kWidth, 0}, {0, kHeight}}) {
           b.SetPixels_rk1g(x, y, false);
           b.SetPixels_rk8(x, y, 0x11);
           b.SetPixels_rk16g(x, y, 0x2233);
           b.SetPixels_rk24RGB(x, y, CreateRGB(0x44, 0x55, 0x66));
           b.SetAlpha(x, y, 0x77);
         }
       }},
      {"Assign", [](TRKBitmap& b, TRKBitmap& o) { o.Assign(&b); }},
      {"AssignImage", [](TRKBitmap& b, TRKBitmap& o) { o.AssignImage(&b); }},
  };
  // Nine alignments with three sizes each: both sides growing from 13 x 7 to 20 x 12, both
  // shrinking to 6 x 4, and a mix that widens to 17 while lowering to 3. The fourth argument is
  // the fill for the alpha channel.
  for (TRKHAlign h : {rkhLeft, rkhCenter, rkhRight}) {
    for (TRKVAlign v : {rkvTop, rkvCenter, rkvBottom}) {
      std::string align = std::to_string(int(h)) + std::to_string(int(v));
      ops.push_back({"ResizeGrow" + align, [h, v](TRKBitmap& b, TRKBitmap&) { b.Resize(20, 12, 0, 3, h, v); }});
      ops.push_back({"ResizeShrink" + align, [h, v](TRKBitmap& b, TRKBitmap&) { b.Resize(6, 4, 0, 3, h, v); }});
      ops.push_back({"ResizeMixed" + align,
                     [h, v](TRKBitmap& b, TRKBitmap&) { b.Resize(17, 3, 0x00FFFFFF, 0, h, v); }});
    }
  }
  return ops;
}

struct Result {
  int width, height;
  TRKPixelFormat format;
  bool full;
  // The raster's own rows, those of the second raster and those of the alpha channel, so a write
  // that ends up in the wrong one is noticed.
  std::vector<std::uint8_t> rows, otherRows, alphaRows;
};

// Prepares both rasters the same way for any storage, so that two results for one operation can
// differ only through the storage.
Result RunOn(Storage s, TRKPixelFormat format, const Operation& op) {
  TRKBitmap b, other;
  // The storage is chosen before Allocate, so that the pixels are created in the storage under
  // test.
  Place(b, s);
  Place(other, s);
  b.Allocate(kWidth, kHeight, format);
  // Two columns and one row smaller, 11 x 6, so a copy of the whole raster has to be clipped at
  // the destination.
  other.Allocate(kWidth - 2, kHeight - 1, format);
  // Raster, second raster and alpha channel get different patterns, which tells a copied byte from
  // one that was left alone.
  Pattern(b, 1);
  Pattern(other, 2);
  // The first call creates the channel, so every operation runs on a raster that has one.
  b.GetAlphaChannel();
  Pattern(*b.GetAlphaChannel(), 3);
  op.run(b, other);
  // No operation may move the raster to another storage, or the comparison would no longer be
  // about the storage that was asked for.
  EXPECT_EQ(b.Location, model_test::LocationOf(s));
  return {b.Width, b.Height, b.PixelFormat, b.Full, Rows(b), Rows(other), Rows(*b.GetAlphaChannel())};
}

class OperationsOnAllStorages : public TempFolderTest, public ::testing::WithParamInterface<TRKPixelFormat> {};

TEST_P(OperationsOnAllStorages, GiveIdenticalRows) {
  TRKPixelFormat format = GetParam();
  for (const Operation& op : Operations()) {
    // Memory is the reference: no values are written down here, the other storages have to agree
    // with it byte for byte.
    Result memory = RunOn(Storage::Memory, format, op);
    std::vector<Storage> others = {Storage::File};
    if (format != rk16g) others.push_back(Storage::Framework);  // framework storage has no 16-bit form
    for (Storage s : others) {
      Result r = RunOn(s, format, op);
      SCOPED_TRACE(op.name + " on " + model_test::StorageName(s));
      EXPECT_EQ(r.width, memory.width);
      EXPECT_EQ(r.height, memory.height);
      EXPECT_EQ(r.format, memory.format);
      EXPECT_EQ(r.rows, memory.rows);
      EXPECT_EQ(r.otherRows, memory.otherRows);
      EXPECT_EQ(r.alphaRows, memory.alphaRows);
      // Searching backwards from position 0 finds a name only at its start, so Resize covers all
      // the ResizeGrow, ResizeShrink and ResizeMixed entries.
      if (op.name.rfind("Narrower", 0) != 0 && op.name.rfind("Wider", 0) != 0 && op.name.rfind("Lower", 0) != 0 &&
          op.name.rfind("Higher", 0) != 0 && op.name.rfind("Resize", 0) != 0) {
        EXPECT_EQ(r.full, memory.full);  // size changes on framework storage leave Full alone
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, OperationsOnAllStorages, ::testing::Values(rk1g, rk8p, rk8g, rk16g, rk24RGB),
                         [](const auto& info) { return std::to_string(int(info.param)); });

// Clipped copies compared with a pixel-by-pixel model: a destination pixel receives the
// source pixel at the same offset when both lie inside their rasters, after a negative
// destination start has moved the source start and starts past an edge have been pulled
// back onto the last column or row.
TEST(CopyRectTo, MatchesAPixelModelOfClipping) {
  struct Case {
    int sx, sy, dx, dy, w, h;
  };
  for (TRKPixelFormat format : {rk1g, rk8g, rk16g, rk24RGB}) {
    for (Case c : {Case{0, 0, 0, 0, 13, 7}, Case{2, 1, -3, -2, 8, 5}, Case{3, 0, 5, 2, 7, 4}, Case{1, 1, 5, 3, 99, 99},
                   Case{-4, -4, 2, 2, 6, 6}, Case{0, 0, 10, 5, 5, 5}, Case{12, 6, 0, 0, 4, 4}, Case{5, 0, 1, 0, 1, 7},
                   Case{0, 0, 20, 9, 5, 5}, Case{30, 40, 1, 1, 5, 5}, Case{15, 2, -2, 2, 6, 3}}) {
      TRKBitmap src, dst;
      src.Allocate(kWidth, kHeight, format);
      dst.Allocate(11, 6, format);
      Pattern(src, 4);
      Pattern(dst, 5);
      // Both grids are read before the copy; the model works on them alone and never on the
      // rasters.
      Grid s = Pixels(src);
      Grid expected = Pixels(dst);
      int sx = c.sx, sy = c.sy, dx = c.dx, dy = c.dy, w = c.w, h = c.h;
      // A negative destination start gives up the columns that fall outside: from 2 to -3 with
      // width 8 becomes from 5 to 0 with width 5. The rows work the same way.
      if (dx < 0) sx -= dx, w += dx, dx = 0;
      if (dy < 0) sy -= dy, h += dy, dy = 0;
      // The last column and row of the 11 x 6 destination. A start at (20, 9) becomes (10, 5), so
      // exactly one pixel is still copied there.
      dx = std::min(dx, 10), dy = std::min(dy, 5);
      // A source start outside the source does not shift the destination.
      int ox = std::clamp(sx, 0, kWidth - 1), oy = std::clamp(sy, 0, kHeight - 1);
      // For the start (15, 2) to (-2, 2) with 6 x 3, the source column moves to 17 and is pulled
      // back to 12, the last one. Only i = 0 stays inside the source, so column 12 arrives in
      // column 0 on rows 2 to 4.
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
          if (ox + i < kWidth && oy + j < kHeight && dx + i < 11 && dy + j < 6) expected[dy + j][dx + i] = s[oy + j][ox + i];
      // The call gets the numbers of the case as they stand, not the adjusted ones, since the
      // adjusting is what is being tested.
      src.CopyRectTo(&dst, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
      EXPECT_EQ(Pixels(dst), expected) << int(format) << ": " << c.sx << "," << c.sy << " to " << c.dx << "," << c.dy
                                       << " " << c.w << "x" << c.h;
    }
  }
}

TEST(CopyRectTo, AStartPastAnEdgeCopiesThatEdgesLastColumn) {
  TRKBitmap src, dst;
  src.Allocate(4, 1, rk8g);
  dst.Allocate(3, 1, rk8g);
  for (int x = 0; x < 4; ++x) src.SetPixels_rk8(x, 0, static_cast<std::uint8_t>(10 + x));
  auto row = [&dst] {
    return std::vector<int>{dst.GetPixels_rk8(0, 0), dst.GetPixels_rk8(1, 0), dst.GetPixels_rk8(2, 0)};
  };
  dst.Fill(0);
  // The destination start 5 is pulled back to column 2, which has room for one pixel: the first of
  // the source, 10.
  src.CopyRectTo(&dst, 0, 0, 5, 0, 4, 1);
  EXPECT_EQ(row(), (std::vector<int>{0, 0, 10}));
  dst.Fill(0);
  // The source start 7 is pulled back to column 3, the last one, so a single 13 arrives at column
  // 0 and the rest stays 0.
  src.CopyRectTo(&dst, 7, 0, 0, 0, 4, 1);
  EXPECT_EQ(row(), (std::vector<int>{13, 0, 0}));
}

TEST(CopyRectTo, DifferentFormatsCopyNothing) {
  TRKBitmap a, b;
  a.Allocate(4, 4, rk24RGB);
  b.Allocate(4, 4, rk8g);
  // White and 0 differ in every byte, so even a raw copy of bytes without conversion would be
  // noticed.
  a.Fill(clWhite);
  b.Fill(0);
  a.CopyRectTo(&b, 0, 0, 0, 0, 4, 4);
  EXPECT_EQ(b.GetPixels_rk8(0, 0), 0);
}

TEST(FillRect, MatchesAPixelModelAndLeavesFullAlone) {
  for (TRKPixelFormat format : {rk1g, rk8p, rk8g, rk16g, rk24RGB}) {
    TRKBitmap b;
    b.Allocate(kWidth, kHeight, format);
    Pattern(b, 6);
    // Set by hand although the pattern is not all at its maximum. A fill that worked Full out
    // again, or dropped it, would be seen below.
    b.Full = true;
    Grid expected = Pixels(b);
    const std::int32_t value = 0x00ABCDEF;
    // What is left of 0x00ABCDEF in each format: 1 at one bit, the low two bytes at 16 bits, all
    // three bytes as a colour and the low byte at 8 bits.
    std::uint32_t stored = format == rk1g ? 1 : format == rk16g ? 0xCDEF : format == rk24RGB ? 0xABCDEF : 0xEF;
    // The edges are inclusive and cut to the raster: columns 2 to 40 become 2 to 12, and rows -3
    // to 4 become 0 to 4.
    for (int y = 0; y <= 4; ++y)
      for (int x = 2; x <= 12; ++x) expected[y][x] = stored;
    b.FillRect(2, -3, 40, 4, value);
    EXPECT_EQ(Pixels(b), expected) << int(format);
    EXPECT_TRUE(b.Full);
  }
}

// Full holds only while the fill is the greatest value of the format: 255 at 8 bits, 65535 at 16
// and white in colour. A single smaller pixel written later drops it.
TEST(Fill, FullFollowsTheMaximum) {
  TRKBitmap b;
  b.Allocate(3, 2, rk8g);
  b.Fill(255);
  EXPECT_TRUE(b.Full);
  b.Fill(254);
  EXPECT_FALSE(b.Full);
  b.Allocate(3, 2, rk24RGB);
  b.Fill(clWhite);
  EXPECT_TRUE(b.Full);
  b.Fill(clWindow);  // resolves to white
  EXPECT_TRUE(b.Full);
  // One channel is 254 and the others 255, which is already too little.
  b.Fill(0x00FFFFFE);
  EXPECT_FALSE(b.Full);
  b.Allocate(3, 2, rk16g);
  b.Fill(65535);
  EXPECT_TRUE(b.Full);
  b.SetPixels_rk16g(0, 0, 1);
  EXPECT_FALSE(b.Full);
  b.Allocate(3, 2, rk8g);
  b.Fill(255);
  b.SetPixels_rk8(0, 0, 0);
  EXPECT_FALSE(b.Full);
}

TEST(Fill, OneBitRowsAreSetPaddingIncluded) {
  TRKBitmap b;
  b.Allocate(3, 2, rk1g);
  b.Fill(1);
  EXPECT_TRUE(b.Full);
  // Three pixels need three bits, yet all 32 bits of each row are expected to be set.
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.GetScanLine(r)[i], 0xFF);
  b.SetPixels_rk1g(2, 1, false);
  EXPECT_FALSE(b.Full);
  // Column 2 is the bit 0x80 >> 2 = 0x20, and 0xFF without it is 0xDF. The neighbours and the
  // padding stay set.
  EXPECT_EQ(b.GetScanLine(1)[0], 0xDF);
  b.Fill(0);
  EXPECT_EQ(b.GetScanLine(0)[3], 0);
}

TEST(Fill, EightBitRowsIncludePaddingWideRowsDoNot) {
  TRKBitmap b;
  b.Allocate(3, 1, rk8g);
  b.Fill(9);
  // Byte 3 lies past the three pixels of the row, and an 8-bit fill writes it too.
  EXPECT_EQ(b.GetScanLine(0)[3], 9);
  b.Allocate(1, 1, rk24RGB);
  // Marks the padding after the single pixel's three bytes. It has to be written after Allocate
  // and before Fill to show that a colour fill stops at the last pixel.
  b.GetScanLine(0)[3] = 0x5A;
  b.Fill(clWhite);
  EXPECT_EQ(b.GetScanLine(0)[3], 0x5A);
}

// An 8 x 8 grey raster whose pixel (x, y) holds 10 y + x.
void Numbered(TRKBitmap& b, int w, int h) {
  // The numbers stay below 80 at 8 x 8, so the fills of 200 and 99 used with it cannot be taken
  // for old pixels.
  b.Allocate(w, h, rk8g);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixels_rk8(x, y, static_cast<std::uint8_t>(10 * y + x));
}

TEST(Resize, GrowingCentredLeavesTheOldImageInTheMiddle) {
  TRKBitmap b;
  Numbered(b, 4, 4);
  b.Resize(8, 8, 200, 0, rkhCenter, rkvCenter);
  ASSERT_EQ(b.Width, 8);
  ASSERT_EQ(b.Height, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Centring leaves (8 - 4) / 2 = 2 pixels on each side, so old pixel (0, 0) is now at (2, 2).
      bool old = x >= 2 && x <= 5 && y >= 2 && y <= 5;
      EXPECT_EQ(b.GetPixels_rk8(x, y), old ? 10 * (y - 2) + (x - 2) : 200) << x << "," << y;
    }
}

TEST(Resize, ShrinkingToTheBottomRightKeepsThatQuarter) {
  TRKBitmap b;
  Numbered(b, 8, 8);
  // Marks the corner that survives: with an offset of 8 - 4 = 4 on both axes, the alpha at (7, 7)
  // must arrive at (3, 3).
  b.GetAlphaChannel()->SetPixels_rk8(7, 7, 9);
  b.Resize(4, 4, 0, 0, rkhRight, rkvBottom);
  // Old pixel (4, 4), with the value 44, is the new (0, 0).
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.GetPixels_rk8(x, y), 10 * (y + 4) + (x + 4));
  EXPECT_EQ(b.GetAlphaChannel()->Width, 4);
  EXPECT_EQ(b.GetAlpha(3, 3), 9);
}

TEST(Resize, WideningAndLoweringMovesOnlyTheRemainingRows) {
  TRKBitmap b;
  Numbered(b, 4, 8);
  // The two axes go different ways: columns are centred with two filled ones on each side, while
  // rows 0 to 3 stay in place and rows 4 to 7 are dropped.
  b.Resize(8, 4, 99, 0, rkhCenter, rkvTop);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(b.GetPixels_rk8(x, y), x >= 2 && x <= 5 ? 10 * y + (x - 2) : 99) << x << "," << y;
}

TEST(Resize, TheAlphaChannelGetsItsOwnFill) {
  TRKBitmap b;
  Numbered(b, 2, 2);
  b.GetAlphaChannel();
  // Right alignment moves the old columns to 2 and 3. Columns 0 and 1 are new and take 50 in the
  // raster but 7 in the alpha channel, whose old part keeps its 255.
  b.Resize(4, 2, 50, 7, rkhRight, rkvTop);
  EXPECT_EQ(b.GetPixels_rk8(0, 0), 50);
  EXPECT_EQ(b.GetPixels_rk8(2, 0), 0);
  EXPECT_EQ(b.GetAlpha(0, 1), 7);
  EXPECT_EQ(b.GetAlpha(3, 1), 255);
}

TEST(Resize, SidesFarBelowZeroLeaveARasterWithoutPixels) {
  for (TRKHAlign h : {rkhLeft, rkhCenter, rkhRight}) {
    for (TRKVAlign v : {rkvTop, rkvCenter, rkvBottom}) {
      // The difference between such a side and the old 4, INT32_MIN + 1 - 4, does not fit 32 bits,
      // so an offset for centring or right alignment cannot be computed in that width.
      for (auto [w, ht] : {std::pair{INT32_MIN + 1, 4}, {4, INT32_MIN + 1}, {INT32_MIN, INT32_MIN}}) {
        TRKBitmap b;
        Numbered(b, 4, 4);
        b.GetAlphaChannel();
        b.Resize(w, ht, 0, 0, h, v);
        // The side is kept as given, negative as it is; only the rows are gone.
        EXPECT_EQ(b.Width, w);
        EXPECT_EQ(b.Height, ht);
        EXPECT_EQ(b.GetScanLine(0), nullptr);
      }
    }
  }
}

// The reverse of the shrinking case: now the old side is far below zero, and 4 - (INT32_MIN + 1)
// is too large for 32 bits. There are no old pixels to keep, so all of the new ones have to be the
// fill.
TEST(Resize, AnOldSideFarBelowZeroKeepsNothingAndFillsEverything) {
  for (TRKHAlign h : {rkhLeft, rkhCenter, rkhRight}) {
    for (TRKVAlign v : {rkvTop, rkvCenter, rkvBottom}) {
      TRKBitmap b;
      b.Allocate(INT32_MIN + 1, 4, rk8g);
      b.Resize(4, 4, 9, 0, h, v);
      b.Allocate(4, INT32_MIN + 1, rk8g);
      b.Resize(4, 4, 9, 0, h, v);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(b.GetPixels_rk8(x, y), 9) << x << "," << y;
    }
  }
}

TEST(Resize, FrameworkStorageTakesSidesBelowZeroAsNone) {
  TRKBitmap b;
  Place(b, Storage::Framework);
  b.Allocate(4, 4, rk24RGB);
  b.Resize(INT32_MIN + 1, 4, 0, 0, rkhRight, rkvBottom);
  // Framework storage reports 0 where the other storages keep the negative number.
  EXPECT_EQ(b.Width, 0);
  EXPECT_EQ(b.Height, 4);
  EXPECT_EQ(b.GetScanLine(0), nullptr);
  // Growing again from the empty raster must create a bitmap in the raster's format; the pixel
  // checked is the last one of the 3 x 2, and it has to have the fill.
  b.Resize(3, 2, clWhite, 0, rkhCenter, rkvCenter);
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(2, 1), CreateRGB(255, 255, 255)));
}

TEST(SizeChanges, KeepTheTopLeftPartAndThePalette) {
  TRKBitmap b;
  b.Allocate(10, 3, rk24RGB);
  // Row 2 holds its column number in red, so a row that was moved by the wrong length shows up at
  // once.
  for (int x = 0; x < 10; ++x) b.SetPixels_rk24RGB(x, 2, CreateRGB(std::uint8_t(x), 0, 0));
  b.SetWidth(5);
  // Five pixels of three bytes are 15 bytes, rounded up to 16.
  EXPECT_EQ(b.GetRowLen(), 16);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(b.GetPixels_rk24RGB(x, 2).r, x);
  b.SetHeight(2);
  EXPECT_EQ(b.Height, 2);
  EXPECT_FALSE(b.Full);

  TRKBitmap p;
  p.Allocate(2, 2, rk8p);
  p.SetPalette(1, CreateRGB(1, 2, 3));
  p.Fill(1);
  p.SetWidth(3);
  // Reads the colour through the palette, so both the index 1 and its entry must have come through
  // the change of width.
  EXPECT_TRUE(EqualRGB(p.GetPixels(1, 1), CreateRGB(1, 2, 3)));
  // The new column holds index 0, not the value the raster was filled with.
  EXPECT_EQ(p.GetPixels_rk8(2, 0), 0);
}

TEST(SizeChanges, WithoutPixelsOnlyTheFieldChanges) {
  TRKBitmap b;
  b.Allocate(4, 0, rk8g);
  // With a height of 0 there is nothing to rebuild: the width is only recorded, and storage waits
  // until both sides are positive.
  b.SetWidth(9);
  EXPECT_EQ(b.Width, 9);
  EXPECT_EQ(b.GetScanLine(0), nullptr);
  b.SetHeight(2);  // now both sides are positive: storage appears
  ASSERT_NE(b.GetScanLine(1), nullptr);
  // A negative side gives the pixels up again although the height is still 2.
  b.SetWidth(-3);
  EXPECT_EQ(b.GetScanLine(0), nullptr);
  // Filling a raster without rows has to return without touching any.
  b.Fill(3);
}

// A raster with a side of 0 has no pixels; growing that side must give pixels of its format
// in every storage, framework storage included, where no framework bitmap exists yet (or
// only the one that GetCanvas made for the empty raster).
struct GrowFromNothing {
  const char* name;
  // The empty size to start from. Whatever the case does with it, grow has to end at 4 x 3,
  // because the test checks for that size.
  int width, height;
  std::function<void(TRKBitmap&)> grow;
};

// The test framework finds this by the type's namespace and prints the name; otherwise it would
// show the bytes of the struct.
[[maybe_unused]] void PrintTo(const GrowFromNothing& g, std::ostream* os) { *os << g.name; }

class SizeChangesFromNothing : public TempFolderTest, public ::testing::WithParamInterface<GrowFromNothing> {};

TEST_P(SizeChangesFromNothing, GiveRowsOfTheRastersFormatInEveryStorage) {
  const GrowFromNothing& g = GetParam();
  // The 16-bit format is absent because framework storage has no form for it.
  for (TRKPixelFormat format : {rk1g, rk8p, rk8g, rk24RGB}) {
    std::vector<std::uint8_t> memoryRows;
    // Memory has to come first, since its rows are what the other two storages are compared with.
    for (Storage s : {Storage::Memory, Storage::File, Storage::Framework}) {
      SCOPED_TRACE(model_test::StorageName(s) + std::string(" format ") + std::to_string(int(format)));
      TRKBitmap b;
      Place(b, s);
      b.Allocate(g.width, g.height, format);
      g.grow(b);
      ASSERT_EQ(b.Width, 4);
      ASSERT_EQ(b.Height, 3);
      EXPECT_EQ(b.PixelFormat, format);
      EXPECT_EQ(b.GetBitCount(), RKBitCountOf(format));
      // An empty raster gives no row to measure, so the row length has to be worked out from the
      // format when the raster grows.
      EXPECT_EQ(b.GetRowLen(), _BitmapRowLen(4, RKBitCountOf(format)));
      ASSERT_NE(b.GetScanLine(2), nullptr);
      Pattern(b, 5);
      // Writes the last pixel by the setters for one bit, 8 bits and colour, whatever the format,
      // so the accessors are tried on the newly made storage as well.
      b.SetPixels_rk1g(3, 2, true);
      b.SetPixels_rk8(3, 2, 0x5A);
      b.SetPixels_rk24RGB(3, 2, CreateRGB(1, 2, 3));
      const std::vector<std::uint8_t> rows = Rows(b);
      if (s == Storage::Memory)
        memoryRows = rows;
      else
        EXPECT_EQ(rows, memoryRows);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    SizeChanges, SizeChangesFromNothing,
    ::testing::Values(GrowFromNothing{"Wider", 0, 3, [](TRKBitmap& b) { b.SetWidth(4); }},
                      GrowFromNothing{"Higher", 4, 0, [](TRKBitmap& b) { b.SetHeight(3); }},
                      GrowFromNothing{"WiderAfterACanvas", 0, 3,
                                      [](TRKBitmap& b) {
                                        // Outside framework storage this step is left out, and the
                                        // case is then the same as Wider.
                                        if (b.Location == rkTBitmap) b.GetCanvas();
                                        b.SetWidth(4);
                                      }},
                      GrowFromNothing{"ResizedFromNothing", 0, 0,
                                      [](TRKBitmap& b) { b.Resize(4, 3, 0, 0, rkhCenter, rkvCenter); }}),
    [](const testing::TestParamInfo<GrowFromNothing>& info) { return std::string(info.param.name); });

TEST(Accessors, ReadEveryFormatAsColour) {
  TRKBitmap b;
  b.Allocate(2, 1, rk1g);
  b.SetPixels_rk1g(1, 0, true);
  EXPECT_TRUE(EqualRGB(b.GetPixels(1, 0), CreateRGB(255, 255, 255)));
  EXPECT_TRUE(EqualRGB(b.GetPixels(0, 0), CreateRGB(0, 0, 0)));
  b.Allocate(2, 1, rk16g);
  b.SetPixels_rk16g(0, 0, 0xAB01);
  // A 16-bit grey is shown by its high byte: 0xAB01 becomes 0xAB in each channel.
  EXPECT_TRUE(EqualRGB(b.GetPixels(0, 0), CreateRGB(0xAB, 0xAB, 0xAB)));
  // The low byte comes first in the row.
  EXPECT_EQ(b.GetScanLine(0)[0], 0x01);
  b.Allocate(2, 1, rk24RGB);
  b.SetPixels_rk24RGB(1, 0, CreateRGB(1, 2, 3));
  EXPECT_EQ(b.GetPPixels_rk24RGB(1, 0)->r, 1);
  EXPECT_EQ(b.GetScanLine(0)[3], 3);  // blue first
  // Column 2 is one past the end, and the pointer form answers null where the value form gives a
  // colour.
  EXPECT_EQ(b.GetPPixels_rk24RGB(2, 0), nullptr);
  TRKBitmap empty;
  EXPECT_TRUE(EqualRGB(empty.GetPixels(0, 0), TRGB{}));
}

TEST(Accessors, AlphaIsCreatedOnFirstUse) {
  TRKBitmap b;
  b.Allocate(3, 3, rk24RGB);
  // Set by hand to watch two steps: creating the opaque channel and writing 255 leave it alone,
  // while the first smaller alpha clears it on the raster and on the channel.
  b.Full = true;
  EXPECT_EQ(b.GetAlpha(1, 1), 255);
  EXPECT_TRUE(b.GetHasAlphaChannel());
  b.SetAlpha(1, 1, 255);
  EXPECT_TRUE(b.Full);
  b.SetAlpha(1, 1, 10);
  EXPECT_FALSE(b.Full);
  EXPECT_FALSE(b.GetAlphaChannel()->Full);
}

TEST(Assign, CopiesEverythingFromARaster) {
  TRKBitmap src;
  src.Allocate(5, 3, rk8p);
  src.SetPalette(2, CreateRGB(9, 9, 9));
  // Every pixel gets index 2, so each of them depends on the one palette entry set above.
  src.Fill(2);
  src.SetAlpha(0, 0, 5);
  src.DefaultDitherMethod = rkOrdered;
  TRKBitmap dst;
  dst.Assign(&src);
  EXPECT_EQ(Rows(dst), Rows(src));
  EXPECT_TRUE(EqualRGB(dst.GetPixels(4, 2), CreateRGB(9, 9, 9)));
  EXPECT_EQ(dst.GetAlpha(0, 0), 5);
  EXPECT_EQ(dst.DefaultDitherMethod, rkOrdered);
  TRKBitmap image;
  // AssignImage brings over the image without the alpha channel, and the dither method stays at
  // the new raster's own value.
  image.AssignImage(&src);
  EXPECT_FALSE(image.GetHasAlphaChannel());
  EXPECT_EQ(image.DefaultDitherMethod, rkThreshold);
  TObject notARaster;
  // An object that is not a raster is ignored, and dst keeps the size it got from src.
  dst.Assign(&notARaster);
  EXPECT_EQ(dst.Width, 5);
}

TEST(Assign, AnAlphaChannelTakesNoAlphaAndFrameworkStorageKeepsItsOwn) {
  TRKBitmap src;
  src.Allocate(2, 2, rk8g);
  src.SetAlpha(0, 0, 1);
  // A raster made by this constructor takes the pixels of the source but not its alpha, so an
  // alpha channel never gets an alpha channel of its own.
  TRKBitmap alphaLike(2, 2, rkMemory);
  alphaLike.Assign(&src);
  EXPECT_FALSE(alphaLike.GetHasAlphaChannel());

  TRKBitmap plain;
  plain.Allocate(2, 2, rk8g);
  TRKBitmap memoryDest;
  memoryDest.Allocate(2, 2, rk8g);
  // Gives the destination a channel the source does not have. Assign removes it in memory, whereas
  // the framework destination below keeps its own.
  memoryDest.GetAlphaChannel();
  memoryDest.Assign(&plain);
  EXPECT_FALSE(memoryDest.GetHasAlphaChannel());
  TRKBitmap frameworkDest;
  Place(frameworkDest, Storage::Framework);
  frameworkDest.Allocate(2, 2, rk8g);
  frameworkDest.GetAlphaChannel();
  frameworkDest.Assign(&plain);
  EXPECT_TRUE(frameworkDest.GetHasAlphaChannel());
}

TEST(Assign, SixteenBitGreyIntoFrameworkStorageBecomesItsHighBytes) {
  TRKBitmap src;
  src.Allocate(3, 1, rk16g);
  // The value shows that the low byte is cut off and not rounded: 0x7F80 is 127.5 * 256, which
  // rounding up would make 0x80.
  src.SetPixels_rk16g(1, 0, 0x7F80);
  TRKBitmap dst;
  Place(dst, Storage::Framework);
  dst.Assign(&src);
  EXPECT_EQ(dst.PixelFormat, rk8g);
  EXPECT_EQ(dst.GetPixels_rk8(1, 0), 0x7F);
}

// Framework bitmaps of 2 x 2 pixels; pixel (x, y) has colour 2 y + x of the case, which
// for palette formats is also its index.
struct FrameworkSourceCase {
  const char* name;
  TPixelFormat format;
  // Where the destination raster keeps its pixels; the source is a framework bitmap in each case.
  Storage storage;
  TRKPixelFormat expected;
  // TRGB starts with blue, so the first number of each colour is its blue part.
  std::array<TRGB, 4> colours;
};

void PrintTo(const FrameworkSourceCase& c, std::ostream* os) { *os << c.name; }

// Black and white on the diagonals, so rows in the wrong order or mirrored columns give a
// different picture.
constexpr std::array<TRGB, 4> kBlackAndWhite = {TRGB{0, 0, 0}, TRGB{255, 255, 255}, TRGB{255, 255, 255}, TRGB{0, 0, 0}};
// The channels differ within each colour and the four colours differ from each other, so exchanged
// channels as well as exchanged pixels are noticed.
constexpr std::array<TRGB, 4> kColours = {TRGB{1, 2, 3}, TRGB{40, 50, 60}, TRGB{200, 0, 100}, TRGB{255, 254, 253}};

// Asks the bitmap for its format to decide what to write, so the caller has to set the format
// first.
void PaintCorners(TBitmap& bitmap, const std::array<TRGB, 4>& colours) {
  bitmap.SetSize(2, 2);
  std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{0, 0, 0, 0});
  // A palette entry starts with red and TRGB with blue, so the channels are passed by name and not
  // copied as bytes.
  for (int i = 0; i < 4; ++i) palette[i] = PALETTEENTRY{colours[i].r, colours[i].g, colours[i].b, 0};
  if (bitmap.PixelFormat() == pf8bit) bitmap.SetPalette(palette);
  for (int y = 0; y < 2; ++y) {
    auto* row = static_cast<std::uint8_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < 2; ++x) {
      const int i = 2 * y + x;
      switch (bitmap.PixelFormat()) {
        case pf1bit:
          // Only sets bits, leftmost pixel highest, and counts on the new row being zero: x = 1
          // sets 0x40.
          if (colours[i].r != 0) row[0] |= static_cast<std::uint8_t>(0x80 >> x);
          break;
        case pf8bit: row[x] = static_cast<std::uint8_t>(i); break;
        // Works as a plain copy because TRGB lies in memory in the order of the bitmap's pixel
        // bytes, blue, green, red.
        case pf24bit: std::memcpy(row + 3 * x, &colours[i], 3); break;
        case pf32bit:
          std::memcpy(row + 4 * x, &colours[i], 3);
          // The fourth byte gets a value of its own, so that it would be seen if it were taken for
          // part of a colour.
          row[4 * x + 3] = 0x7F;
          break;
        default: break;
      }
    }
  }
}

class AssignFromFrameworkBitmap : public TempFolderTest, public ::testing::WithParamInterface<FrameworkSourceCase> {};

TEST_P(AssignFromFrameworkBitmap, CopiesItsFormatPaletteAndPixels) {
  const FrameworkSourceCase& c = GetParam();
  TBitmap source;
  source.SetPixelFormat(c.format);
  PaintCorners(source, c.colours);
  TRKBitmap b;
  Place(b, c.storage);
  b.Allocate(5, 5, rk8g);
  // The destination starts with another size and format and with Full set. Assign must replace all
  // of that, except that Full stays in framework storage.
  b.Fill(255);
  b.Assign(&source);
  EXPECT_EQ(b.Location, model_test::LocationOf(c.storage));
  EXPECT_EQ(b.Full, c.storage == Storage::Framework);  // framework storage leaves Full alone
  EXPECT_EQ(b.PixelFormat, c.expected);
  ASSERT_EQ(b.Width, 2);
  ASSERT_EQ(b.Height, 2);
  for (int i = 0; i < 4; ++i) {
    // Undoes i = 2 y + x: i = 3 is the pixel (1, 1).
    TRGB p = b.GetPixels(i % 2, i / 2);
    EXPECT_TRUE(EqualRGB(p, c.colours[i])) << i << ": " << int(p.r) << "," << int(p.g) << "," << int(p.b);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AssignFromFrameworkBitmap,
    ::testing::Values(FrameworkSourceCase{"Mono", pf1bit, Storage::Memory, rk1g, kBlackAndWhite},
                      FrameworkSourceCase{"Palette", pf8bit, Storage::Memory, rk8p, kColours},
                      FrameworkSourceCase{"Rgb", pf24bit, Storage::Memory, rk24RGB, kColours},
                      FrameworkSourceCase{"Rgba", pf32bit, Storage::Memory, rk24RGB, kColours},
                      FrameworkSourceCase{"MonoInAFile", pf1bit, Storage::File, rk1g, kBlackAndWhite},
                      FrameworkSourceCase{"PaletteInAFile", pf8bit, Storage::File, rk8p, kColours},
                      FrameworkSourceCase{"RgbaInAFile", pf32bit, Storage::File, rk24RGB, kColours},
                      FrameworkSourceCase{"MonoInAFrameworkBitmap", pf1bit, Storage::Framework, rk1g, kBlackAndWhite},
                      FrameworkSourceCase{"RgbInAFrameworkBitmap", pf24bit, Storage::Framework, rk24RGB, kColours}),
    [](const auto& info) { return std::string(info.param.name); });

// A source without pixels leaves framework storage as it leaves the other storages: with
// the source's size and format and no storage at all.
TEST(Assign, ASourceWithoutPixelsLeavesFrameworkStorageEmpty) {
  struct Case {
    int width, height;
    TRKPixelFormat format;
  };
  // Three ways to have no pixels: no format, a width of 0 and a negative height.
  for (Case c : {Case{10, 10, rknull}, Case{0, 10, rk8g}, Case{10, -1, rk24RGB}}) {
    TRKBitmap source;
    source.Allocate(c.width, c.height, c.format);
    TRKBitmap memory;
    // Both destinations begin with pixels, so that Assign has storage to release. The memory
    // raster then says which size, format and row length the framework one should report.
    memory.Allocate(2, 2, rk8g);
    memory.Assign(&source);
    TRKBitmap framework;
    Place(framework, Storage::Framework);
    framework.Allocate(2, 2, rk8g);
    framework.Assign(&source);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(framework.FrameworkBitmap, nullptr);
    EXPECT_EQ(framework.GetScanLine(0), nullptr);
    EXPECT_EQ(framework.Location, rkTBitmap);
    EXPECT_EQ(framework.Width, memory.Width);
    EXPECT_EQ(framework.Height, memory.Height);
    EXPECT_EQ(framework.PixelFormat, memory.PixelFormat);
    EXPECT_EQ(framework.GetBitCount(), memory.GetBitCount());
    EXPECT_EQ(framework.GetRowLen(), memory.GetRowLen());
    framework.Allocate(3, 1, rk24RGB);  // still framework storage
    EXPECT_NE(framework.FrameworkBitmap, nullptr);
  }
}

TEST(Assign, ASourceWithoutPixelsLetsGoOfAnEncapsulatedBitmap) {
  TBitmap callers;
  callers.SetPixelFormat(pf24bit);
  callers.SetSize(3, 3);
  TRKBitmap b;
  // From here on b works on the caller's bitmap instead of one of its own.
  b.EncapsulateTBitmap(&callers, true);
  TRKBitmap empty;
  empty.Allocate(10, 10, rknull);
  b.Assign(&empty);
  EXPECT_EQ(b.FrameworkBitmap, nullptr);
  EXPECT_FALSE(b.Encapsulated);
  // The caller's bitmap is only let go, neither resized nor given another format.
  EXPECT_EQ(callers.PixelFormat(), pf24bit);
  EXPECT_EQ(callers.Width(), 3);
}

// The address space of this process in bytes, as RLIMIT_AS counts it.
rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string key;
  rlim_t kib = 0;
  // Goes through the file word by word until the label is found and then reads the number after
  // it. The result is 0 if the label never comes.
  while (status >> key)
    if (key == "VmSize:" && status >> kib) break;
  // The number in the file is in KiB.
  return kib * 1024;
}

constexpr int kMiB = 1 << 20;

// The heap is given room for all that a rebuild or copy allocates, so that only mapping
// views can fail once the address space is capped.
void MakeRoomOnTheHeap() {
  ::mallopt(M_MMAP_THRESHOLD, 16 * kMiB);
  ::mallopt(M_TRIM_THRESHOLD, 64 * kMiB);
  // Eight MiB is below the 16 MiB from which malloc would map a block by itself, so the heap grows
  // for it. Once freed it stays with the process, since the heap is trimmed only above 64 MiB, and
  // later allocations need no new address space.
  void* volatile room = std::malloc(8 * kMiB);  // volatile: not elided with its free
  std::free(room);
}

// An rk8g raster in a temporary file: two rows of 1 MiB, every byte 7.
void FillFileRaster(TRKBitmap& b) {
  Place(b, Storage::File);
  b.Allocate(kMiB, 2, rk8g);
  for (int r = 0; r < 2; ++r) {  // through GetRow, so that no view stays mapped
    std::memset(b.GetRow(r), 7, kMiB);
    // A row that stayed mapped could be read under the cap without a new view, and the failure
    // under test would not happen.
    b.FreeRow(r);
  }
}

// Runs Op with the address space capped below the size of one view, so that no row of a
// file can be mapped, and lifts the cap again. 0 when Op raises EOutOfMemory, 1 when it
// returns, 2 when the cap cannot be set.
int UnderACapOnViews(const std::function<void()>& Op) {
  rlimit saved{};
  if (::getrlimit(RLIMIT_AS, &saved) != 0) return 2;
  // Leaves 256 KiB of free address space, less than a row of 1 MiB. Only the soft limit is
  // lowered, because a lowered hard limit could not be raised again without privileges.
  const rlimit cap{AddressSpaceInUse() + kMiB / 4, saved.rlim_max};
  if (::setrlimit(RLIMIT_AS, &cap) != 0) return 2;
  int result = 1;
  try {
    Op();
  } catch (const EOutOfMemory&) {
    result = 0;
  }
  // The limit is restored before returning, as callers map the rows again to look at them.
  if (::setrlimit(RLIMIT_AS, &saved) != 0) return 2;
  return result;
}

// Run in a child process. 0 when Assign from a file raster whose rows cannot be mapped
// raises EOutOfMemory, 1 when it returns as if it had copied.
int AssignWithoutRoomForViews(Storage destination) {
  // Everything that needs address space for itself has to happen before the cap: room on the heap
  // first, then the source with its rows written.
  MakeRoomOnTheHeap();
  TRKBitmap source;
  FillFileRaster(source);
  TRKBitmap dest;
  Place(dest, destination);
  return UnderACapOnViews([&] { dest.Assign(&source); });
}

using AssignFailure = TempFolderTest;

TEST_F(AssignFailure, ACopyThatBreaksOffRaisesInsteadOfLeavingZeros) {
  // Under the cap such an allocator would fail by itself, which would say nothing about the views.
  if (test_support::OnSanitizedRuntime()) {
    GTEST_SKIP() << "the sanitizer's allocator maps memory of its own for every large block";
  }
  for (Storage s : {Storage::File, Storage::Memory}) {
    // Runs in a child process, so neither the cap nor the changed heap settings reach the tests
    // that follow.
    EXPECT_EXIT(std::_Exit(AssignWithoutRoomForViews(s)), ::testing::ExitedWithCode(0), "")
        << model_test::StorageName(s);
  }
}

// Operations that rebuild a raster in new storage and copy its rows over.
struct Rebuild {
  const char* name;
  std::function<void(TRKBitmap&)> run;
};

[[maybe_unused]] void PrintTo(const Rebuild& r, std::ostream* os) { *os << r.name; }

// Each of these has to read the old rows from the file, which is the step that fails under the
// cap.
const Rebuild kRebuilds[] = {
    {"ToMemory",
     [](TRKBitmap& b) {
       // Raised first so that the threshold cannot speak against keeping the 2 MiB in memory.
       b.MemoryThreshold = INT32_MAX;
       b.SetLocation(rkMemory);
     }},
    {"ToFramework", [](TRKBitmap& b) { b.SetLocation(rkTBitmap); }},
    {"Narrower", [](TRKBitmap& b) { b.SetWidth(kMiB / 2); }},
    {"Lower", [](TRKBitmap& b) { b.SetHeight(1); }},
    {"Higher", [](TRKBitmap& b) { b.SetHeight(3); }},
    {"ResizedCentred", [](TRKBitmap& b) { b.Resize(kMiB / 2, 3, 0, 0, rkhCenter, rkvCenter); }},
};

// Run in a child process. 0 when the rebuild of a file raster whose rows cannot be mapped
// raises EOutOfMemory and leaves the raster as it was, 1 when it returns as if it had
// copied, 3 when it raises but the old image is gone.
int RebuildWithoutRoomForViews(const Rebuild& rebuild) {
  MakeRoomOnTheHeap();
  TRKBitmap b;
  FillFileRaster(b);
  const int result = UnderACapOnViews([&] { rebuild.run(b); });
  // Passes on 1 for a rebuild that returned and 2 for a cap that could not be set; only after an
  // exception is the old image examined.
  if (result != 0) return result;
  // A rebuild that fails halfway must not have changed the location, the size or the format yet.
  if (b.Location != rkFile || b.Width != kMiB || b.Height != 2 || b.PixelFormat != rk8g) return 3;
  for (int r = 0; r < 2; ++r) {
    // The cap is gone by now, so a row that cannot be read means that the storage itself was lost.
    const std::uint8_t* row = b.GetScanLine(r);
    if (row == nullptr || std::any_of(row, row + kMiB, [](std::uint8_t v) { return v != 7; })) return 3;
  }
  return 0;
}

class RebuildFailure : public TempFolderTest, public ::testing::WithParamInterface<Rebuild> {};

TEST_P(RebuildFailure, ACopyThatBreaksOffRaisesAndKeepsTheOldImage) {
  if (test_support::OnSanitizedRuntime()) {
    GTEST_SKIP() << "the sanitizer's allocator maps memory of its own for every large block";
  }
  EXPECT_EXIT(std::_Exit(RebuildWithoutRoomForViews(GetParam())), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(SizeAndLocation, RebuildFailure, ::testing::ValuesIn(kRebuilds),
                         [](const testing::TestParamInfo<Rebuild>& info) { return std::string(info.param.name); });

using RebuildRefused = TempFolderTest;

// A width whose rows cannot be addressed is refused by the allocation; the raster and its
// alpha channel keep their pixels.
TEST_F(RebuildRefused, AWidthBeyondRowLengthsKeepsTheRasterAndItsAlpha) {
  // A row of INT32_MAX pixels at three bytes each is far beyond 32-bit lengths. The second entry
  // changes the height as well, so it goes through the rebuild that moves rows and fills margins.
  const std::function<void(TRKBitmap&)> widenings[] = {
      [](TRKBitmap& b) { b.SetWidth(INT32_MAX); },
      [](TRKBitmap& b) { b.Resize(INT32_MAX, kHeight + 1, 0, 0, rkhCenter, rkvCenter); },
  };
  for (Storage s : {Storage::Memory, Storage::File}) {
    for (const auto& widen : widenings) {
      SCOPED_TRACE(model_test::StorageName(s));
      TRKBitmap b;
      Place(b, s);
      b.Allocate(kWidth, kHeight, rk24RGB);
      Pattern(b, 4);
      Pattern(*b.GetAlphaChannel(), 6);
      // Copies taken before the refused call, since afterwards there would be nothing else to
      // compare with.
      const std::vector<std::uint8_t> rows = Rows(b);
      const std::vector<std::uint8_t> alphaRows = Rows(*b.GetAlphaChannel());
      EXPECT_THROW(widen(b), EOutOfMemory);
      EXPECT_EQ(b.Width, kWidth);
      EXPECT_EQ(b.Location, model_test::LocationOf(s));
      EXPECT_EQ(Rows(b), rows);
      // Has to come before GetAlphaChannel, which would create a new channel and hide the loss of
      // the old one.
      ASSERT_TRUE(b.GetHasAlphaChannel());
      EXPECT_EQ(b.GetAlphaChannel()->Width, kWidth);
      EXPECT_EQ(Rows(*b.GetAlphaChannel()), alphaRows);
    }
  }
}

// Framework bitmaps hold at most 2 GiB; a larger file raster stays where it is.
TEST_F(RebuildRefused, AFileRasterTooLargeForAFrameworkBitmapStaysInItsFile) {
  constexpr int kWide = 65536;
  constexpr int kHigh = 32769;  // 2 GiB and one row: the file is sparse, only two rows are written
  TRKBitmap b;
  Place(b, Storage::File);
  b.Allocate(kWide, kHigh, rk8g);
  // The rest only makes sense for a raster that really is in a file.
  ASSERT_EQ(b.Location, rkFile);
  // Marks the first and the last row. The last one starts at byte 32768 * 65536 = 2147483648, just
  // past what a signed 32-bit offset can reach.
  b.FillRect(0, 0, kWide - 1, 0, 0x21);
  b.FillRect(0, kHigh - 1, kWide - 1, kHigh - 1, 0x42);
  // The refusal must come before the file is given up, or the rows checked below would be lost.
  EXPECT_THROW(b.SetLocation(rkTBitmap), EOutOfMemory);
  EXPECT_EQ(b.Location, rkFile);
  EXPECT_EQ(b.Width, kWide);
  EXPECT_EQ(b.Height, kHigh);
  EXPECT_EQ(b.GetPixels_rk8(kWide - 1, 0), 0x21);
  EXPECT_EQ(b.GetPixels_rk8(0, kHigh - 1), 0x42);
}

}  // namespace
