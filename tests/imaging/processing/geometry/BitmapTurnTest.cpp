#include "imaging/processing/geometry/BitmapTurn.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gfx/Bitmap.h"

namespace {

std::uint8_t* Pixel(TBitmap& b, int x, int y) { return static_cast<std::uint8_t*>(b.ScanLine(y)) + 3 * x; }

TEST(BitmapTurn, TurnsFrameworkBitmapsAQuarter) {
  TBitmap source, ccw, cw;
  source.SetPixelFormat(pf24bit);
  source.SetSize(3, 2);
  Pixel(source, 2, 0)[0] = 7;  // top right
  _Rot90(&source, &ccw);
  _Rot90o(&source, &cw);
  ASSERT_EQ(ccw.Width(), 2);
  ASSERT_EQ(ccw.Height(), 3);
  EXPECT_EQ(ccw.PixelFormat(), pf24bit);
  EXPECT_EQ(Pixel(ccw, 0, 0)[0], 7);  // (x, y) to (y, W - 1 - x)
  EXPECT_EQ(Pixel(cw, 1, 2)[0], 7);   // (x, y) to (H - 1 - y, x)
}

TEST(BitmapTurn, RefusesFormatsItDoesNotTurn) {
  TBitmap source, dest;
  source.SetPixelFormat(pf8bit);
  source.SetSize(3, 2);
  _Rot90(&source, &dest);
  EXPECT_TRUE(dest.Empty());
}

TEST(BitmapTurn, RotatesOneBitBitmapsInPlace) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf1bit);
  bitmap.SetSize(8, 8);
  TProgressRec progress;
  _rotate1bit(&bitmap, 45, 1, progress);
  EXPECT_EQ(bitmap.Width(), 11);
  EXPECT_EQ(bitmap.PixelFormat(), pf1bit);
  // The corner lies outside the turned square: the background's set bit.
  EXPECT_EQ(static_cast<std::uint8_t*>(bitmap.ScanLine(0))[0] & 0x80, 0x80);
}

}  // namespace
