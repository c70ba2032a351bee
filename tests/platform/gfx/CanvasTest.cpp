#include "platform/gfx/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dib.h"
#include "tests/platform/gfx/GfxTestSupport.h"

namespace {

using gfx_test::kMax;
using gfx_test::kMin;
using gfx_test::Row;

// The canvas as a picture: '#' for a white pixel, '.' for any other.
std::vector<std::string> WhitePixels(TCanvas& c, int width, int height) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    rows.emplace_back();
    for (int x = 0; x < width; ++x) rows.back() += c.Pixels(x, y) == clWhite ? '#' : '.';
  }
  return rows;
}

// The canvas counts rows from the top although they lie bottom-up in memory.
TEST(Canvas, FillRectPaintsTheTopRowsIntoTheBufferEnd) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(3, 3);
  b.Canvas()->Brush.Color = 0x00332211;  // red 0x11, green 0x22, blue 0x33
  b.Canvas()->FillRect(Rect(1, 0, 3, 1));
  const std::uint8_t expectedTop[9] = {0, 0, 0, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11};
  EXPECT_EQ(std::vector<std::uint8_t>(Row(b, 0), Row(b, 0) + 9), std::vector<std::uint8_t>(expectedTop, expectedTop + 9));
  EXPECT_EQ(Row(b, 1)[3], 0);
  EXPECT_EQ(b.Canvas()->Pixels(2, 0), 0x00332211);
  EXPECT_EQ(b.Canvas()->Pixels(2, 1), 0);
  EXPECT_EQ(b.Canvas()->Pixels(3, 0), -1);
}

TEST(Canvas, IndexedBitmapsTakeTheNearestPaletteEntry) {
  TBitmap b;
  b.SetPixelFormat(pf1bit);
  b.SetSize(9, 2);
  b.Canvas()->SetPixels(8, 1, clWhite);
  b.Canvas()->SetPixels(0, 0, clWindow);  // a system colour, white in this scheme
  EXPECT_EQ(Row(b, 1)[1], 0x80);
  EXPECT_EQ(Row(b, 0)[0], 0x80);
  EXPECT_EQ(Row(b, 1)[0], 0x00);
}

TEST(Color, SystemColoursResolveAndOthersPassThrough) {
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(clWindowText), 0);
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
}

TEST(Canvas, RectangleOutlinesUpToOneLessThanItsEndsAndFillsInside) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(6, 6);
  TCanvas& c = *b.Canvas();
  c.Brush.Color = 0x0000FF;
  c.Pen.Color = clWhite;
  c.Rectangle(1, 1, 5, 5);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(c.Pixels(i, 1), clWhite);
    EXPECT_EQ(c.Pixels(i, 4), clWhite);
    EXPECT_EQ(c.Pixels(1, i), clWhite);
    EXPECT_EQ(c.Pixels(4, i), clWhite);
  }
  EXPECT_EQ(c.Pixels(2, 2), 0x0000FF);
  EXPECT_EQ(c.Pixels(3, 3), 0x0000FF);
  EXPECT_EQ(c.Pixels(5, 5), 0);
  EXPECT_EQ(c.Pixels(0, 0), 0);
}

// The outline and the fill at every depth the canvas paints, read back through the toolkit.
TEST(Canvas, RectanglesOutlineAndFillAtEveryDepth) {
  for (TPixelFormat format : {pf1bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    TBitmap b;
    b.SetPixelFormat(format);
    b.SetSize(5, 4);
    TCanvas& c = *b.Canvas();
    c.Pen.Color = clWhite;
    c.Brush.Color = clBlack;
    c.Rectangle(0, 0, 4, 4);
    EXPECT_EQ(WhitePixels(c, 5, 4), (std::vector<std::string>{"####.", "#..#.", "#..#.", "####."}))
        << "format " << format;
  }
}

// A "T" has its bar on top: text written upside down would put it at the bottom.
TEST(Canvas, TextIsWrittenUprightFromItsTopLeftCorner) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(40, 40);
  TCanvas& c = *b.Canvas();
  c.Brush.Color = clWhite;
  c.FillRect(Rect(0, 0, 40, 40));
  c.Font.Size = 14;
  c.Font.Color = clBlack;
  c.Brush.Style = bsClear;
  c.TextOut(5, 3, "T");
  int top = 40, bottom = -1, widest = 0, widestRow = -1;
  for (int y = 0; y < 40; ++y) {
    int ink = 0;
    for (int x = 0; x < 40; ++x) ink += c.Pixels(x, y) != clWhite;
    if (ink == 0) continue;
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    if (ink > widest) widest = ink, widestRow = y;
  }
  ASSERT_GE(top, 3);
  ASSERT_LT(top, 3 + c.TextHeight("T"));
  EXPECT_LE(widestRow - top, (bottom - top) / 3) << "the bar of the T is in its upper part";
}

TEST(Canvas, CopyRectTakesTheSourceRectangleFromItsTop) {
  TBitmap from, to;
  from.SetPixelFormat(pf24bit);
  from.SetSize(4, 4);
  to.SetPixelFormat(pf24bit);
  to.SetSize(3, 3);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) from.Canvas()->SetPixels(x, y, y * 16 + x);
  }
  to.Canvas()->CopyRect(Rect(0, 0, 2, 2), *from.Canvas(), Rect(1, 2, 3, 4));
  EXPECT_EQ(to.Canvas()->Pixels(0, 0), 0x21);
  EXPECT_EQ(to.Canvas()->Pixels(1, 1), 0x32);
  EXPECT_EQ(to.Canvas()->Pixels(2, 2), 0);
}

// A 4 x 4 24-bit bitmap, white, with a red brush and a blue pen.
struct ExtremeCase {
  const char* name;
  std::function<void(TCanvas&)> draw;
  TColor topLeft;  // expected afterwards
};

class CanvasExtremeCoordinates : public ::testing::TestWithParam<ExtremeCase> {};

// Coordinates far off the bitmap, whose differences do not fit an int, draw the visible
// part and nothing else.
TEST_P(CanvasExtremeCoordinates, DrawOnlyWhatLiesOnTheBitmap) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(4, 4);
  TCanvas& c = *b.Canvas();
  c.Brush.Color = clWhite;
  c.FillRect(Rect(0, 0, 4, 4));
  c.Brush.Color = clRed;
  c.Pen.Color = clBlue;
  GetParam().draw(c);
  EXPECT_EQ(c.Pixels(0, 0), GetParam().topLeft);
  EXPECT_EQ(c.Pixels(3, 3), GetParam().topLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, CanvasExtremeCoordinates,
    ::testing::Values(
        ExtremeCase{"FillRectOverEverything", [](TCanvas& c) { c.FillRect(Rect(kMin, kMin, kMax, kMax)); }, clRed},
        ExtremeCase{"FillRectInverted", [](TCanvas& c) { c.FillRect(Rect(kMax, kMax, kMin, kMin)); }, clWhite},
        ExtremeCase{"RectangleOverEverything", [](TCanvas& c) { c.Rectangle(kMin, kMin, kMax, kMax); }, clRed},
        ExtremeCase{"TextFarRight", [](TCanvas& c) { c.TextOut(kMax, kMax, "Wide text"); }, clWhite},
        ExtremeCase{"TextFarLeft", [](TCanvas& c) { c.TextOut(kMin, kMin, "Wide text"); }, clWhite},
        ExtremeCase{"CopyRectFromEverywhere",
                    [](TCanvas& c) {
                      TBitmap from;
                      from.SetPixelFormat(pf24bit);
                      from.SetSize(4, 4);
                      from.Canvas()->Brush.Color = clRed;
                      from.Canvas()->FillRect(Rect(0, 0, 4, 4));
                      c.CopyRect(Rect(kMin, kMin, kMax, kMax), *from.Canvas(), Rect(kMin, kMin, kMax, kMax));
                    },
                    clRed}),
    [](const auto& info) { return std::string(info.param.name); });

// Only pixels of the source are copied: the parts of the rectangle beyond it leave the
// destination as it was, and an empty rectangle copies nothing.
TEST(Canvas, CopyRectCopiesOnlyWhatLiesInTheSource) {
  TBitmap from, to;
  from.SetPixelFormat(pf24bit);
  from.SetSize(2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) from.Canvas()->SetPixels(x, y, 0x10 * (y + 1) + x + 1);
  }
  to.SetPixelFormat(pf24bit);
  to.SetSize(3, 3);
  to.Canvas()->Brush.Color = clWhite;
  to.Canvas()->FillRect(Rect(0, 0, 3, 3));

  to.Canvas()->CopyRect(Rect(0, 0, 3, 3), *from.Canvas(), Rect(0, 0, 0, 0));
  EXPECT_EQ(to.Canvas()->Pixels(0, 0), clWhite);

  to.Canvas()->CopyRect(Rect(0, 0, 3, 3), *from.Canvas(), Rect(-1, -1, 2, 2));
  EXPECT_EQ(to.Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(to.Canvas()->Pixels(2, 0), clWhite);
  EXPECT_EQ(to.Canvas()->Pixels(1, 1), 0x11);
  EXPECT_EQ(to.Canvas()->Pixels(2, 2), 0x22);

  // Rectangles of billions of pixels cost no more than the pixels they cover.
  to.Canvas()->FillRect(Rect(0, 0, 3, 3));
  to.Canvas()->CopyRect(Rect(0, 0, 60000, 60000), *from.Canvas(), Rect(0, 0, 60000, 60000));
  EXPECT_EQ(to.Canvas()->Pixels(0, 0), 0x11);
  EXPECT_EQ(to.Canvas()->Pixels(1, 1), 0x22);
  EXPECT_EQ(to.Canvas()->Pixels(2, 2), clWhite);
}

}  // namespace

namespace {

// Every pixel byte of the bitmap, rows and padding included.
std::vector<std::uint8_t> Bytes(TBitmap& b) {
  const auto* lowest = static_cast<std::uint8_t*>(b.ScanLine(b.Height() - 1));
  const auto size = DibRowLength(b.Width(), BitmapBitsPerPixel(b.PixelFormat())) * b.Height();
  return std::vector<std::uint8_t>(lowest, lowest + size);
}

// A bitmap of varied bytes, so that a rule that loses a bit shows.
void FillWithPattern(TBitmap& b) {
  for (int r = 0; r < b.Height(); ++r) {
    auto* row = static_cast<std::uint8_t*>(b.ScanLine(r));
    const int bytes = (b.Width() * BitmapBitsPerPixel(b.PixelFormat()) + 7) / 8;
    for (int i = 0; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(r * 37 + i * 11 + 5);
  }
}

}  // namespace

// Rubber bands: a figure drawn twice with a NOT or XOR pen leaves every byte as it was,
// whatever the depth, however the figure overlaps itself or reaches off the bitmap.
TEST(Canvas, NotAndXorFiguresDrawnTwiceLeaveEveryByte) {
  const TPoint zigzag[] = {{-5, 2}, {8, 9}, {3, 1}, {3, 12}, {20, 4}, {8, 9}};
  for (TPixelFormat format : {pf1bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    // Pens that change pixels under their mode at every depth: a light one for xor (white,
    // index 1, on 1-bit surfaces) and a dark one for not-xor (black, index 0).
    const std::pair<TPenMode, TColor> pens[] = {{pmNot, 0xC8B4A0}, {pmXor, 0xC8B4A0}, {pmNotXor, 0x201810}};
    for (const auto& [mode, color] : pens) {
      for (int width : {1, 3}) {
        TBitmap b;
        b.SetPixelFormat(format);
        b.SetSize(13, 11);
        FillWithPattern(b);
        const std::vector<std::uint8_t> before = Bytes(b);
        TCanvas& c = *b.Canvas();
        c.Pen.Mode = mode;
        c.Pen.Color = color;
        c.Pen.Width = width;
        c.Brush.Style = bsClear;
        const auto draw = [&] {
          c.Rectangle(2, 3, 11, 9);
          c.Rectangle(-4, 5, 30, 6);
          c.Polyline(zigzag);
          c.MoveTo(12, -3);
          c.LineTo(0, 10);
        };
        const std::string row = "format " + std::to_string(format) + " mode " + std::to_string(mode) + " width " +
                                std::to_string(width);
        draw();
        EXPECT_NE(Bytes(b), before) << row;
        draw();
        EXPECT_EQ(Bytes(b), before) << row;
      }
    }
  }
}

// The pixel rules on one byte of pen 0b1100 and destination 0b1010, which together hold
// every pair of bits: each rule's truth table shows in the low four bits.
TEST(Canvas, PenModesMixByTheirTruthTables) {
  const struct {
    TPenMode mode;
    std::uint8_t low;
  } rows[] = {
      {pmBlack, 0b0000}, {pmWhite, 0b1111},     {pmNop, 0b1010},       {pmNot, 0b0101},
      {pmCopy, 0b1100},  {pmNotCopy, 0b0011},   {pmMergePenNot, 0b1101}, {pmMaskPenNot, 0b0100},
      {pmMergeNotPen, 0b1011}, {pmMaskNotPen, 0b0010}, {pmMerge, 0b1110}, {pmNotMerge, 0b0001},
      {pmMask, 0b1000},  {pmNotMask, 0b0111},   {pmXor, 0b0110},       {pmNotXor, 0b1001},
  };
  for (const auto& row : rows) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(2, 1);
    auto* p = static_cast<std::uint8_t*>(b.ScanLine(0));
    p[0] = p[1] = p[2] = 0x0A;  // destination 0b1010 in blue, green and red
    TCanvas& c = *b.Canvas();
    c.Pen.Mode = row.mode;
    c.Pen.Color = 0x0C0C0C;  // pen 0b1100
    c.MoveTo(0, 0);
    c.LineTo(1, 0);
    EXPECT_EQ(p[0] & 0x0F, row.low) << "mode " << row.mode;
    EXPECT_EQ(p[2] & 0x0F, row.low) << "mode " << row.mode;
    EXPECT_EQ(p[3], 0) << "mode " << row.mode << ": the line's last pixel is not drawn";
  }
}

// Lines step along their longer axis, one pixel per step, without their last pixel.
TEST(Canvas, LinesLeaveOutTheirLastPixel) {
  TBitmap b;
  b.SetPixelFormat(pf8bit);
  b.SetSize(6, 4);
  TCanvas& c = *b.Canvas();
  c.Pen.Color = clWhite;
  c.MoveTo(0, 0);
  c.LineTo(5, 2);
  c.LineTo(5, 4);
  EXPECT_EQ(WhitePixels(c, 6, 4), (std::vector<std::string>{
                                     "##....",
                                     "..##..",
                                     "....##",
                                     ".....#",
                                 }));
  EXPECT_EQ(c.PenPos.x, 5);
  EXPECT_EQ(c.PenPos.y, 4);
}

namespace {

// The canvas of a 24-bit bitmap of the size, with a white pen of the style.
TCanvas& StyledPenCanvas(TBitmap& b, int width, int height, TPenStyle style) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(width, height);
  TCanvas& c = *b.Canvas();
  c.Pen.Color = clWhite;
  c.Pen.Style = style;
  return c;
}

}  // namespace

// A one-pixel pen draws its style's dashes and gaps from the line's first pixel; a clear
// pen draws nothing, and a wider pen draws every style solid.
TEST(Canvas, PenStylesDrawTheirPatterns) {
  const struct {
    TPenStyle style;
    int width;
    const char* row;
  } rows[] = {
      {psSolid, 1, "########################################"},
      {psDash, 1, "##################......################"},
      {psDot, 1, "###...###...###...###...###...###...###."},
      {psDashDot, 1, "#########......###......#########......#"},
      {psClear, 1, "........................................"},
      {psDot, 2, "########################################"},
  };
  for (const auto& row : rows) {
    TBitmap b;
    TCanvas& c = StyledPenCanvas(b, 41, 1, row.style);
    c.Pen.Width = row.width;
    c.MoveTo(0, 0);
    c.LineTo(40, 0);
    EXPECT_EQ(WhitePixels(c, 40, 1).front(), row.row) << "style " << row.style << " width " << row.width;
  }
}

// The pattern runs on over the corners of one figure, and a line drawn from right to left
// starts its pattern at its own first pixel.
TEST(Canvas, APenPatternRunsOnAroundCorners) {
  TBitmap b;
  TCanvas& c = StyledPenCanvas(b, 8, 5, psDot);
  c.Brush.Style = bsClear;
  c.Rectangle(0, 0, 8, 5);
  EXPECT_EQ(WhitePixels(c, 8, 5), (std::vector<std::string>{
                                     "###...##",
                                     ".......#",
                                     "#.......",
                                     "#.......",
                                     "#...###.",
                                 }));
  TBitmap line;
  TCanvas& l = StyledPenCanvas(line, 8, 1, psDot);
  l.MoveTo(7, 0);
  l.LineTo(-1, 0);
  EXPECT_EQ(WhitePixels(l, 8, 1).front(), "##...###");
}

// A clear pen leaves the outline out but the brush still fills the rectangle.
TEST(Canvas, AClearPenRectangleIsOnlyFilled) {
  TBitmap b;
  TCanvas& c = StyledPenCanvas(b, 4, 4, psClear);
  c.Brush.Color = clWhite;
  c.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(WhitePixels(c, 4, 4), (std::vector<std::string>(4, "####")));
}
