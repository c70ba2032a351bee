#include "platform/gfx/Canvas.h"

#include <gtest/gtest.h>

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

}  // namespace
