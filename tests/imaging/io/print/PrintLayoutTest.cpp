// The image's place on the page by size mode and placement, its device pixels, and the
// preview's size, with the values that leave nothing to draw.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "imaging/io/print/PrintLayout.h"

namespace {

// Builds the request the cases vary: 300 x 150 pixels at 150 dpi make an image of 2 x 1 inches,
// and the one-inch margins leave 6.5 x 9 inches of the 8.5 x 11 page.
TPrintRequest Letter(TRKSize Size, TRKHorizontalPos H, TRKVerticalPos V) {
  TPrintRequest r;
  r.ImageWidth = 300;
  r.ImageHeight = 150;
  r.ImageDpiX = r.ImageDpiY = 150;
  r.DeviceDpiX = r.DeviceDpiY = 600;
  r.PageWidth = 8.5;
  r.PageHeight = 11;
  r.Margins = {1, 1, 1, 1};
  r.Size = Size;
  r.HorizontalPos = H;
  r.VerticalPos = V;
  r.SpecifiedWidth = 3;
  r.SpecifiedHeight = 2;
  return r;
}

TEST(PlaceOnPage, SizeModesAndPlacements) {
  // Right placement gives X = 8.5 - 1 - 2 = 5.5 and bottom gives Y = 11 - 1 - 1 = 9; centring
  // gives 1 + (6.5 - 2) / 2 = 3.25 and 1 + (9 - 1) / 2 = 5. The last two rows use values outside
  // the enums: an unknown size mode leaves an empty size at the margin, an unknown placement
  // leaves the position at 0.
  const struct {
    TRKSize size;
    TRKHorizontalPos h;
    TRKVerticalPos v;
    TPrintArea expected;
  } cases[] = {
      {rksFITTOPAGESTRETCH, rkhpCENTER, rkvpCENTER, {1, 1, 6.5, 9}},
      {rksNORMAL, rkhpLEFT, rkvpTOP, {1, 1, 2, 1}},
      {rksNORMAL, rkhpRIGHT, rkvpBOTTOM, {5.5, 9, 2, 1}},
      {rksNORMAL, rkhpCENTER, rkvpCENTER, {3.25, 5, 2, 1}},
      // Twice as wide as high: the width fills the 6.5 inches between the side margins.
      {rksFITTOPAGE, rkhpCENTER, rkvpCENTER, {1, 3.875, 6.5, 3.25}},
      {rksSPECIFIEDSIZE, rkhpRIGHT, rkvpTOP, {4.5, 1, 3, 2}},
      {static_cast<TRKSize>(7), rkhpLEFT, rkvpTOP, {1, 1, 0, 0}},
      {rksNORMAL, static_cast<TRKHorizontalPos>(5), static_cast<TRKVerticalPos>(5), {0, 0, 2, 1}},
  };
  for (const auto& c : cases) {
    // One number names the failing row, as the loop gives no other hint which case it was.
    SCOPED_TRACE(static_cast<int>(c.size) * 100 + static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
    const TPrintArea a = PlaceOnPage(Letter(c.size, c.h, c.v));
    EXPECT_DOUBLE_EQ(a.X, c.expected.X);
    EXPECT_DOUBLE_EQ(a.Y, c.expected.Y);
    EXPECT_DOUBLE_EQ(a.Width, c.expected.Width);
    EXPECT_DOUBLE_EQ(a.Height, c.expected.Height);
  }
}

TEST(PlaceOnPage, ZeroResolutionsLeaveTheSizeEmpty) {
  TPrintRequest normal = Letter(rksNORMAL, rkhpLEFT, rkvpTOP);
  normal.ImageDpiX = 0;
  EXPECT_EQ(PlaceOnPage(normal).Width, 0);
  TPrintRequest fit = Letter(rksFITTOPAGE, rkhpLEFT, rkvpTOP);
  fit.DeviceDpiY = 0;
  EXPECT_EQ(PlaceOnPage(fit).Height, 0);
  // A new request, so that the zero DeviceDpiY above does not decide this case too.
  fit = Letter(rksFITTOPAGE, rkhpLEFT, rkvpTOP);
  fit.ImageWidth = 0;
  EXPECT_EQ(PlaceOnPage(fit).Width, 0);
}

TEST(ToDevicePixels, TruncatesAndRefusesWhatDrawsNothing) {
  TPixelArea p;
  ASSERT_TRUE(ToDevicePixels({1, 1, 6.5, 9}, 600, 300, p));
  EXPECT_EQ(p.X, 600);
  EXPECT_EQ(p.Y, 300);
  EXPECT_EQ(p.Width, 3900);
  EXPECT_EQ(p.Height, 2700);
  // 99.9 becomes 99 and 1.99 becomes 1, where rounding would give 100 and 2. A negative position
  // is allowed, unlike a negative size.
  ASSERT_TRUE(ToDevicePixels({0.999, -0.5, 0.0199, 1}, 100, 100, p));
  EXPECT_EQ(p.X, 99);
  EXPECT_EQ(p.Y, -50);
  EXPECT_EQ(p.Width, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // In order: a zero and a negative resolution, a zero width, a negative height, NaN, infinity,
  // 1e9 * 100 pixels, which exceeds 32 bits, and 0.001 * 100 = 0.1, which truncates to no pixel at
  // all.
  const struct {
    TPrintArea area;
    std::int32_t dpiX, dpiY;
  } nothing[] = {{{0, 0, 1, 1}, 0, 100},  {{0, 0, 1, 1}, 100, -1},   {{0, 0, 0, 1}, 100, 100},
                 {{0, 0, 1, -2}, 100, 100}, {{nan, 0, 1, 1}, 100, 100}, {{0, 0, inf, 1}, 100, 100},
                 {{0, 0, 1e9, 1}, 100, 100}, {{0, 0, 0.001, 1}, 100, 100}};
  for (const auto& c : nothing) EXPECT_FALSE(ToDevicePixels(c.area, c.dpiX, c.dpiY, p));
}

TEST(PreviewLayoutOf, TheSmallerZoomWins) {
  TPreviewLayout l;
  // 25 per cent across, 40 down.
  ASSERT_TRUE(PreviewLayoutOf(505, 1005, 2000, 2500, 200, 200, l));
  // At 25 per cent, 2000 x 2500 becomes 500 x 625 and 200 dpi becomes 50. At 40 per cent the width
  // would be 800, more than the 505 there are.
  EXPECT_EQ(l.Width, 500);
  EXPECT_EQ(l.Height, 625);
  EXPECT_EQ(l.DpiX, 50);
  EXPECT_EQ(l.DpiY, 50);
  EXPECT_FALSE(PreviewLayoutOf(5, 1005, 2000, 2500, 200, 200, l));   // a zoom of 0
  EXPECT_FALSE(PreviewLayoutOf(-50, 100, 2000, 2500, 200, 200, l));  // below 0
  EXPECT_FALSE(PreviewLayoutOf(505, 1005, 0, 2500, 200, 200, l));
  EXPECT_FALSE(PreviewLayoutOf(505, 1005, 2000, 2500, 0, 200, l));
  EXPECT_FALSE(PreviewLayoutOf(6, 6, 2000, 2500, 200, 200, l));      // no preview resolution left
}

}  // namespace
