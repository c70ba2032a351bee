// Icons written by ppmtowinicon and ImageMagick read to the pixels and transparency PIL
// decodes them to, and icons we write decode in PIL and ImageMagick to what we wrote.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/io/formats/ico/IcoFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// A 16 x 16 picture, reductions of it, an AND mask (white: transparent) over its lower half,
// and the picture with an alpha ramp from clear (left) to opaque.
const char* kPictures =
    "/usr/bin/convert -seed 3 -size 16x16 plasma:fractal -depth 8 src.ppm && "
    "pnmquant 16 src.ppm > q16.ppm && pnmquant 200 src.ppm > q200.ppm && "
    "/usr/bin/convert src.ppm -threshold 50% bw.pbm && "
    "/usr/bin/convert -size 16x16 gradient:black-white -threshold 50% and.pbm && "
    "/usr/bin/convert -size 16x16 gradient:white-black -rotate 90 -depth 8 alpha.pgm && "
    "/usr/bin/convert src.ppm alpha.pgm -alpha off -compose CopyOpacity -composite -depth 8 rgba.png";

// The decoded picture lands in truth.pam whatever the input is called, and both tests below read
// it from there.
std::string PilCommand(const std::string& file) {
  return std::string("/usr/bin/python3 ") + PIL_TO_PAM + " " + file + " truth.pam pil.txt";
}

// Three different values, in the order blue, green, red, so that a swapped channel would show in
// the comparison.
const TRGB kBackground{1, 2, 3};

struct ReadCase {
  const char* name;
  const char* make;  // writes x.ico
  // The depth expected in ICO_BitCount; it also decides which colour rule the pixel loop applies.
  std::int32_t bits;
};

class IcoFromTools : public ::testing::TestWithParam<ReadCase> {};

// The same x.ico goes through PIL and through our reader, and the two results are compared pixel
// by pixel. Each step needs the files of the one before, so a failed command ends the test with
// its log.
TEST_P(IcoFromTools, ReadsWhatPilDecodes) {
  const ReadCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPictures)) << dir.Log();
  ASSERT_TRUE(dir.Run(c.make)) << dir.Log();
  ASSERT_TRUE(dir.Run(PilCommand("x.ico"))) << dir.Log();
  const RgbaImage pil = ReadNetpbm(dir / "truth.pam");
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / "x.ico"));
  // The read below goes on from wherever the probe leaves the stream, so this also depends on the
  // probe restoring the position.
  ASSERT_TRUE(ICOTryStream(stream));
  ReadTarget t;
  // Has to be set before the read, because the reader paints the background into the raster where
  // the AND mask is set.
  t.params.ICO_Background = kBackground;
  ICOReadStream(stream, t.raster, t.params, false, t.progress, t.mask, false);
  ASSERT_FALSE(t.aborting);
  EXPECT_EQ(t.params.ICO_BitCount[0], c.bits);
  ASSERT_EQ(t.raster.Width, pil.width);
  ASSERT_EQ(t.raster.Height, pil.height);
  for (std::int32_t y = 0; y < pil.height; ++y)
    for (std::int32_t x = 0; x < pil.width; ++x) {
      const std::uint8_t* theirs = pil.At(x, y);
      // The mask must equal PIL's alpha exactly: the ramp's values at 32 bits, 0 or 255 from the
      // AND mask at the lower depths.
      ASSERT_EQ(t.mask->GetScanLine(y)[x], theirs[3]) << x << "," << y;
      std::uint8_t ours[3];
      RasterRgb(t.raster, x, y, ours);
      // At 32 bits the stored colour is kept even under alpha 0, so it is compared everywhere. At
      // 4 and 8 bits a transparent pixel carries the background instead. At 1 bit its colour is
      // not compared, as a black and white raster cannot hold 1, 2, 3.
      if (c.bits == 32 || theirs[3] == 255) {
        ASSERT_TRUE(ours[0] == theirs[0] && ours[1] == theirs[1] && ours[2] == theirs[2]) << x << "," << y;
      } else if (c.bits != 1) {
        ASSERT_TRUE(ours[0] == kBackground.r && ours[1] == kBackground.g && ours[2] == kBackground.b) << x << "," << y;
      }
    }
}

// The source's colours fix the depth: 16 colours give 4 bits, 200 give 8, black and white gives 1,
// and the picture with alpha gives 32. The case names become test names, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Tools, IcoFromTools,
    ::testing::Values(ReadCase{"Winicon4", "ppmtowinicon -andpgms q16.ppm and.pbm > x.ico", 4},
                      ReadCase{"Winicon8", "ppmtowinicon -andpgms q200.ppm and.pbm > x.ico", 8},
                      ReadCase{"Winicon1", "ppmtowinicon -andpgms bw.pbm and.pbm > x.ico", 1},
                      ReadCase{"Magick32", "/usr/bin/convert rgba.png x.ico", 32}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
  const char* name;
  std::int32_t bits;
  // A picture whose colours already fit the depth, so that the comparison can be exact.
  const char* source;
};

class IcoToTools : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IcoToTools, PilAndMagickReadOurIcon) {
  const WriteCase& c = GetParam();
  ToolDir dir;
  // The black and white picture is turned into a true-colour PPM, so the 1-bit case is loaded the
  // same way as the others.
  ASSERT_TRUE(dir.Run(std::string(kPictures) + " && /usr/bin/convert bw.pbm -type truecolor -depth 8 PPM:bw.ppm"))
      << dir.Log();
  TRKBitmap raster;
  RasterFrom(ReadNetpbm(dir / c.source), raster);
  // Transparent where x + y < 8, for the depths that keep transparency.
  TRKBitmap* alpha = raster.GetAlphaChannel();
  // The clear corner holds 36 pixels at the top left. It is not symmetric top to bottom, so a mask
  // written upside down would be noticed.
  for (std::int32_t y = 0; y < 16; ++y)
    for (std::int32_t x = 0; x < 16; ++x) alpha->SetPixels_rk8(x, y, x + y < 8 ? 0 : 255);
  TIOParamsVals params(nullptr);
  bool aborting = false;
  TProgressRec progress;
  // The writer reports failure through this pointer, so the flag must outlive the call.
  progress.Aborting = &aborting;
  TMemoryStream stream;
  // Sizes and depths are parallel lists, one image per position. 16 x 16 is the raster's own size,
  // so no resampling blurs the comparison.
  const std::vector<TIOICOSize> sizes{{16, 16}};
  const std::vector<std::int32_t> bits{c.bits};
  ICOWriteStream(stream, raster, params, progress, sizes, bits);
  ASSERT_FALSE(aborting);
  WriteFile(dir / "ours.ico", StreamBytes(stream));
  ASSERT_TRUE(dir.Run(PilCommand("ours.ico") + " && /usr/bin/convert ours.ico -depth 8 PAM:magick.pam")) << dir.Log();
  for (const char* tool : {"truth.pam", "magick.pam"}) {
    const RgbaImage img = ReadNetpbm(dir / tool);
    ASSERT_EQ(img.width, 16) << tool;
    for (std::int32_t y = 0; y < 16; ++y)
      for (std::int32_t x = 0; x < 16; ++x) {
        // A 24-bit image is written without transparency, so even the corner must come back
        // opaque.
        const bool clear = c.bits != 24 && x + y < 8;
        ASSERT_EQ(img.At(x, y)[3], clear ? 0 : 255) << tool << " " << x << "," << y;
        // Under alpha 0 the tools may give any colour, so just the alpha is checked there.
        if (clear) continue;
        std::uint8_t ours[3];
        RasterRgb(raster, x, y, ours);
        const std::uint8_t* t = img.At(x, y);
        ASSERT_TRUE(ours[0] == t[0] && ours[1] == t[1] && ours[2] == t[2]) << tool << " " << x << "," << y;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, IcoToTools,
                         ::testing::Values(WriteCase{"Bits1", 1, "bw.ppm"}, WriteCase{"Bits4", 4, "q16.ppm"},
                                           WriteCase{"Bits8", 8, "q200.ppm"}, WriteCase{"Bits24", 24, "src.ppm"},
                                           WriteCase{"Bits32", 32, "src.ppm"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
