#include "platform/gfx/DrawDib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "tests/platform/gfx/GfxTestSupport.h"

namespace {

using gfx_test::kMax;
using gfx_test::kMin;

// A 1 x 1 8-bit DIB whose single pixel is entry 1 of its two-colour table, red.
struct OnePixelDib {
  OnePixelDib() {
    header = BITMAPINFOHEADER{40, 1, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    colors[1] = RGBQUAD{0, 0, 255, 0};
  }
  BITMAPINFOHEADER header;
  RGBQUAD colors[2] = {};
  std::uint8_t bits[4] = {1, 0, 0, 0};
};

struct Canvas4x4 {
  Canvas4x4() {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(4, 4);
  }
  TBitmap bitmap;
  TColor Pixel(int x, int y) { return bitmap.Canvas()->Pixels(x, y); }
};

TEST(DrawDib, StretchesOneSourcePixelOverTheDestination) {
  OnePixelDib dib;
  Canvas4x4 to;
  EXPECT_EQ(StretchDIBits(to.bitmap.Canvas()->Handle(), 1, 1, 2, 2, 0, 0, 1, 1, dib.bits, &dib.header, DIB_RGB_COLORS,
                          SRCCOPY),
            2);
  EXPECT_EQ(to.Pixel(1, 1), clRed);
  EXPECT_EQ(to.Pixel(2, 2), clRed);
  EXPECT_EQ(to.Pixel(0, 0), 0);
  EXPECT_EQ(to.Pixel(3, 3), 0);
}

struct ExtremeDest {
  const char* name;
  int x, y, width, height;
  TColor topLeft;
};

class DrawDibExtremeDestination : public ::testing::TestWithParam<ExtremeDest> {};

// Destination rectangles of billions of pixels, or ones at the end of the int range, cost
// only the pixels of the surface they cover.
TEST_P(DrawDibExtremeDestination, DrawsOnlyTheVisiblePart) {
  const ExtremeDest& c = GetParam();
  OnePixelDib dib;
  Canvas4x4 to;
  EXPECT_EQ(StretchDIBits(to.bitmap.Canvas()->Handle(), c.x, c.y, c.width, c.height, 0, 0, 1, 1, dib.bits, &dib.header,
                          DIB_RGB_COLORS, SRCCOPY),
            c.height);
  EXPECT_EQ(to.Pixel(0, 0), c.topLeft);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, DrawDibExtremeDestination,
                         ::testing::Values(ExtremeDest{"Everything", 0, 0, kMax, kMax, clRed},
                                           ExtremeDest{"FromFarLeft", kMin, kMin, kMax, kMax, 0},
                                           ExtremeDest{"AtTheIntLimit", kMax - 1, kMax - 1, 3, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A header size no header has would put the colour table anywhere in memory.
TEST(DrawDib, RefusesAnImplausibleHeaderSize) {
  Canvas4x4 to;
  for (DWORD size : {DWORD{0}, DWORD{39}, DWORD{0x7FFFFFFF}, DWORD{0xFFFFFFFF}}) {
    OnePixelDib dib;
    dib.header.biSize = size;
    EXPECT_EQ(StretchDIBits(to.bitmap.Canvas()->Handle(), 0, 0, 1, 1, 0, 0, 1, 1, dib.bits, &dib.header,
                            DIB_RGB_COLORS, SRCCOPY),
              0)
        << size;
  }
  EXPECT_EQ(to.Pixel(0, 0), 0);
}

}  // namespace
