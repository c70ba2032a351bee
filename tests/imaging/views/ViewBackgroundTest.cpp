// The background styles of the single-image view, drawn into a 24-bit bitmap and compared
// byte for byte with pictures built here from each style's rule; a 32-bit bitmap gets the
// same colours.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "imaging/model/support/ScreenValues.h"
#include "imaging/views/single/ViewBackground.h"
#include "platform/gfx/Bitmap.h"
#include "tests/imaging/views/ViewTestValues.h"

namespace {

using view_test::kBackground;
using view_test::kComplement;
// Fills a canvas before drawing, so a pixel that the drawing leaves alone can be told from a
// painted one.
constexpr std::uint8_t kMarker = 0x55;

struct Canvas24 {
  Canvas24(int width, int height) {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) std::memset(bitmap.ScanLine(y), kMarker, static_cast<std::size_t>(width) * 3);
  }
  // As a colour: red in the low byte.
  TColor At(int x, int y) {
    // A 24-bit pixel is stored as blue, green, red, so the bytes are put together in reverse to
    // give a TColor.
    const auto* p = static_cast<std::uint8_t*>(bitmap.ScanLine(y)) + 3 * x;
    return p[2] | (p[1] << 8) | (p[0] << 16);
  }
  // Every pixel against the rule; the first one that differs is reported.
  void Expect(const std::function<TColor(int, int)>& rule) {
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) {
        // A fatal assertion returns from Expect alone; the test that called it goes on with its
        // next statement.
        ASSERT_EQ(At(x, y), rule(x, y)) << "at " << x << ", " << y;
      }
    }
  }
  TBitmap bitmap;
};

// The other parameters keep their defaults. The 16-pixel chessboard test relies on this, as it
// sets no square size itself.
TRKBackgroundParams Style(TRKBackgroundStyle style) {
  TRKBackgroundParams p;
  p.Style = style;
  p.Background = kBackground;
  return p;
}

// An empty rectangle stands for a view without an image, so the whole bitmap counts as background.
const TRect kNoImage = Rect(0, 0, 0, 0);

TEST(ViewBackground, AChessboardOf16On40By20CutsTheLastColumnAndRow) {
  Canvas24 c(40, 20);
  DrawViewBackground(c.bitmap, Style(rkbsChessboard), kNoImage, nullptr);
  // Squares at x 0, 16, 32 (the last 8 wide) and y 0, 16 (the last 4 high); the top-left
  // one is the complement, and colours alternate along rows and down columns.
  c.Expect([](int x, int y) { return (x / 16 + y / 16) % 2 == 0 ? kComplement : kBackground; });
}

TEST(ViewBackground, AChessboardSizeOfZeroOrBelowPaintsSquaresOfOne) {
  for (int size : {0, -5}) {
    Canvas24 c(7, 5);
    TRKBackgroundParams p = Style(rkbsChessboard);
    p.ChessboardSize = size;
    DrawViewBackground(c.bitmap, p, kNoImage, nullptr);
    c.Expect([](int x, int y) { return (x + y) % 2 == 0 ? kComplement : kBackground; });
  }
}

TEST(ViewBackground, EachFillStyleCoversTheBitmapByItsPattern) {
  const struct {
    const char* name;
    TRKBackgroundStyle style;
    std::function<bool(int, int)> onLine;
  } cases[] = {
      {"solid", rkbsSolid, [](int, int) { return true; }},
      {"horizontal", rkbsHorizontal, [](int, int y) { return y % 8 == 0; }},
      {"vertical", rkbsVertical, [](int x, int) { return x % 8 == 0; }},
      {"forward diagonal", rkbsFDiagonal, [](int x, int y) { return (x - y) % 8 == 0; }},
      {"backward diagonal", rkbsBDiagonal, [](int x, int y) { return (x + y) % 8 == 0; }},
      {"cross", rkbsCross, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
      {"diagonal cross", rkbsDiagCross, [](int x, int y) { return (x - y) % 8 == 0 || (x + y) % 8 == 0; }},
  };
  for (const auto& k : cases) {
    // One size is wider than high and the other much higher than wide. In the second, x - y goes
    // down to -29; the remainder of a negative multiple such as -8 is still 0, so the diagonal
    // rules hold there too.
    for (const auto& [w, h] : {std::pair{17, 9}, std::pair{3, 30}}) {
      SCOPED_TRACE(k.name);
      Canvas24 c(w, h);
      DrawViewBackground(c.bitmap, Style(k.style), kNoImage, nullptr);
      // Pixels on the pattern's lines take the background colour and the gaps take its complement,
      // the reverse of the crossing diagonals style, whose lines are the complement.
      c.Expect([&](int x, int y) { return k.onLine(x, y) ? kBackground : kComplement; });
    }
  }
}

TEST(ViewBackground, AClipRectangleLimitsTheDrawing) {
  Canvas24 c(10, 8);
  const TRect clip = Rect(2, 3, 5, 7);
  DrawViewBackground(c.bitmap, Style(rkbsSolid), kNoImage, &clip);
  const TColor marker = kMarker | kMarker << 8 | kMarker << 16;
  // The right and bottom edges of the clip are outside it: Rect(2, 3, 5, 7) covers columns 2 to 4
  // and rows 3 to 6, and the marker must survive elsewhere.
  c.Expect([&](int x, int y) { return x >= 2 && x < 5 && y >= 3 && y < 7 ? kBackground : marker; });
}

TEST(ViewBackground, DiagonalsCrossFromCornerToCorner) {
  Canvas24 c(20, 20);
  DrawViewBackground(c.bitmap, Style(rkbsDiagonals), kNoImage, nullptr);
  // (0, 0) to (20, 20) and (20, 0) to (0, 20), end points excluded.
  c.Expect([](int x, int y) { return x == y || x + y == 20 ? kComplement : kBackground; });
}

TEST(ViewBackground, TheGradientRunsFromTheBackgroundAtTheTopToTheEndColourAtTheBottom) {
  Canvas24 c(4, 5);
  TRKBackgroundParams p = Style(rkbsGradient);
  p.Background = 0x000000;
  p.GradientEndColor = 0x0000FF;  // red
  DrawViewBackground(c.bitmap, p, kNoImage, nullptr);
  // Red rises in equal steps over the four row gaps: 0, 63, 127, 191, 255.
  c.Expect([](int, int y) { return static_cast<TColor>(255 * y / 4); });
}

TEST(ViewBackground, TheCroppedStyleFramesAnImageOfTwoPixelsOrMoreWithASunkenEdge) {
  const TColor face = ColorToRGB(clBtnFace);
  // This image is one pixel wide, 8 to 9, which is below the two pixels a frame needs, so the face
  // colour alone is expected.
  Canvas24 narrow(20, 20);
  DrawViewBackground(narrow.bitmap, Style(rkbsCropped), Rect(8, 8, 9, 12), nullptr);
  narrow.Expect([&](int, int) { return face; });

  Canvas24 c(20, 20);
  const TRect image = Rect(6, 6, 14, 12);
  DrawViewBackground(c.bitmap, Style(rkbsCropped), image, nullptr);
  // The frame lies outside the image, gEdgeX and gEdgeY away from it. Right and Bottom are already
  // one past the image, hence the - 1 for the last pixel of the ring.
  const int left = image.Left - gEdgeX, top = image.Top - gEdgeY;
  const int right = image.Right + gEdgeX - 1, bottom = image.Bottom + gEdgeY - 1;
  EXPECT_EQ(c.At(left, top), 0xA0A0A0);         // outer ring, dark above and left
  EXPECT_EQ(c.At(left + 3, top), 0xA0A0A0);
  EXPECT_EQ(c.At(right, bottom), 0xFFFFFF);     // outer ring, light below and right
  EXPECT_EQ(c.At(left + 1, top + 1), 0x696969); // inner ring
  EXPECT_EQ(c.At(right - 1, bottom - 1), 0xE3E3E3);
  EXPECT_EQ(c.At(0, 0), face);
  // The area of the image itself is filled with the face colour, since drawing the picture is not
  // part of this call.
  EXPECT_EQ(c.At(image.Left + 2, image.Top + 2), face);
}

TEST(ViewBackground, TheCropShadowFallsRightOfAndBelowTheImage) {
  const TColor face = ColorToRGB(clBtnFace);
  Canvas24 c(30, 30);
  const TRect image = Rect(5, 5, 15, 15);
  DrawViewBackground(c.bitmap, Style(rkbsCropShadow), image, nullptr);
  // The shadow's exact colours are left open. The checks ask only that it shows just right of and
  // just below the image, and has ended 8 pixels to the right.
  EXPECT_NE(c.At(image.Right, image.Bottom - 2), face);
  EXPECT_NE(c.At(image.Right - 2, image.Bottom), face);
  EXPECT_EQ(c.At(image.Right + 8, image.Top + 3), face);
  EXPECT_EQ(c.At(0, 0), face);
}

TEST(ViewBackground, EveryStyleDrawsTheSameColoursIntoA32BitBitmapWithAnOpaqueFourthByte) {
  const TRect image = Rect(5, 4, 15, 12);
  // The loop walks the style values as integers, so a style placed outside the range from
  // rkbsSolid to rkbsGradient would not be covered.
  for (int style = rkbsSolid; style <= rkbsGradient; ++style) {
    SCOPED_TRACE(style);
    // The 24-bit drawing is the reference; the rules themselves are checked by the tests above.
    Canvas24 expected(24, 18);
    DrawViewBackground(expected.bitmap, Style(static_cast<TRKBackgroundStyle>(style)), image, nullptr);
    TBitmap wide;
    wide.SetPixelFormat(pf32bit);
    wide.SetSize(24, 18);
    DrawViewBackground(wide, Style(static_cast<TRKBackgroundStyle>(style)), image, nullptr);
    for (int y = 0; y < 18; ++y) {
      const auto* p = static_cast<std::uint8_t*>(wide.ScanLine(y));
      for (int x = 0; x < 24; ++x, p += 4) {
        ASSERT_EQ(p[2] | (p[1] << 8) | (p[0] << 16), expected.At(x, y)) << "at " << x << ", " << y;
        ASSERT_EQ(p[3], 255) << "at " << x << ", " << y;
      }
    }
  }
}

TEST(ViewBackground, An8BitBitmapIsNotDrawnOn) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(4, 4);
  std::memset(bitmap.ScanLine(3), 0x11, 4);
  DrawViewBackground(bitmap, Style(rkbsSolid), kNoImage, nullptr);
  EXPECT_EQ(static_cast<std::uint8_t*>(bitmap.ScanLine(3))[0], 0x11);
}

}  // namespace
