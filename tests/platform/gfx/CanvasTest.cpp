#include "platform/gfx/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/gfx/Bitmap.h"

namespace {

std::uint8_t* Row(TBitmap& b, int r) { return static_cast<std::uint8_t*>(b.ScanLine(r)); }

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

}  // namespace
