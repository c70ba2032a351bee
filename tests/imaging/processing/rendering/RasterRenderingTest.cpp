/*
 * Checks the drawing of a scaled raster onto a 24-bit framework bitmap, onto a canvas in bands of
 * rows, and into another raster. The tests build pictures that are flat or whose colours encode
 * their own position, draw them and read bytes back from the target. Many targets start with a
 * fill that the picture cannot produce, so an untouched pixel can be told from a drawn one. Direct
 * drawing also passes row pointers and column and row lookups by reference, and one test carries
 * these from one paint to the next.
 */
#include "imaging/processing/rendering/RasterRendering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

namespace {

// Location and threshold are set before Allocate, so that they already hold when the pixels get
// their storage. Tests that lower the threshold afterwards do so to change the height of the bands
// drawn from pixels already in place.
void Make(TRKBitmap& b, int w, int h, TRKPixelFormat f) {
  b.Location = rkMemory;
  b.MemoryThreshold = INT32_MAX;
  b.Allocate(w, h, f);
}

struct Target {
  Target(int w, int h, std::uint8_t fill = 0) {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(w, h);
    // Fills the w x 3 pixel bytes of each row and leaves out any padding behind them.
    for (int y = 0; y < h; ++y) std::fill_n(Row(y), w * 3, fill);
  }
  std::uint8_t* Row(int y) { return static_cast<std::uint8_t*>(bitmap.ScanLine(y)); }
  // Blue, green, red of (x, y).
  const std::uint8_t* At(int x, int y) { return Row(y) + 3 * x; }
  // The source column a ColumnRamp pixel shows, modulo 65536.
  int Column(int x, int y) { return At(x, y)[2] | At(x, y)[1] << 8; }
  TBitmap bitmap;
};

struct Tables {
  TRenderRowPointers pointers;
  TRenderLookup columns, rows;
};

void Render(TRKBitmap& image, Target& to, const TRect* upd, int xDst, int yDst, int dxDst, int dyDst, int xSrc,
            int ySrc, int dxSrc, int dySrc, bool enableAlpha = false, int transparency = 255,
            TResampleFilter filter = rfNone) {
  // Fresh tables for each call, so that no lookup from an earlier picture or size can influence
  // the result.
  Tables t;
  RenderToTBitmap(&image, &to.bitmap, t.pointers, t.columns, t.rows, upd, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc,
                  dySrc, enableAlpha, false, transparency, filter, true);
}

// Every column tells its own index in red (low byte) and green (high byte).
void ColumnRamp(TRKBitmap& image, int w, int h) {
  // Blue holds the low byte of the row. Column 70000, for example, is stored as green 0x11 and red
  // 0x70, which Target::Column reads back as 4464 = 70000 - 65536.
  Make(image, w, h, rk24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x >> 8),
                                         static_cast<std::uint8_t>(x)});
}

TEST(RenderBandHeight, IsAtLeastOneRowAndAtMostTheTarget) {
  struct Case {
    std::int32_t threshold, dx, dy, rows;
  } cases[] = {
      {300 * 300, 100, 1000, 300},  // 100 pixels: 300 bytes a row
      {0, 100, 1000, 1},            // a band of 0 rows would never advance
      {-5, 100, 1000, 1},
      {299, 100, 1000, 1},
      {INT32_MAX, 100, 1000, 1000},
      {INT32_MAX, INT32_MAX / 3, 10, 1},
  };
  // The row count is the threshold divided by the bytes of a row, held between 1 and dy: 299 / 300
  // gives 0 and is raised to 1. In the last case a row takes 2,147,483,646 bytes, one less than
  // the threshold, so exactly one fits.
  for (const Case& c : cases) EXPECT_EQ(RenderBandHeight(c.threshold, c.dx, c.dy), c.rows) << c.threshold;
}

// Bands of 300, 300, 300 and 100 rows at 0, 300, 600 and 900: every row lands where it
// belongs.
TEST(RenderToCanvas, DrawsEveryBandAtItsOffset) {
  TRKBitmap image;
  Make(image, 100, 1000, rk24RGB);
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 100; ++x)
      image.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(y >> 8),
                                         static_cast<std::uint8_t>(x)});
  // Lowered only after the pixels are in place; 90,000 bytes at 300 bytes a row make bands of 300
  // rows.
  image.MemoryThreshold = 300 * 300;
  Target to(110, 1010);
  RenderToCanvas(&image, to.bitmap.Canvas(), 5, 7, 100, 1000, rfNone, 1);
  // Blue and green together spell the source row, which needs two bytes up to 999. Row 300, the
  // first of the second band, must show 44 and 1 at target row 307; a band at a wrong offset would
  // show another number.
  for (int y = 0; y < 1000; ++y) {
    ASSERT_EQ(to.At(5, y + 7)[0], y & 0xFF) << y;
    ASSERT_EQ(to.At(5, y + 7)[1], y >> 8) << y;
    ASSERT_EQ(to.At(104, y + 7)[2], 99) << y;
  }
  EXPECT_EQ(to.At(4, 7)[2], 0);
  EXPECT_EQ(to.At(5, 6)[2], 0);
  // Every lock taken on the canvas while drawing must have been released again.
  EXPECT_EQ(to.bitmap.Canvas()->LockCount(), 0);
}

TEST(RenderToCanvas, FitsAPanoramaWithoutOverflow) {
  TRKBitmap image;
  ColumnRamp(image, 140000, 1);
  Target to(100, 1);
  RenderToCanvas(&image, to.bitmap.Canvas(), 0, 0, 100, 1, rfNone, 1);
  // Each target pixel stands for 1400 columns. The expected value is cut to 16 bits as Column is:
  // pixel 47 shows column 65800, which reads as 264.
  for (int x = 0; x < 100; ++x) EXPECT_EQ(to.Column(x, 0), (x * 1400) & 0xFFFF) << x;
}

TEST(RenderToCanvas, MapsBytesThroughTheGamma) {
  // Gammas of zero or below must leave the bytes as they are, just as a gamma of 1 does.
  struct Case {
    double gamma;
    int out;
  } cases[] = {{1, 64}, {0, 64}, {-2, 64}, {2, 128}};  // Round(255 x (64 / 255)^0.5) = 128
  for (const Case& c : cases) {
    TRKBitmap image;
    Make(image, 2, 2, rk24RGB);
    image.Fill(0x404040);
    // With a threshold of 0 each band is a single row, so the pixel checked in row 1 comes from
    // the second band and shows that the gamma reaches later bands too.
    image.MemoryThreshold = 0;
    Target to(2, 2);
    RenderToCanvas(&image, to.bitmap.Canvas(), 0, 0, 2, 2, rfNone, c.gamma);
    EXPECT_EQ(to.At(1, 1)[1], c.out) << c.gamma;
  }
}

// The scaled raster of these keeps their format; its rows are no 24-bit rows until they
// are converted.
TEST(RenderToCanvas, DrawsPaletteAndGreyImagesInTheirColours) {
  for (TResampleFilter filter : {rfNone, rfTriangle}) {
    TRKBitmap palette, grey, deep;
    Make(palette, 2, 2, rk8p);
    palette.SetPalette(1, TRGB{30, 20, 10});
    palette.Fill(1);
    Make(grey, 2, 2, rk8g);
    grey.Fill(90);
    Make(deep, 2, 2, rk16g);
    // The high byte 0x5A is 90, so the 16-bit picture must look the same as the 8-bit grey one.
    deep.Fill(0x5A00);
    for (TRKBitmap* image : {&palette, &grey, &deep}) {
      Target to(4, 4);
      RenderToCanvas(image, to.bitmap.Canvas(), 0, 0, 4, 4, filter, 1);
      const std::uint8_t* p = to.At(2, 2);
      // Blue and red of the palette entry differ, so exchanged channels would show.
      if (image == &palette) {
        EXPECT_EQ(p[0], 30);
        EXPECT_EQ(p[2], 10);
      } else {
        EXPECT_EQ(p[0], 90) << image->PixelFormat << " " << filter;
        EXPECT_EQ(p[2], 90) << image->PixelFormat << " " << filter;
      }
    }
  }
}

TEST(RenderToCanvas, DrawsOneBitBandsBlackAndWhite) {
  TRKBitmap image;
  Make(image, 3, 1, rk1g);
  image.Fill(0);
  image.SetPixels_rk1g(1, 0, true);
  // 77 is neither black nor white, so both checks fail if nothing is drawn. The gamma of 2 used
  // below leaves 0 and 255 where they are.
  Target to(3, 1, 77);
  RenderToCanvas(&image, to.bitmap.Canvas(), 0, 0, 3, 1, rfNone, 2);
  EXPECT_EQ(to.At(0, 0)[0], 0);
  EXPECT_EQ(to.At(1, 0)[0], 255);
}

TEST(RenderToTBitmap, ShowsOneBitImagesBlackAndWhiteWhateverThePalette) {
  TRKBitmap image;
  Make(image, 2, 1, rk1g);
  image.SetPixels_rk1g(0, 0, true);
  image.SetPixels_rk1g(1, 0, false);
  // Coloured entries, so that any use of the palette would show up as 200 or 0 where 255 or 0 is
  // expected.
  image.SetPalette(0, TRGB{0, 0, 200});
  image.SetPalette(1, TRGB{200, 0, 0});
  Target to(2, 1, 50);
  Render(image, to, nullptr, 0, 0, 2, 1, 0, 0, 2, 1);
  EXPECT_EQ(to.At(0, 0)[0], 255);
  EXPECT_EQ(to.At(0, 0)[2], 255);
  EXPECT_EQ(to.At(1, 0)[2], 0);
}

TEST(RenderToTBitmap, ShowsEveryFormatAsItsColours) {
  TRKBitmap palette, grey, deep;
  Make(palette, 1, 1, rk8p);
  palette.SetPalette(4, TRGB{1, 2, 3});
  palette.SetPixels_rk8(0, 0, 4);
  Make(grey, 1, 1, rk8g);
  grey.SetPixels_rk8(0, 0, 99);
  Make(deep, 1, 1, rk16g);
  deep.SetPixels_rk16g(0, 0, 0x6300);
  Target to(3, 1);
  // The three pictures go side by side into one target, at columns 0, 1 and 2, so each call must
  // also leave its neighbours' pixels alone.
  Render(palette, to, nullptr, 0, 0, 1, 1, 0, 0, 1, 1);
  Render(grey, to, nullptr, 1, 0, 1, 1, 0, 0, 1, 1);
  Render(deep, to, nullptr, 2, 0, 1, 1, 0, 0, 1, 1);
  EXPECT_EQ(to.At(0, 0)[2], 3);
  EXPECT_EQ(to.At(1, 0)[1], 99);
  EXPECT_EQ(to.At(2, 0)[0], 0x63);
}

TEST(RenderToTBitmap, WritesNothingOutsideTheUpdateRectangle) {
  TRKBitmap image;
  Make(image, 4, 4, rk24RGB);
  image.Fill(0xFFFFFF);
  Target to(8, 8, 9);
  const TRect upd{2, 3, 4, 5};  // Right and Bottom drawn too
  Render(image, to, &upd, 0, 0, 8, 8, 0, 0, 4, 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(to.At(x, y)[0], x >= 2 && x <= 4 && y >= 3 && y <= 5 ? 255 : 9) << x << "," << y;
}

// Rows that repeat the source row above them are copied from the row drawn before, and
// only the part of it inside the update rectangle.
TEST(RenderToTBitmap, CopiesRepeatedRowsOnASolidBackgroundInsideTheUpdateRectangle) {
  TRKBitmap image;
  ColumnRamp(image, 2, 2);
  Target to(8, 8, 9);
  const TRect upd{1, 0, 5, 7};
  Tables t;
  // Called directly because Render passes false for the flag that is true here after enableAlpha.
  // Two rows enlarged to eight show source row 0 in rows 0 to 3 and row 1 in rows 4 to 7, so six
  // of the eight are repeats.
  RenderToTBitmap(&image, &to.bitmap, t.pointers, t.columns, t.rows, &upd, 0, 0, 8, 8, 0, 0, 2, 2, false, true, 255,
                  rfNone, true);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x <= 5;
      EXPECT_EQ(to.At(x, y)[2], inside ? x / 4 : 9) << x << "," << y;
      EXPECT_EQ(to.At(x, y)[0], inside ? y / 4 : 9) << x << "," << y;
    }
}

TEST(RenderToTBitmap, BlendsByTransparency) {
  TRKBitmap image;
  Make(image, 2, 2, rk24RGB);
  image.Fill(0xFFFFFF);
  Target to(2, 2);
  // The shift divides by 256 and not by 255, so 32640 becomes 127 and not 128.
  Render(image, to, nullptr, 0, 0, 2, 2, 0, 0, 2, 2, false, 128);
  EXPECT_EQ(to.At(1, 1)[0], 127);  // 0 + (128 x 255) >> 8
}

TEST(RenderToTBitmap, BlendsByTheAlphaChannelUnlessItIsFull) {
  TRKBitmap image;
  Make(image, 2, 1, rk24RGB);
  image.Fill(0xFFFFFF);
  image.SetAlpha(0, 0, 0);
  image.SetAlpha(1, 0, 128);
  Target to(2, 1, 100);
  Render(image, to, nullptr, 0, 0, 2, 1, 0, 0, 2, 1, true);
  EXPECT_EQ(to.At(0, 0)[1], 100);
  // 128 x 155 = 19840, and shifted by 8 that is 77, so the pixel becomes 177. Alpha 0 leaves the
  // target's 100 untouched.
  EXPECT_EQ(to.At(1, 0)[1], 100 + (128 * 155 >> 8));
  // The same alpha bytes behind a Full flag are not looked at.
  image.GetAlphaChannel()->Full = true;
  Render(image, to, nullptr, 0, 0, 2, 1, 0, 0, 2, 1, true);
  // Alpha 0 kept this pixel at 100 in the first drawing; now it is fully covered.
  EXPECT_EQ(to.At(0, 0)[1], 255);
}

// The step is Trunc(16384 / 3) = 5461, and 3 x 5461 falls just short of 16384.
TEST(RenderToTBitmap, EnlargesTwoByTwoToSixBySix) {
  TRKBitmap image;
  ColumnRamp(image, 2, 2);
  Target to(6, 6);
  Render(image, to, nullptr, 0, 0, 6, 6, 0, 0, 2, 2);
  // Pixel 3 reads 16383 >> 14 = 0 and pixel 4 reads 21844 >> 14 = 1, so the change comes after
  // four pixels and not after three, as exact halves would have it.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(to.At(i, 0)[2], i < 4 ? 0 : 1) << i;
    EXPECT_EQ(to.At(0, i)[0], i < 4 ? 0 : 1) << i;
  }
}

TEST(RenderToTBitmap, HandsBackItsTablesForTheNextPaint) {
  TRKBitmap image;
  ColumnRamp(image, 10, 10);
  Target to(20, 20);
  Tables t;
  RenderToTBitmap(&image, &to.bitmap, t.pointers, t.columns, t.rows, nullptr, 0, 0, 20, 20, 0, 0, 10, 10, false, false,
                  255, rfNone, false);
  // The size is asserted first because the next line reads entry 19. The step is 10 x 16384 / 20 =
  // 8192, and 19 x 8192 >> 14 gives 9.
  ASSERT_EQ(t.columns.Entries.size(), 20u);
  EXPECT_EQ(t.columns.Entries[19], 9);
  EXPECT_EQ(t.pointers.size(), 20u);
  Target again(20, 20);
  const std::vector<std::int32_t> kept = t.columns.Entries;
  // Only the row pointers are emptied; the lookups stay. The second paint has the same geometry,
  // so it must leave the column entries unchanged and still draw the last pixel correctly.
  t.pointers.clear();
  RenderToTBitmap(&image, &again.bitmap, t.pointers, t.columns, t.rows, nullptr, 0, 0, 20, 20, 0, 0, 10, 10, false,
                  false, 255, rfNone, true);
  EXPECT_EQ(t.columns.Entries, kept);
  EXPECT_EQ(again.At(19, 19)[2], 9);
}

// A side of 140 000 pixels fitted into 100: 99 x step passes 2^31, and in 32 bits the
// last columns would read far outside the row.
TEST(RenderToTBitmap, FitsAPanoramaWithoutOverflow) {
  TRKBitmap image;
  ColumnRamp(image, 140000, 1);
  Target to(100, 1);
  // At the last column 99 x 22,937,600 is 2,270,822,400, while signed 32 bits end at
  // 2,147,483,647.
  Render(image, to, nullptr, 0, 0, 100, 1, 0, 0, 140000, 1);
  // The step is 1400 x 16384 exactly.
  for (int x = 0; x < 100; ++x) EXPECT_EQ(to.Column(x, 0), (x * 1400) & 0xFFFF) << x;
}

TEST(RenderToTBitmap, CutsASourceRectangleThatReachesOutsideTheImage) {
  TRKBitmap image;
  ColumnRamp(image, 4, 4);
  Target to(8, 8, 9);
  Render(image, to, nullptr, 0, 0, 8, 8, -3, 2, 100, 100);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_LE(to.At(x, y)[2], 3);
}

TEST(RenderToTBitmap, ResamplesWithAFilterFirst) {
  TRKBitmap image;
  Make(image, 4, 1, rk24RGB);
  image.Fill(0);
  image.SetPixels_rk24RGB(3, 0, TRGB{255, 255, 255});
  Target to(8, 1);
  Render(image, to, nullptr, 0, 0, 8, 1, 0, 0, 4, 1, false, 255, rfTriangle);
  // Between black and white the filter leaves greys that the nearest neighbour never shows.
  bool grey = false;
  // A single grey pixel anywhere is enough, so the test does not depend on the filter's exact
  // weights.
  for (int x = 0; x < 8; ++x) grey = grey || (to.At(x, 0)[0] > 0 && to.At(x, 0)[0] < 255);
  EXPECT_TRUE(grey);
}

TEST(StretchRectTo, GivesDestAnAlphaChannelOfTheTransparency) {
  TRKBitmap image, dest;
  Make(image, 2, 2, rk24RGB);
  image.Fill(0x0000FF);
  Make(dest, 6, 6, rk24RGB);
  dest.Fill(0);
  StretchRectTo(&image, &dest, 1, 1, 4, 4, 0, 0, 2, 2, rfNone, 90);
  ASSERT_TRUE(dest.GetHasAlphaChannel());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      // The 4 x 4 rectangle starts at 1,1 and so covers 1 to 4 both ways. Drawn pixels take the
      // full red of 255, not a blend: the transparency of 90 goes into the alpha channel alone,
      // and the rest of the new channel is opaque.
      const bool drawn = x >= 1 && x <= 4 && y >= 1 && y <= 4;
      EXPECT_EQ(dest.GetAlpha(x, y), drawn ? 90 : 255) << x << "," << y;
      EXPECT_EQ(dest.GetPixels_rk24RGB(x, y).r, drawn ? 255 : 0) << x << "," << y;
    }
}

TEST(StretchRectTo, CarriesTheImagesAlphaLimitedToTheTransparency) {
  TRKBitmap image, dest;
  Make(image, 2, 1, rk24RGB);
  image.Fill(0xFFFFFF);
  image.SetAlpha(0, 0, 40);
  Make(dest, 2, 1, rk24RGB);
  StretchRectTo(&image, &dest, 0, 0, 2, 1, 0, 0, 2, 1, rfNone, 200);
  // The smaller of the pixel's alpha and the transparency is kept: 40 stays 40 under a limit of
  // 200, while the second pixel is held down to 200.
  EXPECT_EQ(dest.GetAlpha(0, 0), 40);
  EXPECT_EQ(dest.GetAlpha(1, 0), 200);
}

TEST(StretchRectTo, FitsAPanoramaWithoutOverflow) {
  TRKBitmap image, dest;
  ColumnRamp(image, 140000, 1);
  Make(dest, 100, 1, rk24RGB);
  StretchRectTo(&image, &dest, 0, 0, 100, 1, 0, 0, 140000, 1, rfNone, 255);
  const TRGB last = dest.GetPixels_rk24RGB(99, 0);
  // 99 x 1400 = 138600, which leaves 7528 in 16 bits: green 29 and red 104.
  EXPECT_EQ(last.r | last.g << 8, (99 * 1400) & 0xFFFF);
}

}  // namespace
