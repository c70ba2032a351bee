// Targa files that netpbm and PIL write read to the pixels those tools decode them to, and
// our files decode in those tools to the pixels we wrote.
#include <gtest/gtest.h>

#include <string>

#include "imaging/io/formats/tga/TgaFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// A fixed 21 x 9 picture, a reduction to 200 colours and a grey version.
const char* kPicture = "/usr/bin/convert -seed 3 -size 21x9 plasma:fractal -depth 8 src.ppm && "
                       "pnmquant 200 src.ppm > q.ppm 2>/dev/null && ppmtopgm src.ppm > src.pgm";

// PIL writes an RGBA image, raw or run-length coded, with alpha decreasing along the rows,
// and its own decode of it as a PAM.
const char* kPilRgba = R"(/usr/bin/python3 -c "
import sys
from PIL import Image
im = Image.open('src.ppm').convert('RGBA')
im.putalpha(Image.linear_gradient('L').resize(im.size))
im.save('x.tga', compression=None if sys.argv[1] == 'none' else sys.argv[1])
back = Image.open('x.tga').convert('RGBA')
open('truth.ppm', 'wb').write(b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' % back.size + back.tobytes())
")";

struct ReadCase {
  const char* name;
  std::string make;   // writes x.tga
  const char* truth;  // its pixels as truth.ppm
  bool alpha;
};

class TgaFromTools : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TgaFromTools, ReadsTheToolsPixels) {
  const ReadCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPicture)) << dir.Log();
  ASSERT_TRUE(dir.Run(c.make)) << c.make << dir.Log();
  ASSERT_TRUE(dir.Run(c.truth)) << c.truth << dir.Log();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / "x.tga"));
  ReadTarget t;
  ReadTGAStream(stream, t.raster, t.params, t.progress, false, t.mask, false);
  EXPECT_FALSE(t.aborting);
  const RgbaImage truth = ReadNetpbm(dir / "truth.ppm");
  EXPECT_TRUE(SamePixels(t.raster, truth));
  ASSERT_EQ(t.mask != nullptr, c.alpha);
  if (c.alpha) {
    for (std::int32_t y = 0; y < truth.height; ++y)
      for (std::int32_t x = 0; x < truth.width; ++x) ASSERT_EQ(t.mask->GetPixel(x, y), truth.At(x, y)[3]) << x << "," << y;
  }
  // PIL's footer names no extension area: the defaults stay.
  EXPECT_DOUBLE_EQ(t.params.TGA_Gamma, 2.2);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TgaFromTools,
    ::testing::Values(ReadCase{"Rgb", "ppmtotga -rgb -norle src.ppm > x.tga", "cp src.ppm truth.ppm", false},
                      ReadCase{"RgbRle", "ppmtotga -rgb src.ppm > x.tga", "cp src.ppm truth.ppm", false},
                      ReadCase{"ColourMap", "ppmtotga -cmap -norle q.ppm > x.tga", "cp q.ppm truth.ppm", false},
                      ReadCase{"ColourMapRle", "ppmtotga -cmap q.ppm > x.tga", "cp q.ppm truth.ppm", false},
                      ReadCase{"Grey", "ppmtotga -mono -norle src.pgm > x.tga", "ppmtoppm < src.pgm > truth.ppm", false},
                      ReadCase{"GreyRle", "ppmtotga -mono src.pgm > x.tga", "ppmtoppm < src.pgm > truth.ppm", false},
                      ReadCase{"PilRgba", std::string(kPilRgba) + " none", "true", true},
                      ReadCase{"PilRgbaRle", std::string(kPilRgba) + " tga_rle", "true", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
  const char* name;
  std::int32_t bits, samples;
  bool compressed, grey;
  const char* source;  // the picture written
};

class TgaToTools : public ::testing::TestWithParam<WriteCase> {};

TEST_P(TgaToTools, ToolsReadOurPixels) {
  const WriteCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPicture)) << dir.Log();
  TRKBitmap raster;
  RasterFrom(ReadNetpbm(dir / c.source), raster);
  ReadTarget t;
  t.params.BitsPerSample = c.bits;
  t.params.SamplesPerPixel = c.samples;
  t.params.TGA_Compressed = c.compressed;
  t.params.TGA_GrayLevel = c.grey;
  TMemoryStream out;
  WriteTGAStream(out, raster, t.params, t.progress, nullptr);
  ASSERT_FALSE(t.aborting);
  WriteFile(dir / "x.tga", StreamBytes(out));
  ASSERT_TRUE(dir.Run("tgatoppm x.tga > truth.ppm")) << dir.Log();
  EXPECT_TRUE(SamePixels(raster, ReadNetpbm(dir / "truth.ppm")));
}

INSTANTIATE_TEST_SUITE_P(Tools, TgaToTools,
                         ::testing::Values(WriteCase{"Rgb", 8, 3, false, false, "src.ppm"},
                                           WriteCase{"RgbRle", 8, 3, true, false, "src.ppm"},
                                           WriteCase{"ColourMap", 8, 1, false, false, "q.ppm"},
                                           WriteCase{"ColourMapRle", 8, 1, true, false, "q.ppm"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
