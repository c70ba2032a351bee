// The image printed to a PDF file, read back by poppler's tools (page size, the page image,
// where the picture landed), the page preview, and the filter rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>

#include "imaging/io/component/RastekIO.h"
#include "platform/gfx/Bitmap.h"
#include "platform/print/Printer.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

void FillRaster(TRKBitmap& r, int Width, int Height, std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue) {
  r.Allocate(Width, Height, rk24RGB);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      std::uint8_t* p = static_cast<std::uint8_t*>(r.GetScanLine(y)) + 3 * x;
      p[0] = Blue;
      p[1] = Green;
      p[2] = Red;
    }
}

// The PDF holds the page as a JPEG-compressed image: colours come back within a few levels.
::testing::AssertionResult Near(const RgbaImage& img, int x, int y, int Red, int Green, int Blue) {
  const std::uint8_t* p = img.At(x, y);
  if (std::abs(p[0] - Red) <= 6 && std::abs(p[1] - Green) <= 6 && std::abs(p[2] - Blue) <= 6)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << int(p[0]) << "," << int(p[1]) << ","
                                       << int(p[2]);
}

TEST(PrintImage, StretchedBetweenOneInchMarginsOnALetterPage) {
  ToolDir dir;
  TPrinter printer;
  printer.SetPage(8.5, 11, 100);
  printer.OutputFileName = dir / "page.pdf";
  printer.Title = "Stretch";
  TRastekIO io(nullptr);
  FillRaster(*io.GetRKBitmap(), 30, 20, 200, 0, 0);
  printer.BeginDoc();
  io.PrintImageEx(printer.Canvas(), printer.DpiX(), printer.DpiY(), 8.5, 11, 1, 1, 1, 1, rkvpCENTER, rkhpCENTER,
                  rksFITTOPAGESTRETCH, 0, 0, 1);
  printer.EndDoc();
  ASSERT_TRUE(dir.Run("pdfinfo page.pdf | grep 'Page size' && pdfimages -list page.pdf | sed -n 3p && "
                      "pdftoppm -r 100 -singlefile page.pdf out && pnmtoplainpnm out.ppm >/dev/null"))
      << dir.Log();
  const std::string log = dir.Log();
  EXPECT_NE(log.find("612 x 792 pts"), std::string::npos) << log;
  // One page image of the whole sheet at the printer's resolution.
  EXPECT_NE(log.find(" 850  1100 "), std::string::npos) << log;
  const RgbaImage page = ReadNetpbm(dir / "out.ppm");
  ASSERT_EQ(page.width, 850);
  ASSERT_EQ(page.height, 1100);
  // The picture covers 1 .. 7.5 inches across and 1 .. 10 down.
  EXPECT_TRUE(Near(page, 102, 102, 200, 0, 0));
  EXPECT_TRUE(Near(page, 747, 997, 200, 0, 0));
  EXPECT_TRUE(Near(page, 97, 500, 255, 255, 255));
  EXPECT_TRUE(Near(page, 753, 500, 255, 255, 255));
  EXPECT_TRUE(Near(page, 400, 97, 255, 255, 255));
  EXPECT_TRUE(Near(page, 400, 1003, 255, 255, 255));
}

TEST(PrintImage, ThePrintersCanvasGivesResolutionAndPage) {
  TPrinter* printer = Printer();
  printer->SetPage(4, 2, 50);
  TRastekIO io(nullptr);
  FillRaster(*io.GetRKBitmap(), 10, 10, 0, 0, 255);
  io.IOParams->DpiX = io.IOParams->DpiY = 10;
  // rksNORMAL: 1 x 1 inch, at the bottom right inside half-inch margins.
  io.PrintImage(nullptr, 0.5, 0.5, 0.5, 0.5, rkvpBOTTOM, rkhpRIGHT, rksNORMAL, 0, 0, 1);
  TCanvas* c = printer->Canvas();
  EXPECT_EQ(c->Pixels(174, 74), static_cast<TColor>(0xFF0000));
  EXPECT_EQ(c->Pixels(126, 26), static_cast<TColor>(0xFF0000));
  EXPECT_EQ(c->Pixels(124, 74), clWhite);
  EXPECT_EQ(c->Pixels(176, 74), clWhite);
  printer->SetPage(8.5, 11, 300);
}

TEST(PreviewPrintImage, APageShrunkIntoTheMaximumWithItsMarginsOutlined) {
  TPrinter printer;
  printer.SetPage(10, 12.5, 200);  // 2000 x 2500 dots
  TRastekIO io(nullptr);
  FillRaster(*io.GetRKBitmap(), 40, 40, 0, 128, 0);
  TBitmap preview;
  io.PreviewPrintImage(&preview, 505, 1005, &printer, 1, 1, 1, 1, rkvpTOP, rkhpLEFT, rksFITTOPAGESTRETCH, 0, 0, 1);
  ASSERT_EQ(preview.Width(), 500);
  ASSERT_EQ(preview.Height(), 625);
  TCanvas* c = preview.Canvas();
  // 50 dots per inch in the preview: the picture fills 50 .. 449 x 50 .. 574, and the
  // inverting outline turns its first column and row magenta.
  EXPECT_EQ(c->Pixels(200, 300), static_cast<TColor>(0x008000));
  EXPECT_EQ(c->Pixels(52, 50), static_cast<TColor>(0xFF7FFF));
  EXPECT_EQ(c->Pixels(20, 20), clWhite);
  EXPECT_EQ(c->Pixels(470, 600), clWhite);

  // Nothing to draw: the bitmap stays as it was.
  TBitmap untouched;
  untouched.SetSize(3, 3);
  io.PreviewPrintImage(&untouched, 5, 5, &printer, 1, 1, 1, 1, rkvpTOP, rkhpLEFT, rksNORMAL, 0, 0, 1);
  EXPECT_EQ(untouched.Width(), 3);
}

// A black and white checkerboard shrunk to 37 pixels: the filter mixes grey, the nearest
// neighbour keeps black and white.
TEST(PrintImagePosEx, PrintFilteredDecidesTheResampling) {
  for (const bool filtered : {true, false}) {
    SCOPED_TRACE(filtered);
    TRastekIO io(nullptr);
    TRKBitmap& r = *io.GetRKBitmap();
    FillRaster(r, 90, 90, 0, 0, 0);
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 90; ++x)
        if ((x + y) % 2) std::fill_n(static_cast<std::uint8_t*>(r.GetScanLine(y)) + 3 * x, 3, 255);
    io.PrintFiltered = filtered;
    TBitmap page;
    page.SetPixelFormat(pf24bit);
    page.SetSize(37, 37);
    io.PrintImagePosEx(page.Canvas(), 10, 10, 0, 0, 3.7, 3.7, 1);
    std::set<TColor> colours;
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 37; ++x) colours.insert(page.Canvas()->Pixels(x, y));
    const bool onlyBlackAndWhite = colours.size() <= 2;
    EXPECT_EQ(onlyBlackAndWhite, !filtered) << colours.size();
  }
}

TEST(PrintImagePosEx, PlacesThatDrawNothing) {
  TRastekIO io(nullptr);
  FillRaster(*io.GetRKBitmap(), 4, 4, 255, 0, 0);
  TBitmap page;
  page.SetPixelFormat(pf24bit);
  page.SetSize(20, 20);
  page.Canvas()->FillRect(TRect{0, 0, 20, 20});
  io.PrintImagePosEx(page.Canvas(), 0, 10, 0, 0, 1, 1, 1);
  io.PrintImagePosEx(page.Canvas(), 10, 10, 0, 0, 0, 1, 1);
  io.PrintImagePosEx(page.Canvas(), 10, 10, 0, 0, -1, 1, 1);
  io.PrintImagePosEx(page.Canvas(), 10, 10, 0, 0, 1e12, 1, 1);
  io.PrintImagePosEx(page.Canvas(), 10, 10, 0, 0, std::numeric_limits<double>::quiet_NaN(), 1, 1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(page.Canvas()->Pixels(x, y), clWhite) << x << "," << y;
}

}  // namespace
