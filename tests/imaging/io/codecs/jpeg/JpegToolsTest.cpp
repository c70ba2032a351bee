// The adapter against the independent JPEG tools: our decoding equals djpeg's, our
// encoder's files decode as cjpeg's with the same settings do, and every lossless transform
// gives what jpegtran gives. Pictures are ImageMagick plasma of odd sizes, so that partial
// iMCUs sit at the right and bottom edges.
#include <gtest/gtest.h>

#include "JpegTestSupport.h"
#include "imaging/model/support/FreeMemory.h"

using namespace jpegtest;

namespace {

class JpegToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { RunTool(dir_, "convert -size 61x37 plasma:fractal -seed 7 -depth 8 src.ppm"); }

  // Decodes with the record's scale and compares with djpeg's PNM of the same file.
  void ExpectDecodesAsDjpeg(const std::string& jpeg, const std::string& djpegArgs, TIOJPEGScale scale) {
    RunTool(dir_, "djpeg " + djpegArgs + " -outfile want.pnm " + jpeg);
    Decoded d;
    d.params.JPEG_Scale = scale;
    Decode(ReadFile(dir_ / jpeg), d);
    EXPECT_FALSE(d.aborting);
    EXPECT_EQ(MaxDifference(d.bitmap, ReadPnm(dir_ / "want.pnm")), 0) << jpeg << " " << djpegArgs;
  }

  ScratchDir dir_;
};

TEST_F(JpegToolsTest, DecodingEqualsDjpeg) {
  const struct {
    const char* name;
    const char* cjpeg;
  } cases[] = {
      {"baseline", ""},
      {"progressive", "-progressive"},
      {"grey", "-grayscale"},
      {"420", "-sample 2x2"},
      {"444", "-sample 1x1"},
      {"rgb", "-rgb"},
      {"restarts", "-restart 1"},
  };
  for (const auto& c : cases) {
    const std::string file = std::string(c.name) + ".jpg";
    RunTool(dir_, std::string("cjpeg ") + c.cjpeg + " -outfile " + file + " src.ppm");
    ExpectDecodesAsDjpeg(file, "", ioJPEG_FULLSIZE);
  }
}

TEST_F(JpegToolsTest, ScaledDecodingEqualsDjpegScale) {
  RunTool(dir_, "cjpeg -sample 2x2 -outfile a.jpg src.ppm");
  const struct {
    TIOJPEGScale scale;
    const char* djpeg;
  } cases[] = {{ioJPEG_HALF, "-scale 1/2"}, {ioJPEG_QUARTER, "-scale 1/4"}, {ioJPEG_EIGHTH, "-scale 1/8"}};
  for (const auto& c : cases) ExpectDecodesAsDjpeg("a.jpg", c.djpeg, c.scale);
}

// ImageMagick writes Adobe CMYK (or YCCK); it converts to RGB in floating point, so a step of 1 is
// rounding.
TEST_F(JpegToolsTest, AdobeCmykDecodesAsImageMagickConvertsIt) {
  RunTool(dir_, "convert src.ppm -colorspace CMYK -quality 95 cmyk.jpg && convert cmyk.jpg -colorspace sRGB want.ppm");
  Decoded d;
  Decode(ReadFile(dir_ / "cmyk.jpg"), d);
  EXPECT_FALSE(d.aborting);
  EXPECT_TRUE(d.params.JPEG_ColorSpace == ioJPEG_CMYK || d.params.JPEG_ColorSpace == ioJPEG_YCbCrK);
  EXPECT_EQ(d.params.SamplesPerPixel, 4);
  EXPECT_LE(MaxDifference(d.bitmap, ReadPnm(dir_ / "want.ppm")), 1);
}

TEST_F(JpegToolsTest, EncodedFilesDecodeAsCjpegFilesWithTheSameSettings) {
  struct Case {
    const char* name;
    void (*set)(TIOParamsVals&);
    const char* cjpeg;
  };
  const Case cases[] = {
      {"quality 90", [](TIOParamsVals& p) { p.JPEG_Quality = 90; }, "-quality 90"},
      {"quality 10 baseline", [](TIOParamsVals& p) { p.JPEG_Quality = 10; }, "-quality 10 -baseline"},
      {"fast dct", [](TIOParamsVals& p) { p.JPEG_DCTMethod = ioJPEG_IFAST; }, "-quality 80 -dct fast"},
      {"float dct", [](TIOParamsVals& p) { p.JPEG_DCTMethod = ioJPEG_FLOAT; }, "-quality 80 -dct float"},
      {"optimised", [](TIOParamsVals& p) { p.JPEG_OptimalHuffman = true; }, "-quality 80 -optimize"},
      {"progressive", [](TIOParamsVals& p) { p.JPEG_Progressive = true; }, "-quality 80 -progressive"},
      {"smoothing", [](TIOParamsVals& p) { p.JPEG_Smoothing = 40; }, "-quality 80 -smooth 40"},
      {"grey", [](TIOParamsVals& p) { p.JPEG_ColorSpace = ioJPEG_GRAYLEV; }, "-quality 80 -grayscale"},
      {"rgb", [](TIOParamsVals& p) { p.JPEG_ColorSpace = ioJPEG_RGB; }, "-quality 80 -rgb"},
  };
  TRKBitmap source;
  RasterFromPnm(ReadPnm(dir_ / "src.ppm"), source);
  for (const Case& c : cases) {
    TIOParamsVals params(nullptr);
    c.set(params);
    WriteFile(dir_ / "ours.jpg", Encode(source, params));
    RunTool(dir_, std::string("cjpeg ") + c.cjpeg + " -outfile theirs.jpg src.ppm");
    RunTool(dir_, "djpeg -outfile ours.pnm ours.jpg && djpeg -outfile theirs.pnm theirs.jpg");
    EXPECT_EQ(ReadFile(dir_ / "ours.pnm"), ReadFile(dir_ / "theirs.pnm")) << c.name;
  }
}

// Each transform's output decodes as jpegtran's does, on 4:2:0, 4:4:4 and grey sources of
// a size that leaves partial iMCUs on both edges.
TEST_F(JpegToolsTest, TransformsEqualJpegtran) {
  const struct {
    const char* name;
    TRKJpegTransform transform;
    bool grey;
    const char* jpegtran;
  } transforms[] = {
      {"none", jtNone, false, ""},
      {"horizontal flip", jtHorizFlip, false, "-flip horizontal -trim"},
      {"vertical flip", jtVertFlip, false, "-flip vertical -trim"},
      {"transpose", jtTranspose, false, "-transpose"},
      {"transverse", jtTransverse, false, "-transverse -trim"},
      {"rotate 90", jtRotate90, false, "-rotate 90 -trim"},
      {"rotate 180", jtRotate180, false, "-rotate 180 -trim"},
      {"rotate 270", jtRotate270, false, "-rotate 270 -trim"},
      {"grey", jtNone, true, "-grayscale"},
      {"grey rotate 90", jtRotate90, true, "-grayscale -rotate 90 -trim"},
  };
  const struct {
    const char* name;
    const char* cjpeg;
  } sources[] = {{"420", "-sample 2x2"}, {"444", "-sample 1x1"}, {"grey", "-grayscale"}, {"422", "-sample 2x1"}};
  for (const auto& s : sources) {
    RunTool(dir_, std::string("cjpeg ") + s.cjpeg + " -outfile in.jpg src.ppm");
    const Bytes input = ReadFile(dir_ / "in.jpg");
    for (const auto& t : transforms) {
      TMemoryStream in = StreamOf(input);
      TMemoryStream out;
      ASSERT_TRUE(JpegLosslessTransformStream(in, out, t.transform, t.grey, jcCopyNone, TRect{}));
      WriteFile(dir_ / "ours.jpg", BytesOf(out));
      RunTool(dir_, std::string("jpegtran -copy none ") + t.jpegtran + " -outfile theirs.jpg in.jpg");
      RunTool(dir_, "djpeg -outfile ours.pnm ours.jpg && djpeg -outfile theirs.pnm theirs.jpg");
      EXPECT_EQ(ReadFile(dir_ / "ours.pnm"), ReadFile(dir_ / "theirs.pnm")) << s.name << ": " << t.name;
    }
  }
}

// A grey image keeps the luminance blocks one to a pixel block, which a luminance sampled
// more sparsely than the colour does not have: jpegtran -grayscale refuses such a file too.
TEST_F(JpegToolsTest, GreyRefusesALuminanceSampledMoreSparselyThanTheColour) {
  RunTool(dir_, "cjpeg -sample 1x1,2x2,1x1 -outfile in.jpg src.ppm");
  const Bytes input = ReadFile(dir_ / "in.jpg");
  for (const TRKJpegTransform t : {jtNone, jtVertFlip, jtRotate90, jtCut}) {
    TMemoryStream in = StreamOf(input);
    TMemoryStream out;
    EXPECT_FALSE(JpegLosslessTransformStream(in, out, t, true, jcCopyNone, TRect{0, 0, 15, 15})) << t;
  }
}

// The cut gives the iMCU-aligned part of the image that covers the rectangle; jpegtran
// crops that same part when asked for it.
TEST_F(JpegToolsTest, CutEqualsJpegtranCropOfTheCoveringImcus) {
  RunTool(dir_, "cjpeg -sample 2x2 -outfile in.jpg src.ppm");
  const Bytes input = ReadFile(dir_ / "in.jpg");
  const struct {
    const char* name;
    TRect rect;  // right and bottom inclusive
    const char* crop;
  } cases[] = {
      {"inside", {20, 2, 39, 10}, "32x16+16+0"},
      {"into the bottom's partial iMCU", {20, 20, 39, 39}, "32x21+16+16"},
      {"past the edges, clamped", {40, 20, 500, 500}, "29x21+32+16"},
      {"one pixel", {0, 0, 0, 0}, "16x16+0+0"},
  };
  for (const auto& c : cases) {
    TMemoryStream in = StreamOf(input);
    TMemoryStream out;
    ASSERT_TRUE(JpegLosslessTransformStream(in, out, jtCut, false, jcCopyNone, c.rect)) << c.name;
    WriteFile(dir_ / "ours.jpg", BytesOf(out));
    RunTool(dir_, std::string("jpegtran -copy none -crop ") + c.crop + " -outfile theirs.jpg in.jpg");
    RunTool(dir_, "djpeg -outfile ours.pnm ours.jpg && djpeg -outfile theirs.pnm theirs.jpg");
    EXPECT_EQ(ReadFile(dir_ / "ours.pnm"), ReadFile(dir_ / "theirs.pnm")) << c.name;
  }
}

// jcCopyAll keeps comments and the EXIF APP1 as jpegtran -copy all does; jcCopyComments
// keeps the comments only.
TEST_F(JpegToolsTest, MarkerCopyingEqualsJpegtranCopy) {
  RunTool(dir_, "cjpeg -outfile plain.jpg src.ppm && wrjpgcom -comment hello plain.jpg > c.jpg && "
            "exiftool -q -overwrite_original -Artist=Someone c.jpg");
  const Bytes input = ReadFile(dir_ / "c.jpg");
  const struct {
    TRKJpegCopyMarkers copy;
    const char* jpegtran;
  } cases[] = {{jcCopyNone, "none"}, {jcCopyComments, "comments"}, {jcCopyAll, "all"}};
  for (const auto& c : cases) {
    TMemoryStream in = StreamOf(input);
    TMemoryStream out;
    ASSERT_TRUE(JpegLosslessTransformStream(in, out, jtRotate180, false, c.copy, TRect{}));
    WriteFile(dir_ / "ours.jpg", BytesOf(out));
    RunTool(dir_, std::string("jpegtran -rotate 180 -trim -copy ") + c.jpegtran + " -outfile theirs.jpg c.jpg");
    EXPECT_EQ(ReadFile(dir_ / "ours.jpg"), ReadFile(dir_ / "theirs.jpg")) << c.jpegtran;
  }
}

// An arithmetic-coded progressive file can declare a frame far larger than its bytes, and the
// library's whole-image buffers follow the frame: beyond the free memory (at least the
// working minimum) decoding and transforming end with an error before the buffers are taken,
// while the file at its true size still decodes and transforms with as little memory free.
TEST_F(JpegToolsTest, WholeImageBuffersBeyondTheFreeMemoryAreRefused) {
  RunTool(dir_, "cjpeg -arithmetic -progressive -sample 1x1 -outfile arith.jpg src.ppm");
  const Bytes input = ReadFile(dir_ / "arith.jpg");
  const auto withSide = [&](int side) {
    Bytes jpeg = input;
    for (std::size_t i = 0; i + 9 <= jpeg.size(); ++i) {
      if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xCA) continue;  // the progressive arithmetic frame
      jpeg[i + 5] = jpeg[i + 7] = static_cast<std::uint8_t>(side >> 8);
      jpeg[i + 6] = jpeg[i + 8] = static_cast<std::uint8_t>(side);
      return jpeg;
    }
    ADD_FAILURE() << "no progressive arithmetic frame";
    return jpeg;
  };
  // Six bytes of coefficients a pixel: 4000 x 4000 needs 96 MB.
  const Bytes large = withSide(4000);
  const TRKFreeMemoryQuery previous = RKSetFreeMemoryQuery([] { return std::int32_t{1} << 20; });
  const struct {
    const char* name;
    const Bytes& jpeg;
    bool refused;
  } cases[] = {{"true size", input, false}, {"4000 x 4000", large, true}};
  for (const auto& c : cases) {
    Decoded d;
    Decode(c.jpeg, d);
    EXPECT_EQ(d.aborting, c.refused) << c.name;
    TMemoryStream in = StreamOf(c.jpeg);
    TMemoryStream out;
    EXPECT_EQ(JpegLosslessTransformStream(in, out, jtRotate180, false, jcCopyNone, TRect{}), !c.refused) << c.name;
  }
  RKSetFreeMemoryQuery(previous);
}

}  // namespace
