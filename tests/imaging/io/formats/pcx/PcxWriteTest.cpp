// The bytes the PCX writer gives: header fields, coded and raw lines, the trailing palette.
#include <gtest/gtest.h>

#include <string>

#include "PcxBytes.h"
#include "imaging/io/formats/pcx/PcxFilter.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;
using namespace pcx_bytes;
using namespace std::string_literals;

// The params go in as settings and come back with what the writer filled in, which tests check
// after the call. The bytes are returned even if the write was aborted.
std::string Write(TRKBitmap& raster, ReadTarget& t) {
  TMemoryStream stream;
  WritePcxStream(stream, raster, t.params, t.progress);
  return StreamBytes(stream);
}

// A row of Width pixels whose blue, green and red are the values given.
void Row(TRKBitmap& raster, const std::string& values) {
  raster.Location = rkMemory;
  raster.Allocate(static_cast<std::int32_t>(values.size()), 1, rk24RGB);
  for (std::size_t x = 0; x < values.size(); ++x) {
    const auto v = static_cast<std::uint8_t>(values[x]);
    raster.SetPixels_rk24RGB(static_cast<std::int32_t>(x), 0, TRGB{v, v, v});
  }
}

TEST(PcxWrite, TrueColourLinesCodedPerPlane) {
  TRKBitmap raster;
  Row(raster, "\x05\x05\xC8\x07\x07"s);
  ReadTarget t;
  t.params.DpiX = 150;
  t.params.DpiY = 300;
  const std::string bytes = Write(raster, t);
  std::string header = Header(8, 3, 5, 1, 6, 1, "", 150, 300);
  // Header puts 1 in byte 68, but a true-colour file is written with 0 there.
  header[68] = 0;
  EXPECT_EQ(bytes.substr(0, 128), header);
  // Each plane: a run of two 5s, 200 alone as a one-byte run, a run of two 7s, and the
  // padding 0 of an odd line.
  const std::string plane = "\xC2\x05\xC1\xC8\xC2\x07\x00"s;
  EXPECT_EQ(bytes.substr(128), plane + plane + plane);
  EXPECT_EQ(t.params.SamplesPerPixel, 3);
}

TEST(PcxWrite, RawLinesWithoutCoding) {
  TRKBitmap raster;
  Row(raster, "\x05\x05\xC8\x07\x07"s);
  ReadTarget t;
  t.params.PCX_Compression = ioPCX_UNCOMPRESSED;
  const std::string bytes = Write(raster, t);
  EXPECT_EQ(bytes[2], 0);
  // Without coding 0xC8 needs no prefix, but the line is still padded from 5 bytes to 6.
  const std::string plane = "\x05\x05\xC8\x07\x07\x00"s;
  EXPECT_EQ(bytes.substr(128), plane + plane + plane);
}

TEST(PcxWrite, EightBitsEndWithThePalette) {
  TRKBitmap raster;
  Row(raster, "\x05\x05\xC8\x07\x07"s);
  ReadTarget t;
  t.params.BitsPerSample = 8;
  t.params.SamplesPerPixel = 1;
  const std::string bytes = Write(raster, t);
  EXPECT_EQ(bytes.substr(0, 128), Header(8, 1, 5, 1, 6, 1, "", 0, 0));
  // The coded line takes 7 bytes, and the palette 1 marker byte plus 256 * 3 colour bytes, 769
  // together.
  ASSERT_EQ(bytes.size(), 128u + 7 + 769);
  EXPECT_EQ(bytes[128 + 7], 12);
  EXPECT_EQ(t.params.ColorMapCount, 256);
  ReadTarget back;
  TMemoryStream stream;
  LoadStream(stream, bytes);
  ReadPcxStream(stream, back.raster, back.params, 0, back.progress, false);
  ASSERT_FALSE(back.aborting);
  // The order of the palette is left open, so the colours are compared after reading back instead
  // of the indexes. The row is grey, so one channel is enough.
  for (int x = 0; x < 5; ++x) EXPECT_EQ(back.raster.GetPixels(x, 0).g, raster.GetPixels(x, 0).g) << x;
}

TEST(PcxWrite, OneBitLinesAsStored) {
  TRKBitmap raster;
  raster.Location = rkMemory;
  // 10 pixels fill 2 bytes, already an even length, so no padding is added. The header palette
  // must hold black and then white.
  raster.Allocate(10, 1, rk1g);
  raster.GetScanLine(0)[0] = 0xA5;
  raster.GetScanLine(0)[1] = 0xC0;
  ReadTarget t;
  t.params.BitsPerSample = 1;
  t.params.SamplesPerPixel = 1;
  t.params.PCX_Compression = ioPCX_UNCOMPRESSED;
  const std::string bytes = Write(raster, t);
  EXPECT_EQ(bytes.substr(0, 128), Header(1, 1, 10, 1, 2, 0, "\x00\x00\x00\xFF\xFF\xFF"s, 0, 0));
  EXPECT_EQ(bytes.substr(128), "\xA5\xC0"s);
}

TEST(PcxWrite, ShortWriteSetsAborting) {
  TRKBitmap raster;
  Row(raster, "\x01\x02\x03"s);
  ReadTarget t;
  // Three different small values and a padding 0 give 4 bytes per plane, so the file needs 128 +
  // 12 = 140 bytes. A limit of 130 lies behind the header, within the line data.
  ShortWriteStream stream(130);
  WritePcxStream(stream, raster, t.params, t.progress);
  EXPECT_TRUE(t.aborting);
}

}  // namespace
