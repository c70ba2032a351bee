// JPEG 2000: signatures, the YCbCr tables, and what the writer encodes read back by the
// reader: lossless round trips, 1-bit grey, rate, and refusals.
#include <gtest/gtest.h>

#include <string>

#include "imaging/io/codecs/jpeg2000/J2KFilter.h"
#include "imaging/io/codecs/jpeg2000/J2KYCbCr.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;
using namespace std::string_literals;

// Tests the JPEG 2000 writer and reader mostly against each other, in memory. Encode runs the
// writer on a small raster and returns the stream as a string; Decode loads such a string and runs
// the reader into a ReadTarget, whose raster, parameters and aborting flag the tests then inspect.
// A round trip cannot show an error that both sides share, so other tests start from fixed bytes,
// a patched file or numbers worked out by hand. Failure arrives through the aborting flag, so it
// is checked before decoded pixels are compared.
struct TryCase {
  const char* name;
  std::string bytes;
  bool jp2, j2k;
};

class J2KTry : public ::testing::TestWithParam<TryCase> {};

TEST_P(J2KTry, RecognisesAndRestoresThePosition) {
  TMemoryStream stream;
  // The signature starts at position 1, so a probe that looks at the start of the stream, or
  // rewinds to 0 when done, fails here.
  LoadStream(stream, "x" + GetParam().bytes);
  stream.SetPosition(1);
  EXPECT_EQ(J2KTryStreamJP2(stream), GetParam().jp2);
  // This probe sees the signature only if the one before it put the position back.
  EXPECT_EQ(J2KTryStreamJ2K(stream), GetParam().j2k);
  EXPECT_EQ(stream.Position(), 1);
}

// The s suffix keeps the zero bytes, at which a plain literal would end. ElevenBytes lacks just
// the last signature byte, and OtherMarker differs from CodeStream in one byte, so the first
// marker alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Signatures, J2KTry,
    ::testing::Values(TryCase{"JP2", "\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A\x00"s, true, false},
                      TryCase{"ElevenBytes", "\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87"s, false, false},
                      TryCase{"CodeStream", "\xFF\x4F\xFF\x51\x00"s, false, true},
                      TryCase{"OtherMarker", "\xFF\x4F\xFF\x52\x00"s, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Entry i belongs to the chroma i - 128. Products go to the nearest integer: 1.772 x -128 is
// -226.8 and gives -227, where cutting would give -226.
TEST(J2KYCbCr, TablesRoundTheWeightedChroma) {
  const TJ2KYCbCrTables& t = J2KYCbCrTables();
  EXPECT_EQ(t.CrToR[255], 178);  // 1.402 x 127
  EXPECT_EQ(t.CbToB[0], -227);   // 1.772 x -128
  EXPECT_EQ(t.CrToG[255], -91);  // 0.714 x 127
  EXPECT_EQ(t.CbToG[0], 44);     // 0.344 x 128
  EXPECT_EQ(t.CrToR[128], 0);
}

// A raster with every channel varying: red along x, green along y, blue both.
void Picture(TRKBitmap& raster, int w, int h) {
  raster.Location = rkMemory;
  raster.Allocate(w, h, rk24RGB);
  // TRGB lists blue first, so x * 7 is the red. The casts wrap at 256: at x = 37 the red is 259 -
  // 256 = 3.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      raster.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x * y % 256), static_cast<std::uint8_t>(y * 9),
                                          static_cast<std::uint8_t>(x * 7)});
}

// The writer may change params, and OneBitRasterIsOneBitGrey reads its choices back from there.
// Without the aborting pointer a failure is not passed on.
std::string Encode(TRKBitmap& raster, TIOParamsVals& params, std::int32_t format, bool* aborting = nullptr) {
  TMemoryStream stream;
  bool failed = false;
  TProgressRec progress;
  progress.Aborting = &failed;
  J2KWriteStream(stream, raster, params, progress, format);
  if (aborting) *aborting = failed;
  return StreamBytes(stream);
}

void Decode(const std::string& bytes, ReadTarget& t, bool paramsOnly = false) {
  TMemoryStream stream;
  LoadStream(stream, bytes);
  J2KReadStream(stream, t.raster, t.params, t.progress, paramsOnly);
}

::testing::AssertionResult SameRasters(TRKBitmap& a, TRKBitmap& b) {
  if (a.Width != b.Width || a.Height != b.Height) return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x) {
      // GetPixels gives a TRGB for 1-bit and 24-bit rasters alike, so one loop serves both. The
      // formats are not compared; a test that cares checks PixelFormat itself.
      const TRGB p = a.GetPixels(x, y), q = b.GetPixels(x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b) return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    }
  return ::testing::AssertionSuccess();
}

class J2KRoundTrip : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(J2KRoundTrip, LosslessPixelsComeBack) {
  TRKBitmap raster;
  // Odd sizes make the wavelet halves unequal: 37 columns split into 19 and 18.
  Picture(raster, 37, 21);
  ReadTarget w;
  const std::string bytes = Encode(raster, w.params, GetParam());
  ReadTarget r;
  Decode(bytes, r);
  ASSERT_FALSE(r.aborting);
  EXPECT_EQ(r.params.BitsPerSample, 8);
  EXPECT_EQ(r.params.SamplesPerPixel, 3);
  EXPECT_TRUE(SameRasters(raster, r.raster));
}

INSTANTIATE_TEST_SUITE_P(Formats, J2KRoundTrip, ::testing::Values(kJ2KFormatJP2, kJ2KFormatCodeStream));

TEST(J2KWrite, YCbCrRequestWritesTheSameFileAsRgb) {
  TRKBitmap raster;
  Picture(raster, 9, 5);
  ReadTarget rgb, ycc;
  ycc.params.J2000_ColorSpace = ioJ2000_YCbCr;
  // Whole files are compared, so neither the samples nor the colour label in the header may depend
  // on the request.
  EXPECT_EQ(Encode(raster, rgb.params, kJ2KFormatJP2), Encode(raster, ycc.params, kJ2KFormatJP2));
}

TEST(J2KWrite, OneBitRasterIsOneBitGrey) {
  TRKBitmap raster;
  raster.Location = rkMemory;
  raster.Allocate(10, 3, rk1g);
  raster.SetPixels_rk1g(2, 1, true);
  // At one bit a pixel, column 9 lies in the second byte of its row.
  raster.SetPixels_rk1g(9, 2, true);
  ReadTarget w;
  const std::string bytes = Encode(raster, w.params, kJ2KFormatCodeStream);
  EXPECT_EQ(w.params.BitsPerSample, 1);
  EXPECT_EQ(w.params.J2000_ColorSpace, ioJ2000_GRAYLEV);
  ReadTarget r;
  Decode(bytes, r);
  ASSERT_FALSE(r.aborting);
  ASSERT_EQ(r.raster.PixelFormat, rk1g);
  EXPECT_EQ(r.params.SamplesPerPixel, 1);
  EXPECT_TRUE(SameRasters(raster, r.raster));
}

TEST(J2KWrite, GreyTakesTheWeightedLevel) {
  TRKBitmap raster;
  raster.Location = rkMemory;
  raster.Allocate(1, 1, rk24RGB);
  raster.SetPixels_rk24RGB(0, 0, TRGB{30, 20, 200});
  ReadTarget w;
  w.params.J2000_ColorSpace = ioJ2000_GRAYLEV;
  ReadTarget r;
  Decode(Encode(raster, w.params, kJ2KFormatJP2), r);
  ASSERT_FALSE(r.aborting);
  // (4200 + 1420 + 240) / 100 is 58, cut from 58.6; an unweighted mean would be 83.
  EXPECT_EQ(r.raster.GetPixels(0, 0).g, (21 * 200 + 71 * 20 + 8 * 30) / 100);
}

TEST(J2KWrite, RateIsAFractionOfTheRawSize) {
  TRKBitmap raster;
  Picture(raster, 64, 64);
  ReadTarget lossless, tenth;
  tenth.params.J2000_Rate = 0.1;
  const std::string small = Encode(raster, tenth.params, kJ2KFormatCodeStream);
  // The raw size is 12288 bytes, a tenth of it 1228; 200 more for headers make the limit 1428.
  EXPECT_LT(small.size(), 64u * 64 * 3 / 10 + 200);
  EXPECT_LT(small.size(), Encode(raster, lossless.params, kJ2KFormatCodeStream).size());
}

TEST(J2KWrite, RefusalWritesNothing) {
  TRKBitmap raster;
  raster.Location = rkMemory;
  raster.Allocate(2, 2, rk8p);
  ReadTarget w;
  bool aborting = false;
  EXPECT_EQ(Encode(raster, w.params, kJ2KFormatJP2, &aborting), "");
  EXPECT_TRUE(aborting);
}

TEST(J2KRead, YCbCrImagesBecomeRgb) {
  // An RGB file relabelled as sYCC: Y 128, Cb 128, Cr 255.
  TRKBitmap raster;
  raster.Location = rkMemory;
  raster.Allocate(2, 2, rk24RGB);
  raster.Fill(0xFF8080);  // a TColor: red 128, green 128, blue 255
  ReadTarget w;
  std::string bytes = Encode(raster, w.params, kJ2KFormatJP2);
  const std::size_t colr = bytes.find("colr");
  ASSERT_NE(colr, std::string::npos);
  ASSERT_EQ(bytes[colr + 4], 1);        // enumerated
  ASSERT_EQ(bytes[colr + 4 + 6], 16);  // sRGB
  // The colour space number is four bytes, high byte first, after three single bytes, so its low
  // byte is at offset 6. Changing it in place keeps the box length valid.
  bytes[colr + 4 + 6] = 18;            // sYCC
  ReadTarget r;
  Decode(bytes, r);
  ASSERT_FALSE(r.aborting);
  const TRGB p = r.raster.GetPixels(1, 1);
  // Red is 128 + 178 = 306, held at 255. Cb 128 is zero chroma, so it adds nothing to green or
  // blue.
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.g, 128 - 91);
  EXPECT_EQ(p.b, 128);
}

TEST(J2KRead, ParamsOnlyLeavesTheRaster) {
  TRKBitmap raster;
  Picture(raster, 12, 7);
  ReadTarget w;
  ReadTarget r;
  Decode(Encode(raster, w.params, kJ2KFormatJP2), r, true);
  EXPECT_FALSE(r.aborting);
  EXPECT_EQ(r.raster.PixelFormat, rknull);
  EXPECT_EQ(r.params.Width, 12);
  EXPECT_EQ(r.params.Height, 7);
}

struct BadCase {
  const char* name;
  std::string bytes;
};

class J2KBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(J2KBad, SetsAborting) {
  ReadTarget r;
  // Decode catches nothing, so the reader has to report bad data through the flag; an exception
  // would fail the test.
  Decode(GetParam().bytes, r);
  EXPECT_TRUE(r.aborting);
}

std::string Truncated() {
  TRKBitmap raster;
  Picture(raster, 40, 40);
  ReadTarget w;
  const std::string bytes = Encode(raster, w.params, kJ2KFormatCodeStream);
  return bytes.substr(0, bytes.size() / 3);
}

// CodeStreamGarbage begins with the bytes the J2K probe accepts, so its refusal has to come from
// parsing what follows them.
INSTANTIATE_TEST_SUITE_P(Streams, J2KBad,
                         ::testing::Values(BadCase{"NoSignature", "not an image"},
                                           BadCase{"SignatureOnly", "\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A"s},
                                           BadCase{"CodeStreamGarbage", "\xFF\x4F\xFF\x51\x00\x01\x02\x03"s},
                                           BadCase{"TruncatedCodeStream", Truncated()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
