// Bitmaps written by ImageMagick and netpbm read to the pixels those tools decode them to,
// and bitmaps we write decode in those tools to the pixels we wrote.
#include <gtest/gtest.h>

#include <string>

#include "imaging/io/formats/bmp/BmpFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// A fixed 21 x 9 picture and reductions of it; the odd width exercises row padding.
const char* kPicture = "/usr/bin/convert -seed 3 -size 21x9 plasma:fractal -depth 8";

// One file made by an outside tool. The commands run in order, since truth decodes the x.bmp that
// make leaves behind.
struct ReadCase {
  const char* name;
  const char* make;   // writes x.bmp
  const char* truth;  // decodes x.bmp into truth.ppm
  // Depth of the file's pixels; the test uses it to tell bilevel files from the rest.
  std::int32_t bits;
  // Bits of each channel (red, green, blue) the file holds: the tools widen 5 and 6 bits by
  // repeating their top bits, where this reader leaves the low bits 0.
  std::uint8_t channelBits[3] = {8, 8, 8};
};

// The tool's pixels cut to the bits the file holds.
RgbaImage CutToBits(RgbaImage img, const std::uint8_t (&bits)[3]) {
  // Each pixel is four bytes and the fourth, alpha, is left alone. For 5 bits the mask is 0xF8, so
  // a full channel that the tool widened to 255 becomes 248, the value this reader gives; for 8
  // bits the mask is 0xFF and changes nothing.
  for (std::size_t i = 0; i < img.rgba.size(); ++i)
    if (i % 4 < 3) img.rgba[i] &= static_cast<std::uint8_t>(0xFF << (8 - bits[i % 4]));
  return img;
}

class BmpFromTools : public ::testing::TestWithParam<ReadCase> {};

// Reads x.bmp with our reader and compares it with the tool's own decoding of the same file, so
// colours lost while making the file do not matter.
TEST_P(BmpFromTools, ReadsTheToolsPixels) {
  const ReadCase& c = GetParam();
  ToolDir dir;
  // Prepares the inputs that the make commands draw on: the full picture, a black and white one
  // and one of at most 16 colours. The fixed seed keeps them the same from case to case.
  ASSERT_TRUE(dir.Run(std::string(kPicture) + " src.ppm && /usr/bin/convert src.ppm -threshold 50% bw.pbm && "
                      "pnmquant 16 src.ppm > q16.ppm"))
      << dir.Log();
  ASSERT_TRUE(dir.Run(c.make)) << c.make << dir.Log();
  ASSERT_TRUE(dir.Run(c.truth)) << c.truth << dir.Log();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / "x.bmp"));
  ReadTarget t;
  BMPReadStream(stream, t.raster, 0, t.params, t.progress, false);
  EXPECT_FALSE(t.aborting);
  // Only 1-bit files keep their own format; palette files of 4 and 8 bits are expanded to 24-bit
  // colour.
  EXPECT_EQ(t.raster.PixelFormat, c.bits == 1 ? rk1g : rk24RGB);
  EXPECT_TRUE(SamePixels(t.raster, CutToBits(ReadNetpbm(dir / "truth.ppm"), c.channelBits)));
}

const char* kMagickTruth = "/usr/bin/convert x.bmp -depth 8 PPM:truth.ppm";
// bmptoppm may emit a bitmap or greymap for simple images; ppmtoppm turns those into a PPM, and
// pamdepth brings the samples to the 0 to 255 range that the comparison needs.
const char* kNetpbmTruth = "bmptoppm x.bmp | ppmtoppm | pamdepth 255 > truth.ppm";

// The BMP3 and BMP2 prefixes make ImageMagick write the 40-byte and the 12-byte header. The 16-bit
// cases set channelBits because their files hold fewer than 8 bits per channel. Case names become
// part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Tools, BmpFromTools,
    ::testing::Values(
        ReadCase{"Bilevel", "/usr/bin/convert bw.pbm -type bilevel BMP3:x.bmp", kMagickTruth, 1},
        ReadCase{"Palette16", "/usr/bin/convert q16.ppm -type palette BMP3:x.bmp", kMagickTruth, 4},
        ReadCase{"Palette8", "/usr/bin/convert src.ppm -colors 200 -type palette -compress None BMP3:x.bmp",
                 kMagickTruth, 8},
        ReadCase{"Rle8", "/usr/bin/convert src.ppm -colors 200 -type palette -compress RLE BMP3:x.bmp", kMagickTruth,
                 8},
        ReadCase{"TrueColour", "/usr/bin/convert src.ppm -type truecolor BMP3:x.bmp", kMagickTruth, 24},
        ReadCase{"CoreHeader4", "/usr/bin/convert q16.ppm -type palette BMP2:x.bmp", kMagickTruth, 4},
        ReadCase{"CoreHeader24", "/usr/bin/convert src.ppm -type truecolor BMP2:x.bmp", kMagickTruth, 24},
        ReadCase{"Masks565In124ByteHeader", "/usr/bin/convert src.ppm -define bmp:subtype=RGB565 BMP:x.bmp",
                 kMagickTruth, 16, {5, 6, 5}},
        ReadCase{"Masks555In124ByteHeader", "/usr/bin/convert src.ppm -define bmp:subtype=RGB555 BMP:x.bmp",
                 kMagickTruth, 16, {5, 5, 5}},
        ReadCase{"Alpha32", "/usr/bin/convert src.ppm -alpha set -channel A -evaluate set 50% BMP:x.bmp",
                 kMagickTruth, 32},
        ReadCase{"Os2Bilevel", "ppmtobmp -os2 -bpp 1 bw.pbm > x.bmp", kNetpbmTruth, 1},
        ReadCase{"Os2Bits4", "ppmtobmp -os2 -bpp 4 q16.ppm > x.bmp", kNetpbmTruth, 4},
        ReadCase{"Os2Bits8", "ppmtobmp -os2 -bpp 8 q16.ppm > x.bmp", kNetpbmTruth, 8},
        ReadCase{"Os2Bits24", "ppmtobmp -os2 -bpp 24 src.ppm > x.bmp", kNetpbmTruth, 24},
        ReadCase{"WindowsBits4", "ppmtobmp -windows -bpp 4 q16.ppm > x.bmp", kNetpbmTruth, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// One way of writing a picture. The file's depth is bitsPerSample times samplesPerPixel, so 8 and
// 3 give 24-bit colour while 8 and 1 give a palette file.
struct WriteCase {
  const char* name;
  TIOBMPVersion version;
  TIOBMPCompression compression;
  std::int32_t bitsPerSample;
  std::int32_t samplesPerPixel;
  const char* source;  // the picture written, of few enough colours for the depth
};

class BmpToTools : public ::testing::TestWithParam<WriteCase> {};

// The tools' output is compared with the raster that was written, so the write has to be lossless.
// That is why the sources are reduced first: two colours for 1 bit, at most 16 for 4 bits and at
// most 200 for 8 bits.
TEST_P(BmpToTools, ToolsReadOurPixels) {
  const WriteCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(std::string(kPicture) + " src.ppm && /usr/bin/convert src.ppm -threshold 50% -type truecolor -depth 8 "
                      "PPM:bw.ppm && pnmquant 16 src.ppm > q16.ppm && pnmquant 200 src.ppm > q200.ppm"))
      << dir.Log();
  TRKBitmap raster;
  RasterFrom(ReadNetpbm(dir / c.source), raster);
  TIOParamsVals params(nullptr);
  params.BMP_Version = c.version;
  params.BMP_Compression = c.compression;
  params.BitsPerSample = c.bitsPerSample;
  params.SamplesPerPixel = c.samplesPerPixel;
  bool aborting = false;
  TProgressRec progress;
  // The progress record holds a pointer to this local flag, so the flag has to live until the
  // write returns.
  progress.Aborting = &aborting;
  TMemoryStream stream;
  BMPWriteStream(stream, raster, params, progress);
  // Stops here on failure, so that the tools are not run on an incomplete file.
  ASSERT_FALSE(aborting);
  WriteFile(dir / "ours.bmp", StreamBytes(stream));
  ASSERT_TRUE(dir.Run("/usr/bin/convert ours.bmp -depth 8 PPM:magick.ppm")) << dir.Log();
  EXPECT_TRUE(SamePixels(raster, ReadNetpbm(dir / "magick.ppm"))) << "ImageMagick";
  // A second, independent decoder guards against a file that just one tool happens to accept.
  ASSERT_TRUE(dir.Run("bmptoppm ours.bmp | ppmtoppm | pamdepth 255 > netpbm.ppm")) << dir.Log();
  EXPECT_TRUE(SamePixels(raster, ReadNetpbm(dir / "netpbm.ppm"))) << "netpbm";
}

// At 21 pixels a row takes 3, 11, 21 or 63 bytes for 1, 4, 8 or 24 bits, none a multiple of four,
// so each uncompressed case depends on correct padding. The RLE cases use ioBMP_BM3 because the
// 12-byte header has no compression field.
INSTANTIATE_TEST_SUITE_P(
    Tools, BmpToTools,
    ::testing::Values(WriteCase{"Bits1", ioBMP_BM3, ioBMP_UNCOMPRESSED, 1, 1, "bw.ppm"},
                      WriteCase{"Bits4", ioBMP_BM3, ioBMP_UNCOMPRESSED, 4, 1, "q16.ppm"},
                      WriteCase{"Rle4", ioBMP_BM3, ioBMP_RLE, 4, 1, "q16.ppm"},
                      WriteCase{"Bits8", ioBMP_BM3, ioBMP_UNCOMPRESSED, 8, 1, "q200.ppm"},
                      WriteCase{"Rle8", ioBMP_BM3, ioBMP_RLE, 8, 1, "q200.ppm"},
                      WriteCase{"Bits24", ioBMP_BM3, ioBMP_UNCOMPRESSED, 8, 3, "src.ppm"},
                      WriteCase{"CoreBits4", ioBMP_BMOS2V1, ioBMP_UNCOMPRESSED, 4, 1, "q16.ppm"},
                      WriteCase{"CoreBits24", ioBMP_BMOS2V1, ioBMP_UNCOMPRESSED, 8, 3, "src.ppm"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
