// Metafiles written by make_metafiles.py, rendered into the image and drawn over it: the
// size rules, the drawing's place and colours, and pictures that cannot be played.

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/model/support/ScreenValues.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// Blue, green, red of a 24-bit pixel.
std::string Pixel(TRKBitmap& raster, int x, int y) {
  const std::uint8_t* p = static_cast<const std::uint8_t*>(raster.GetScanLine(y)) + 3 * x;
  return std::to_string(p[2]) + "," + std::to_string(p[1]) + "," + std::to_string(p[0]);
}

class Metafiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new ToolDir;
    ASSERT_TRUE(dir->Run("/usr/bin/python3 '" TOLVANE_MAKE_METAFILES "'")) << dir->Log();
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override {
    io.Background = 0x00808080;  // grey
    io.OnFinishWork = [this](TObject*) { ++finished; };
  }

  static ToolDir* dir;
  TRastekIO io{nullptr};
  int finished = 0;
};
ToolDir* Metafiles::dir = nullptr;

TEST_F(Metafiles, SizesFollowTheRequestAndTheLongestSide) {
  const struct {
    const char* file;
    std::int32_t w, h;
    std::int32_t width, height;
  } cases[] = {{"wmf_rect.wmf", 640, -1, 639, 479},    {"wmf_rect.wmf", -1, -1, 399, 299},
               {"wmf_rect.wmf", -1, 150, 199, 149},    {"wmf_rect.wmf", 50, 60, 49, 59},
               {"emf_rect.emf", -1, -1, 2799, 1399},   {"wmf_rect.wmf", 100000, -1, 2799, 2099}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    finished = 0;
    io.ImportMetafile(*dir / c.file, c.w, c.h);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(io.GetRKBitmap()->Width, c.width);
    EXPECT_EQ(io.GetRKBitmap()->Height, c.height);
    EXPECT_EQ(io.IOParams->Width, c.width);
  }
}

TEST_F(Metafiles, TheDrawingLandsWhereItsFrameSays) {
  // 640 x 480 for a window of 4000 x 3000: 0.16 pixels a unit.
  io.ImportMetafile(*dir / "wmf_rect.wmf", 640, -1);
  TRKBitmap& r = *io.GetRKBitmap();
  EXPECT_EQ(r.PixelFormat, rk24RGB);
  EXPECT_EQ(Pixel(r, 240, 200), "0,0,255");    // inside the blue rectangle (160..320, 160..240)
  EXPECT_EQ(Pixel(r, 160, 200), "0,0,0");      // its black left edge
  EXPECT_EQ(Pixel(r, 100, 100), "128,128,128");  // background
  EXPECT_EQ(Pixel(r, 544, 80), "0,255,0");     // inside the green triangle
  EXPECT_EQ(Pixel(r, 300, 400), "255,0,0");    // on the red line at y = 400
  EXPECT_EQ(io.IOParams->FileType, rkftWMF);
  EXPECT_EQ(io.IOParams->FileName, *dir / "wmf_rect.wmf");
  EXPECT_EQ(io.IOParams->BitsPerSample, 8);
  EXPECT_EQ(io.IOParams->SamplesPerPixel, 3);

  io.LoadFromFile(*dir / "emf_rect.emf");
  EXPECT_FALSE(io.Aborting);
  EXPECT_EQ(io.IOParams->FileType, rkftEMF);
  EXPECT_EQ(io.IOParams->DpiX, gSystemDPIX);
  EXPECT_EQ(io.IOParams->DpiY, gSystemDPIY);
  // A scale of 0.7: the red rectangle covers 700..1399 x 350..699.
  EXPECT_EQ(Pixel(r, 1000, 500), "255,0,0");
  EXPECT_EQ(Pixel(r, 702, 352), "255,0,0");
  EXPECT_EQ(Pixel(r, 697, 500), "128,128,128");
  EXPECT_EQ(Pixel(r, 1402, 500), "128,128,128");
}

TEST_F(Metafiles, PicturesThatCannotBeDrawnAbortAndKeepTheImage) {
  const struct {
    const char* file;
    std::int32_t w, h;
    bool aborts;
  } cases[] = {
      {"wmf_rect.wmf", 0, 100, false},  // a side of 0 does nothing
      {"wmf_text.wmf", -1, -1, true},   // a record the player does not know
      {"wmf_inverted.wmf", -1, -1, true},  // a negative width, before any division
      {"wmf_rect.wmf", -1, 1, true},    // in proportion, 1 x 1: no surface left
      {"emf_rect.emf", 1, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    io.GetRKBitmap()->Allocate(3, 2, rk24RGB);
    finished = 0;
    io.ImportMetafile(*dir / c.file, c.w, c.h);
    EXPECT_EQ(io.Aborting, c.aborts);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(io.GetRKBitmap()->Width, 3);
  }
  finished = 0;
  EXPECT_THROW(io.ImportMetafile(*dir / "missing.wmf", -1, -1), EFOpenError);
  EXPECT_TRUE(io.Aborting);
  EXPECT_EQ(finished, 1);
}

TEST_F(Metafiles, MergeDrawsOnlyInsideItsRectangle) {
  TRKBitmap& r = *io.GetRKBitmap();
  r.Allocate(300, 200, rk24RGB);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      std::uint8_t* p = static_cast<std::uint8_t*>(r.GetScanLine(y)) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 7;
    }
  TRKBitmap before;
  before.Assign(&r);
  io.IOParams->FileType = rkftBMP;
  io.MergeMetafile(*dir / "wmf_rect.wmf", 10, 20, 100, 50);
  EXPECT_FALSE(io.Aborting);
  int changed = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool inside = x >= 10 && x <= 108 && y >= 20 && y <= 68;
      const bool same = Pixel(r, x, y) == Pixel(before, x, y);
      if (!inside) {
        ASSERT_TRUE(same) << x << "," << y;
      }
      changed += !same;
    }
  EXPECT_GT(changed, 100);
  // Where the picture draws nothing the image shows through: the window's corner.
  EXPECT_EQ(Pixel(r, 11, 21), Pixel(before, 11, 21));
  EXPECT_EQ(Pixel(r, 10 + 37, 20 + 20), "0,0,255");  // inside the blue rectangle (25..50, 12..25)
  EXPECT_EQ(io.IOParams->FileType, rkftBMP);

  // Other pixel formats are refused, not converted.
  r.Allocate(30, 20, rk8g);
  io.MergeMetafile(*dir / "wmf_rect.wmf", 0, 0, 10, 10);
  EXPECT_TRUE(io.Aborting);
  EXPECT_EQ(r.PixelFormat, rk8g);
}

}  // namespace
