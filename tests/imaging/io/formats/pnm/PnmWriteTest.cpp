// The bytes the anymap writer gives for each output form.
#include <gtest/gtest.h>

#include <string>

#include "imaging/io/formats/pnm/PnmFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;
using namespace std::string_literals;

// A 3 x 2 colour raster: red, green, blue / white, black, grey 0x80.
void Colours(TRKBitmap& raster) {
  raster.Location = rkMemory;
  raster.Allocate(3, 2, rk24RGB);
  // TRGB is filled blue first, so {0, 0, 255} is red; the file forms below write red first.
  const TRGB px[6] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}, {0, 0, 0}, {128, 128, 128}};
  for (int i = 0; i < 6; ++i) raster.SetPixels_rk24RGB(i % 3, i / 3, px[i]);
}

// The depth and sample count asked for, and the whole file expected. The bytes hold NULs, hence
// the s suffix on the cases.
struct WriteCase {
  const char* name;
  std::int32_t bits, samples;
  std::string bytes;
};

class PnmWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PnmWrite, WritesTheForm) {
  const WriteCase& c = GetParam();
  TRKBitmap raster;
  Colours(raster);
  ReadTarget t;
  t.params.BitsPerSample = c.bits;
  t.params.SamplesPerPixel = c.samples;
  // The comment gets a line of its own after the magic number, with "# " put before the text.
  t.params.PXM_Comments.Add("abc");
  TMemoryStream stream;
  PXMWriteStream(stream, raster, t.params, t.progress);
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(StreamBytes(stream), c.bytes);
  // Grey output must be computed on the way out: the caller's raster keeps its 24-bit format.
  EXPECT_EQ(raster.PixelFormat, rk24RGB);
}

// Integer division drops the fraction in the grey row: red is 21 * 255 / 100 = 53 (0x35), green
// 181 (0xB5), blue 20 (0x14). The weights add up to 100, so white stays 255 and grey 128 stays
// 128. Asking for 4 bits with three samples gives the same file as 8.
INSTANTIATE_TEST_SUITE_P(
    Forms, PnmWrite,
    ::testing::Values(
        // Grey (21 R + 71 G + 8 B) / 100.
        WriteCase{"Grey", 8, 1, "P5 \n# abc\n3 2 255\n\x35\xB5\x14\xFF\x00\x80"s},
        WriteCase{"Colour", 8, 3,
                  "P6 \n# abc\n3 2 255\n\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x00\x00\x80\x80\x80"s},
        WriteCase{"OtherDepthsAsColour", 4, 3,
                  "P6 \n# abc\n3 2 255\n\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x00\x00\x80\x80\x80"s}),
    [](const auto& info) { return std::string(info.param.name); });

// The raster row is 1011111110 with pixels 1 and 9 cleared. Inverted it is 01000000 01, and zero
// padding makes the second byte 0x40. The target asks for no form, so the writer takes it from the
// one-bit raster and records it in the parameters.
TEST(PnmWrite, BitmapRowsInvertedAndPadded) {
  TRKBitmap raster;
  raster.Location = rkMemory;
  raster.Allocate(10, 1, rk1g);
  raster.Fill(1);
  raster.SetPixels_rk1g(1, 0, false);
  raster.SetPixels_rk1g(9, 0, false);
  ReadTarget t;
  TMemoryStream stream;
  PXMWriteStream(stream, raster, t.params, t.progress);
  EXPECT_EQ(StreamBytes(stream), "P4 10 1\n\x40\x40"s);
  EXPECT_EQ(t.params.BitsPerSample, 1);
  EXPECT_EQ(t.params.SamplesPerPixel, 1);
}

TEST(PnmWrite, ColourRasterAsBitmapGoesThroughACopy) {
  TRKBitmap raster;
  Colours(raster);
  ReadTarget t;
  t.params.BitsPerSample = 1;
  t.params.SamplesPerPixel = 1;
  TMemoryStream stream;
  PXMWriteStream(stream, raster, t.params, t.progress);
  const std::string bytes = StreamBytes(stream);
  // Seven header bytes and one byte for each row of three pixels. The size is asserted first
  // because bytes 7 and 8 are indexed below.
  ASSERT_EQ(bytes.size(), 9u);
  EXPECT_EQ(bytes.substr(0, 7), "P4 3 2\n");
  // Top row red, green, blue: only green is on the light side.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[7]), 0xA0);
  // White, black, grey 128.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[8]), 0x40);
  // The reduction to one bit must not touch the raster the caller passed in.
  EXPECT_EQ(raster.PixelFormat, rk24RGB);
}

TEST(PnmWrite, ShortWriteSetsAborting) {
  TRKBitmap raster;
  Colours(raster);
  ReadTarget t;
  // The complete colour file takes 29 bytes, 11 of header and 18 of pixels, so it cannot fit in
  // 20.
  ShortWriteStream stream(20);
  PXMWriteStream(stream, raster, t.params, t.progress);
  EXPECT_TRUE(t.aborting);
}

TEST(PnmWrite, WhatIsWrittenReadsBack) {
  TRKBitmap raster;
  Colours(raster);
  ReadTarget w;
  TMemoryStream stream;
  PXMWriteStream(stream, raster, w.params, w.progress);
  // Writing leaves the position at the end, so the stream is rewound before the read.
  stream.SetPosition(0);
  // A second target keeps the writer's parameters from helping the reader.
  ReadTarget r;
  PXMReadStream(stream, r.raster, r.params, r.progress, false);
  ASSERT_FALSE(r.aborting);
  for (int i = 0; i < 6; ++i) {
    const TRGB a = raster.GetPixels(i % 3, i / 3), b = r.raster.GetPixels(i % 3, i / 3);
    EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << i;
  }
}

}  // namespace
