// PCX files that netpbm writes read to the pixels netpbm decodes them to, and our files
// decode in netpbm (coded lines) and ImageMagick (raw lines, which pcxtoppm refuses) to the
// pixels we wrote.
#include <gtest/gtest.h>

#include <string>

#include "imaging/io/formats/pcx/PcxFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// A fixed 21 x 9 picture (odd width: padded lines), reduced to 200 and to 16 colours, and
// a black and white version.
const char* kPicture = "/usr/bin/convert -seed 3 -size 21x9 plasma:fractal -depth 8 src.ppm && "
                       "pnmquant 200 src.ppm > q200.ppm 2>/dev/null && pnmquant 16 src.ppm > q16.ppm 2>/dev/null && "
                       "ppmtopgm src.ppm | pgmtopbm -threshold > bw.pbm";

struct ReadCase {
  const char* name;
  const char* make;  // writes x.pcx
  // Writes truth.ppm from the source picture rather than from x.pcx, so the expected pixels do not
  // depend on a PCX decoder.
  const char* truth;
};

class PcxFromNetpbm : public ::testing::TestWithParam<ReadCase> {};

// Makes the picture, lets netpbm code it as x.pcx, and compares what our reader decodes with the
// source. No colours are lost on the way, because each source has been reduced to what its layout
// can hold.
TEST_P(PcxFromNetpbm, ReadsTheToolsPixels) {
  const ReadCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPicture)) << dir.Log();
  ASSERT_TRUE(dir.Run(c.make)) << c.make << dir.Log();
  ASSERT_TRUE(dir.Run(c.truth)) << dir.Log();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / "x.pcx"));
  ReadTarget t;
  ReadPcxStream(stream, t.raster, t.params, 0, t.progress, false);
  EXPECT_FALSE(t.aborting);
  EXPECT_TRUE(SamePixels(t.raster, ReadNetpbm(dir / "truth.ppm")));
}

// The cases differ in how a pixel is stored: three 8-bit planes, 8-bit indexes, packed nibbles,
// four 1-bit planes, and single bits. The last truth passes through ppmtoppm, since the source is
// a PBM and the comparison reads a PPM.
INSTANTIATE_TEST_SUITE_P(
    Tools, PcxFromNetpbm,
    ::testing::Values(ReadCase{"TrueColour", "ppmtopcx -24bit src.ppm > x.pcx", "cp src.ppm truth.ppm"},
                      ReadCase{"Indexed", "ppmtopcx -8bit q200.ppm > x.pcx", "cp q200.ppm truth.ppm"},
                      ReadCase{"Nibbles", "ppmtopcx -packed q16.ppm > x.pcx", "cp q16.ppm truth.ppm"},
                      ReadCase{"BitPlanes", "ppmtopcx -planes=4 q16.ppm > x.pcx", "cp q16.ppm truth.ppm"},
                      ReadCase{"OneBit", "ppmtopcx bw.pbm > x.pcx", "ppmtoppm < bw.pbm > truth.ppm"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
  const char* name;
  // Bits per sample and samples per pixel together choose the layout: 8 and 3 are true colour, 8
  // and 1 a 256-colour palette.
  std::int32_t bits, samples;
  bool coded;
  const char* source;
  const char* truth;  // decodes x.pcx into truth.ppm
};

class PcxToTools : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PcxToTools, ToolsReadOurPixels) {
  const WriteCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPicture)) << dir.Log();
  // Brings PBM and PPM sources alike to a PPM before they are loaded into the raster.
  ASSERT_TRUE(dir.Run(std::string("ppmtoppm < ") + c.source + " > in.ppm")) << dir.Log();
  TRKBitmap raster;
  RasterFrom(ReadNetpbm(dir / "in.ppm"), raster);
  ReadTarget t;
  // The layout and the compression are read from the params, so they must be set before the write.
  // The raster itself is built the same way for each case.
  t.params.BitsPerSample = c.bits;
  t.params.SamplesPerPixel = c.samples;
  t.params.PCX_Compression = c.coded ? ioPCX_RLE : ioPCX_UNCOMPRESSED;
  TMemoryStream out;
  WritePcxStream(out, raster, t.params, t.progress);
  ASSERT_FALSE(t.aborting);
  // The writer works on a memory stream; the tools need a file in the directory where their
  // commands run.
  WriteFile(dir / "x.pcx", StreamBytes(out));
  ASSERT_TRUE(dir.Run(c.truth)) << dir.Log();
  EXPECT_TRUE(SamePixels(raster, ReadNetpbm(dir / "truth.ppm")));
}

const char* kNetpbm = "pcxtoppm x.pcx > truth.ppm";
// The PPM: prefix and the depth of 8 fix the output format, so the result compares directly with
// the raster.
const char* kMagick = "/usr/bin/convert x.pcx -depth 8 PPM:truth.ppm";

// One raw case is enough to cover uncompressed lines; it is the one decoded by ImageMagick.
INSTANTIATE_TEST_SUITE_P(Tools, PcxToTools,
                         ::testing::Values(WriteCase{"TrueColour", 8, 3, true, "src.ppm", kNetpbm},
                                           WriteCase{"TrueColourRaw", 8, 3, false, "src.ppm", kMagick},
                                           WriteCase{"Indexed", 8, 1, true, "q200.ppm", kNetpbm},
                                           WriteCase{"Nibbles", 4, 1, true, "q16.ppm", kNetpbm},
                                           WriteCase{"OneBit", 1, 1, true, "bw.pbm", kNetpbm}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
