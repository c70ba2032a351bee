// PNGs written by ImageMagick read to the pixels and alpha PIL decodes them to, and PNGs we
// write decode in PIL and pngtopnm to the pixels and alpha we wrote.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "imaging/io/codecs/png/PngCodec.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// A fixed 21 x 9 picture, and beside it an alpha ramp from clear (left) to opaque.
const char* kPictures =
    "/usr/bin/convert -seed 3 -size 21x9 plasma:fractal -depth 8 src.ppm && "
    "/usr/bin/convert -size 9x21 gradient:white-black -rotate 90 -depth 8 alpha.pgm && "
    "/usr/bin/convert src.ppm alpha.pgm -alpha off -compose CopyOpacity -composite -depth 8 rgba.png";

// Makes the command that has PIL decode a file into truth.pam, the name the tests read the
// expected pixels from. Each run replaces the previous truth.pam.
std::string PilCommand(const std::string& file) {
  return std::string("/usr/bin/python3 ") + PIL_TO_PAM + " " + file + " truth.pam pil.txt";
}

::testing::AssertionResult SameAlpha(TRKMask* mask, const RgbaImage& img) {
  // The walk follows the size of the decoded picture, so the mask must be at least as large. A
  // null mask counts as opaque, 255 everywhere, which lets pictures without alpha use the same
  // check.
  for (std::int32_t y = 0; y < img.height; ++y)
    for (std::int32_t x = 0; x < img.width; ++x) {
      const int ours = mask ? mask->GetScanLine(y)[x] : 255;
      if (ours != img.At(x, y)[3])
        return ::testing::AssertionFailure() << "alpha at (" << x << ", " << y << ") is " << ours << " against "
                                             << int{img.At(x, y)[3]};
    }
  return ::testing::AssertionSuccess();
}

// The callback asks for the stop at its first report. Exactly one report is expected, so the
// reader has to look at the flag right after it, before it allocates the mask or the raster, while
// the header's size is already in the parameters.
TEST(PngStop, AStopAskedForBeforeTheRowsBuildsNoMaskAndNoRaster) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPictures)) << dir.Log();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / "rgba.png"));
  ReadTarget t;
  int reports = 0;
  t.progress.OnProgress = [&](TObject*, std::int32_t) {
    ++reports;
    t.aborting = true;
  };
  ReadPNGStream(stream, t.raster, t.params, t.progress, false, t.mask, false);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(t.mask, nullptr);
  EXPECT_EQ(t.raster.Width, 0);
  EXPECT_EQ(t.params.Width, 21) << "the header was read";
}

TEST(PngStop, AStopDuringTheSetUpOfTheMaskEndsItWithinABand) {
  ToolDir dir;
  // The 600 rows make the mask taller than one band, so that rows are left over when the stop
  // comes.
  ASSERT_TRUE(dir.Run("/usr/bin/convert -size 4x600 xc:'rgba(10,20,30,0.5)' PNG32:tall.png")) << dir.Log();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / "tall.png"));
  ReadTarget t;
  int reports = 0;
  // The first report comes before the mask, the second after its first band of rows.
  t.progress.OnProgress = [&](TObject*, std::int32_t) { t.aborting = ++reports == 2; };
  ReadPNGStream(stream, t.raster, t.params, t.progress, false, t.mask, false);
  EXPECT_EQ(reports, 2);
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(t.raster.Width, 0) << "no raster after a stop";
  ASSERT_NE(t.mask, nullptr);
  // The picture is half transparent, so 255 here is the set-up's own fill and not alpha from the
  // file; the last row still holds 0 because the fill stopped before it.
  EXPECT_EQ(t.mask->GetPixel(0, 0), 255) << "the first band is filled";
  EXPECT_EQ(t.mask->GetPixel(0, 599), 0) << "the rest is left";
}

// One file made by ImageMagick. The command runs after kPictures in the same directory, so it can
// start from either picture, and it must leave its result in x.png.
struct ReadCase {
  const char* name;
  const char* make;  // writes x.png from src.ppm or rgba.png
  // True where the raster is expected to stay at one bit per pixel (rk1g) rather than become
  // rk24RGB.
  bool oneBit;
};

class PngFromMagick : public ::testing::TestWithParam<ReadCase> {};

// Our reader and PIL decode the same x.png, and both colours and alpha must agree. Blending is
// off, because composing over a background would change the colours and leave no mask to compare.
TEST_P(PngFromMagick, ReadsWhatPilDecodes) {
  const ReadCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPictures)) << dir.Log();
  ASSERT_TRUE(dir.Run(c.make)) << dir.Log();
  ASSERT_TRUE(dir.Run(PilCommand("x.png"))) << dir.Log();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / "x.png"));
  ReadTarget t;
  ReadPNGStream(stream, t.raster, t.params, t.progress, false, t.mask, false);
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(t.raster.PixelFormat, c.oneBit ? rk1g : rk24RGB);
  const RgbaImage truth = ReadNetpbm(dir / "truth.pam");
  EXPECT_TRUE(SamePixels(t.raster, truth));
  EXPECT_TRUE(SameAlpha(t.mask, truth));
}

// The cases cover palettes, true colour, 16-bit samples, interlacing, palette transparency and
// grey of low depth. Grey4 fixes the colour type to 0 so that ImageMagick cannot store it as a
// palette. The names become part of the test names, so they must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Magick, PngFromMagick,
    ::testing::Values(ReadCase{"Png8", "/usr/bin/convert src.ppm -colors 200 PNG8:x.png", false},
                      ReadCase{"Png24", "/usr/bin/convert src.ppm PNG24:x.png", false},
                      ReadCase{"Png32", "/usr/bin/convert rgba.png PNG32:x.png", false},
                      ReadCase{"Png48", "/usr/bin/convert src.ppm -depth 16 PNG48:x.png", false},
                      ReadCase{"Png64", "/usr/bin/convert rgba.png -depth 16 PNG64:x.png", false},
                      ReadCase{"Interlaced32", "/usr/bin/convert rgba.png -interlace PNG PNG32:x.png", false},
                      ReadCase{"Interlaced8", "/usr/bin/convert src.ppm -colors 50 -interlace PNG PNG8:x.png", false},
                      ReadCase{"PaletteWithTrns",
                               "/usr/bin/convert rgba.png -channel A -threshold 50% +channel -colors 60 PNG8:x.png",
                               false},
                      ReadCase{"Grey4", "/usr/bin/convert src.ppm -colorspace gray -define png:bit-depth=4 "
                                        "-define png:color-type=0 x.png", false},
                      ReadCase{"Grey1", "/usr/bin/convert src.ppm -threshold 50% -type bilevel x.png", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngFromMagickBackground, WhiteReadsAsWhite) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPictures)) << dir.Log();
  ASSERT_TRUE(dir.Run("/usr/bin/convert rgba.png -background white PNG32:x.png")) << dir.Log();
  const std::string file = ReadFile(dir / "x.png");
  // Makes sure that ImageMagick did store the background; without the chunk, the checks below
  // would say nothing about reading it.
  ASSERT_NE(file.find("bKGD"), std::string::npos);
  TMemoryStream stream;
  LoadStream(stream, file);
  ReadTarget t;
  ReadPNGStream(stream, t.raster, t.params, t.progress, false, t.mask, true);
  EXPECT_EQ(t.mask, nullptr);
  EXPECT_EQ(t.params.PNG_Background.r, 255);
  EXPECT_EQ(t.params.PNG_Background.g, 255);
  EXPECT_EQ(t.params.PNG_Background.b, 255);
  // The left-hand column is fully transparent: composed over white it is white.
  const TRGB clear = t.raster.GetPixels_rk24RGB(0, 4);
  EXPECT_TRUE(clear.r == 255 && clear.g == 255 && clear.b == 255);
}

// One layout to write and the picture to write in it. The source must fit the layout exactly,
// since the decoded pixels are compared without tolerance.
struct WriteCase {
  const char* name;
  std::int32_t bits, samples;
  bool mask, interlaced;
  const char* source;
  // PIL saturates 16-bit grey when it converts it to 8 bits, so only pngtopnm judges it.
  bool pil = true;
};

class PngToTools : public ::testing::TestWithParam<WriteCase> {};

// Writes one picture with our writer and lets two independent decoders judge the file: PIL for
// colours and alpha, pngtopnm for colours alone.
TEST_P(PngToTools, PilAndNetpbmReadOurPixels) {
  const WriteCase& c = GetParam();
  ToolDir dir;
  // Each reduced source suits a layout: q16.ppm fits the 16 entries of a 4-bit palette, q200.ppm
  // an 8-bit one, grey.ppm has equal channels and bw.ppm has two values. With src.ppm in their
  // place, reduction in the writer would show up as wrong pixels.
  ASSERT_TRUE(dir.Run(std::string(kPictures) + " && pnmquant 16 src.ppm > q16.ppm && pnmquant 200 src.ppm > q200.ppm "
                      "&& /usr/bin/convert src.ppm -colorspace gray -type truecolor -depth 8 PPM:grey.ppm && "
                      "/usr/bin/convert src.ppm -threshold 50% -type truecolor -depth 8 PPM:bw.ppm"))
      << dir.Log();
  TRKBitmap raster;
  RasterFrom(ReadNetpbm(dir / c.source), raster);
  std::unique_ptr<TRKMask> mask;
  if (c.mask) {
    mask = std::make_unique<TRKMask>();
    mask->AllocateBits(raster.Width, raster.Height, 8);
    // The picture is 21 wide, so alpha falls from 255 in column 0 to 255 - 12 * 20 = 15 in the
    // last one and never wraps below 0. A source wider than 22 would need a smaller step.
    for (std::int32_t y = 0; y < raster.Height; ++y)
      for (std::int32_t x = 0; x < raster.Width; ++x) mask->GetScanLine(y)[x] = static_cast<std::uint8_t>(255 - 12 * x);
  }
  TIOParamsVals params(nullptr);
  params.BitsPerSample = c.bits;
  params.SamplesPerPixel = c.samples;
  params.PNG_Interlaced = c.interlaced;
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  TMemoryStream stream;
  WritePNGStream(stream, raster, params, progress, mask.get());
  ASSERT_FALSE(aborting);
  WriteFile(dir / "ours.png", StreamBytes(stream));
  ASSERT_TRUE(dir.Run(PilCommand("ours.png"))) << dir.Log();
  const RgbaImage pil = ReadNetpbm(dir / "truth.pam");
  // A palette keeps only full opacity or one transparent entry.
  if (c.mask && c.samples == 1) {
    for (std::int32_t y = 0; y < raster.Height; ++y)
      for (std::int32_t x = 0; x < raster.Width; ++x) {
        // Any alpha below 255 goes to the transparent entry: column 1 holds 243 and must decode as
        // 0. Only column 0 stays opaque, so only its pixels have a colour to check.
        const bool clear = mask->GetScanLine(y)[x] < 255;
        ASSERT_EQ(pil.At(x, y)[3], clear ? 0 : 255) << x << "," << y;
        if (!clear) {
          std::uint8_t ours[3];
          RasterRgb(raster, x, y, ours);
          ASSERT_EQ(pil.At(x, y)[0], ours[0]);
        }
      }
    // The comparisons below cover the whole picture, including pixels of the transparent entry,
    // whose colour is not expected to survive.
    return;
  }
  if (c.pil) {
    EXPECT_TRUE(SamePixels(raster, pil)) << "PIL";
    EXPECT_TRUE(SameAlpha(mask.get(), pil)) << "PIL";
  }
  // pngtopnm writes PBM or PGM for grey files and keeps the file's sample depth. ppmtoppm makes
  // that PPM and pamdepth brings it to 8 bits, so one comparison serves the 1-bit and 16-bit cases
  // too.
  ASSERT_TRUE(dir.Run("pngtopnm ours.png | ppmtoppm | pamdepth 255 > netpbm.ppm")) << dir.Log();
  EXPECT_TRUE(SamePixels(raster, ReadNetpbm(dir / "netpbm.ppm"))) << "pngtopnm";
}

// Grey16 is the one case that turns the PIL comparison off, so it rests on pngtopnm alone.
// PaletteWithMask takes the early return and rests on PIL alone.
INSTANTIATE_TEST_SUITE_P(Tools, PngToTools,
                         ::testing::Values(WriteCase{"Rgb", 8, 3, false, false, "src.ppm"},
                                           WriteCase{"Rgba", 8, 3, true, false, "src.ppm"},
                                           WriteCase{"InterlacedRgba", 8, 3, true, true, "src.ppm"},
                                           WriteCase{"Palette8", 8, 1, false, false, "q200.ppm"},
                                           WriteCase{"Palette4", 4, 1, false, false, "q16.ppm"},
                                           WriteCase{"PaletteWithMask", 8, 1, true, false, "q200.ppm"},
                                           WriteCase{"Grey8", 8, 1, false, false, "grey.ppm"},
                                           WriteCase{"Grey16", 16, 1, false, false, "grey.ppm", false},
                                           WriteCase{"OneBit", 1, 1, false, false, "bw.ppm"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
