// Anymaps that netpbm writes, plain and raw, read to the pixels netpbm decodes them to; and
// our files read back by netpbm to the pixels we wrote.
#include <gtest/gtest.h>

#include <string>

#include "imaging/io/formats/pnm/PnmFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// A fixed 21 x 9 picture; the odd width exercises bitmap row padding.
const char* kPicture = "/usr/bin/convert -seed 3 -size 21x9 plasma:fractal -depth 8 src.ppm && "
                       "ppmtopgm src.ppm > src.pgm && pgmtopbm -threshold src.pgm > src.pbm";

struct ReadCase {
  const char* name;
  const char* make;   // writes x.pnm from src.ppm, src.pgm or src.pbm
  const char* truth;  // the pixels x.pnm holds, as truth.ppm
};

class PnmFromNetpbm : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PnmFromNetpbm, ReadsTheToolsPixels) {
  const ReadCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPicture)) << dir.Log();
  ASSERT_TRUE(dir.Run(c.make)) << c.make << dir.Log();
  ASSERT_TRUE(dir.Run(c.truth)) << c.truth << dir.Log();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / "x.pnm"));
  ReadTarget t;
  PXMReadStream(stream, t.raster, t.params, t.progress, false);
  EXPECT_FALSE(t.aborting);
  EXPECT_TRUE(SamePixels(t.raster, ReadNetpbm(dir / "truth.ppm")));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, PnmFromNetpbm,
    ::testing::Values(ReadCase{"PlainBits", "pnmtopnm -plain src.pbm > x.pnm", "ppmtoppm < src.pbm > truth.ppm"},
                      ReadCase{"RawBits", "cp src.pbm x.pnm", "ppmtoppm < src.pbm > truth.ppm"},
                      ReadCase{"PlainGrey", "pnmtopnm -plain src.pgm > x.pnm", "ppmtoppm < src.pgm > truth.ppm"},
                      ReadCase{"RawGrey", "cp src.pgm x.pnm", "ppmtoppm < src.pgm > truth.ppm"},
                      ReadCase{"PlainColour", "pnmtopnm -plain src.ppm > x.pnm", "cp src.ppm truth.ppm"},
                      ReadCase{"RawColour", "cp src.ppm x.pnm", "cp src.ppm truth.ppm"},
                      // 8 bits widened to 16 scale back exactly.
                      ReadCase{"RawColour16Bit", "pamdepth 65535 src.ppm > x.pnm", "cp src.ppm truth.ppm"},
                      ReadCase{"PlainGrey16Bit", "pamdepth 65535 src.pgm | pnmtopnm -plain > x.pnm",
                               "ppmtoppm < src.pgm > truth.ppm"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
  const char* name;
  std::int32_t bits, samples;
  const char* truth;  // our x.pnm decoded by netpbm, from src.ppm for comparison, as truth.ppm
  const char* expected;
};

class PnmToNetpbm : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PnmToNetpbm, ToolsReadOurPixels) {
  const WriteCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPicture)) << dir.Log();
  TMemoryStream in;
  LoadStream(in, ReadFile(dir / c.expected));
  ReadTarget src;
  PXMReadStream(in, src.raster, src.params, src.progress, false);
  ASSERT_FALSE(src.aborting);
  ReadTarget t;
  t.params.BitsPerSample = c.bits;
  t.params.SamplesPerPixel = c.samples;
  t.params.PXM_Comments.Add("made here");
  TMemoryStream out;
  PXMWriteStream(out, src.raster, t.params, t.progress);
  WriteFile(dir / "x.pnm", StreamBytes(out));
  ASSERT_TRUE(dir.Run(c.truth)) << dir.Log();
  EXPECT_TRUE(SamePixels(src.raster, ReadNetpbm(dir / "truth.ppm")));
}

INSTANTIATE_TEST_SUITE_P(Tools, PnmToNetpbm,
                         ::testing::Values(WriteCase{"Bits", 1, 1, "ppmtoppm < x.pnm > truth.ppm", "src.pbm"},
                                           WriteCase{"Grey", 8, 1, "ppmtoppm < x.pnm > truth.ppm", "src.pgm"},
                                           WriteCase{"Colour", 8, 3, "ppmtoppm < x.pnm > truth.ppm", "src.ppm"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
