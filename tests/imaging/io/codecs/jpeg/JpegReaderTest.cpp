// The reader and writer on files made by the writer itself or patched by hand: where a
// stream starts, resolution, scale choice, greyscale and CMYK rasters, and bad input.
#include <gtest/gtest.h>

#include <cstring>

#include "JpegTestSupport.h"
#include "imaging/io/codecs/jpeg/JpegCmyk.h"
#include "imaging/io/codecs/jpeg/JpegWorkLimits.h"

using namespace jpegtest;

namespace {

// The tests make a small raster, usually with Gradient, turn it into bytes with Encode, sometimes
// patch those bytes, and read them back with Decode into a Decoded. The params of a Decoded carry
// settings in and results out, so each case starts with a fresh one. Input the reader cannot take
// is expected to show in its aborting flag, while the writer is also expected to throw on a
// library error. One test calls libjpeg directly for a file with five components.
TEST(JpegTryStream, FindsTheStartWithinAHundredBytes) {
  const Bytes jpeg = GradientJpeg(8, 8);
  const struct {
    std::size_t junk;
    std::int32_t want;
  } cases[] = {{0, 0}, {99, 99}, {100, -1}};
  for (const auto& c : cases) {
    // The filler 0x11 cannot be taken for a marker byte. With 99 of them the image starts at
    // offset 99, the last one accepted; with 100 the result is -1 and decoding aborts.
    Bytes bytes(c.junk, 0x11);
    bytes.insert(bytes.end(), jpeg.begin(), jpeg.end());
    TMemoryStream s = StreamOf(bytes);
    EXPECT_EQ(JpegTryStream(s), c.want) << c.junk;
    EXPECT_EQ(s.Position(), 0);
    Decoded d;
    Decode(bytes, d);
    EXPECT_EQ(d.aborting, c.want < 0) << c.junk;
  }
}

TEST(JpegReader, ResolutionFollowsTheJfifDensityUnit) {
  // The writer's JFIF header: APP0 at 2, unit at 13, X density at 14, Y density at 16.
  const Bytes plain = GradientJpeg(8, 8);
  // The patched offsets hold only if APP0 comes right after the two-byte start marker: marker and
  // length take bytes 2 to 5, the identifier with its zero 6 to 10, the version 11 and 12.
  ASSERT_EQ(std::memcmp(&plain[6], "JFIF", 5), 0);
  // Unit 2 is dots per centimetre, so 100 becomes 100 * 2.54 = 254 dpi. Units 0 and 1 pass the
  // number on as it is, and the undefined unit 3 leaves the 77 set beforehand.
  const struct {
    std::uint8_t unit;
    std::uint16_t density;
    std::int32_t wantDpi;
  } cases[] = {{2, 100, 254}, {0, 1, 1}, {1, 300, 300}, {3, 300, 77}};
  for (const auto& c : cases) {
    Bytes jpeg = plain;
    jpeg[13] = c.unit;
    // Densities are stored high byte first: 300 is 0x012C, so 0x01 goes to bytes 14 and 16 and
    // 0x2C to 15 and 17.
    jpeg[14] = jpeg[16] = static_cast<std::uint8_t>(c.density >> 8);
    jpeg[15] = jpeg[17] = static_cast<std::uint8_t>(c.density & 0xFF);
    Decoded d;
    d.params.DpiX = d.params.DpiY = 77;
    Decode(jpeg, d, true);
    EXPECT_EQ(d.params.DpiX, c.wantDpi) << int{c.unit};
    EXPECT_EQ(d.params.DpiY, c.wantDpi) << int{c.unit};
  }
}

TEST(JpegReader, AutomaticScaleIsTheLargestThatKeepsTheWantedSize) {
  const Bytes jpeg = GradientJpeg(1000, 800);
  // Both sides must reach the wanted size. For 100 x 100, an eighth gives 125 x 100, which is
  // enough; for 500 x 500, a half gives 500 x 400, too low, so the scale stays 1. An exact fit
  // counts, as 250 x 200 at a quarter shows, and 0 x 0 asks for no reduction.
  const struct {
    std::int32_t w, h, wantScale, wantWidth;
  } cases[] = {{100, 100, 8, 125}, {500, 500, 1, 1000}, {0, 0, 1, 1000}, {250, 200, 4, 250}};
  for (const auto& c : cases) {
    Decoded d;
    d.params.JPEG_Scale = ioJPEG_AUTOCALC;
    // Width and Height are the wanted size going in and the scaled size coming out; OriginalWidth
    // keeps the size in the file.
    d.params.Width = c.w;
    d.params.Height = c.h;
    Decode(jpeg, d, true);
    EXPECT_EQ(d.params.JPEG_ScaleUsed, c.wantScale) << c.w;
    EXPECT_EQ(d.params.Width, c.wantWidth) << c.w;
    EXPECT_EQ(d.params.OriginalWidth, 1000);
    EXPECT_EQ(d.bitmap.PixelFormat, rknull) << "parameters only";
  }
}

TEST(JpegReader, GreyFileGivesThreeEqualBytesAndOneSample) {
  TRKBitmap source;
  // 17 x 9 is no multiple of the 8 x 8 block, so the right and bottom edges come from partial
  // blocks.
  Gradient(source, 17, 9);
  TIOParamsVals params(nullptr);
  params.JPEG_ColorSpace = ioJPEG_GRAYLEV;
  Decoded d;
  Decode(Encode(source, params), d);
  ASSERT_FALSE(d.aborting);
  EXPECT_EQ(d.params.JPEG_ColorSpace, ioJPEG_GRAYLEV);
  EXPECT_EQ(d.params.SamplesPerPixel, 1);
  EXPECT_EQ(d.params.BitsPerSample, 8);
  EXPECT_EQ(d.bitmap.PixelFormat, rk24RGB);
  for (int y = 0; y < 9; ++y) {
    const std::uint8_t* row = d.bitmap.GetScanLine(y);
    for (int x = 0; x < 17; ++x) ASSERT_TRUE(row[x * 3] == row[x * 3 + 1] && row[x * 3] == row[x * 3 + 2]);
  }
}

TEST(JpegCmyk, ConversionsOfOnePixel) {
  // Inverted samples count 255 as no ink, so only the black sample darkens this pixel: 255 * 128 /
  // 255 = 128 in each channel.
  const std::uint8_t cmyk[] = {255, 255, 255, 128};
  std::uint8_t bgr[3];
  InvertedCmykToBgr(cmyk, bgr);
  EXPECT_EQ(bgr[0], 128);
  EXPECT_EQ(bgr[2], 128);
  const std::uint8_t black[] = {0, 0, 0};
  std::uint8_t out[4];
  BgrToInvertedCmyk(black, out);
  // Black gives a black sample of 1, not 0; the zero colour samples alone keep the pixel black.
  EXPECT_EQ(Bytes(out, out + 4), (Bytes{0, 0, 0, 1}));
}

TEST(JpegReader, CmykAndYcckWrittenReadBackWithinRounding) {
  TRKBitmap source;
  Gradient(source, 16, 16);
  for (TIOJPEGColorspace space : {ioJPEG_CMYK, ioJPEG_YCbCrK}) {
    TIOParamsVals params(nullptr);
    params.JPEG_ColorSpace = space;
    params.JPEG_Quality = 100;
    Decoded d;
    Decode(Encode(source, params), d);
    ASSERT_FALSE(d.aborting);
    EXPECT_EQ(d.params.JPEG_ColorSpace, space);
    EXPECT_EQ(d.params.SamplesPerPixel, 4);
    int worst = 0;
    for (int y = 0; y < 16; ++y) {
      // A row is 16 pixels of 3 bytes, hence 48. The largest error over the whole image is kept
      // and checked once.
      for (int i = 0; i < 48; ++i) worst = std::max(worst, std::abs(d.bitmap.GetScanLine(y)[i] - source.GetScanLine(y)[i]));
    }
    // YCCK's chroma is subsampled.
    EXPECT_LE(worst, space == ioJPEG_CMYK ? 4 : 16) << int{space};
  }
}

// A container that says its stream holds RGB is believed over the stream's markers: a
// stream coded as YCbCr then hands over its Y, Cb and Cr unconverted, as red, green and blue.
TEST(JpegReader, RGBSamplesAreReadUnconvertedWhateverTheMarkersSay) {
  TRKBitmap red;
  red.Allocate(16, 16, rk24RGB);
  red.Fill(0x0000FF);  // TColor order: red
  // TRGB lists blue, green, red. Red has Y = 0.299 * 255 = 76, Cb = 85 and Cr = 255, so
  // unconverted YCbCr reads as r 76, g 85, b 255. The grey file has only its Y, and the flag
  // changes nothing there.
  const struct {
    TIOJPEGColorspace space;
    bool rgbSamples;
    TRGB want;
  } cases[] = {
      {ioJPEG_YCbCr, false, {0, 0, 255}},   {ioJPEG_RGB, false, {0, 0, 255}},
      {ioJPEG_YCbCr, true, {255, 85, 76}},  {ioJPEG_RGB, true, {0, 0, 255}},
      {ioJPEG_GRAYLEV, true, {76, 76, 76}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int{c.space}) + (c.rgbSamples ? " as RGB" : ""));
    TIOParamsVals params(nullptr);
    params.JPEG_ColorSpace = c.space;
    params.JPEG_Quality = 100;
    Decoded d;
    Decode(Encode(red, params), d, false, c.rgbSamples);
    ASSERT_FALSE(d.aborting);
    const TRGB have = d.bitmap.GetPixels(8, 8);
    EXPECT_NEAR(have.r, c.want.r, 2);
    EXPECT_NEAR(have.g, c.want.g, 2);
    EXPECT_NEAR(have.b, c.want.b, 2);
  }
}

TEST(JpegReader, TruncatedFileGivesWarningsAndThePartialImage) {
  const Bytes jpeg = GradientJpeg(64, 64);
  Decoded d;
  // The frame header lies before the cut, so the full size is known; data that runs out counts as
  // a warning, not as an error.
  Decode(Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)), d);
  EXPECT_FALSE(d.aborting);
  EXPECT_GT(d.params.JPEG_WarningCount, 0);
  EXPECT_EQ(d.bitmap.Width, 64);
  EXPECT_EQ(d.bitmap.Height, 64);
}

// A few hundred bytes of Huffman-coded data cannot fill a frame of tens of megapixels: such
// a frame is refused before anything is allocated, also when only the parameters are
// wanted; a cut-off frame that the bytes might fill is still read whole.
TEST(JpegReader, FrameFarLargerThanTheDataIsRefused) {
  // In a frame header the marker is followed by two length bytes and one precision byte, then
  // height at +5 and width at +7, high byte first. The coded data stays that of a 16 x 16 image.
  // The bound i + 9 keeps the last write, at i + 8, inside the vector.
  const auto withFrameSize = [](Bytes jpeg, int width, int height) {
    for (std::size_t i = 0; i + 9 <= jpeg.size(); ++i) {
      if (jpeg[i] != 0xFF || (jpeg[i + 1] != 0xC0 && jpeg[i + 1] != 0xC2)) continue;
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      break;
    }
    return jpeg;
  };
  const struct {
    const char* name;
    bool progressive;
    int side;
    bool refused;
  } cases[] = {
      {"baseline within reach", false, 2048, false},
      {"progressive within reach", true, 2048, false},
      {"baseline of 36 megapixels", false, 6000, true},
      {"progressive of 36 megapixels", true, 6000, true},
  };
  for (const auto& c : cases) {
    const Bytes jpeg = withFrameSize(GradientJpeg(16, 16, c.progressive), c.side, c.side);
    for (bool paramsOnly : {false, true}) {
      Decoded d;
      Decode(jpeg, d, paramsOnly);
      EXPECT_EQ(d.aborting, c.refused) << c.name << (paramsOnly ? ", parameters only" : "");
      // The declared width is reported even for a refused frame.
      EXPECT_EQ(d.params.OriginalWidth, c.side) << c.name;
      if (!paramsOnly) {
        EXPECT_EQ(d.bitmap.Width, c.refused ? 0 : c.side) << c.name;
      }
    }
  }
}

TEST(JpegReader, EmptyOrForeignStreamSetsAborting) {
  // An empty stream, a start marker followed by half a marker, and bytes with no start marker.
  for (const Bytes& bytes : {Bytes{}, Bytes{0xFF, 0xD8, 0xFF}, Bytes(50, 0x42)}) {
    Decoded d;
    Decode(bytes, d);
    EXPECT_TRUE(d.aborting) << bytes.size();
  }
}

// The markers of the file come back in order, but the JFIF header.
TEST(JpegReader, MarkersAreKeptAndWrittenBack) {
  TRKBitmap source;
  Gradient(source, 8, 8);
  TIOParamsVals params(nullptr);
  // The lengths are given because the data contains zero bytes. Four markers go in and three come
  // back: the Adobe one, 0xEE, is not among them.
  params.JPEG_MarkerList.AddMarker(0xE0, "JFXX\0\x13", 6);
  params.JPEG_MarkerList.AddMarker(0xE1, "Exif\0\0", 6);
  params.JPEG_MarkerList.AddMarker(0xEE, "Adobe", 5);
  params.JPEG_MarkerList.AddMarker(0xFE, "note", 4);
  Decoded d;
  Decode(Encode(source, params), d);
  const TRKMarkerList& kept = d.params.JPEG_MarkerList;
  ASSERT_EQ(kept.GetCount(), 3);
  EXPECT_EQ(kept.GetMarkerType(0), 0xE0);
  EXPECT_EQ(kept.GetMarkerType(1), 0xE1);
  EXPECT_EQ(kept.GetMarkerType(2), 0xFE);
  EXPECT_EQ(std::memcmp(kept.GetMarkerData(2), "note", 4), 0);
}

// A file whose components the library cannot convert gives scan lines of five samples:
// they do not fit a row of three-byte pixels.
TEST(JpegReader, ScanLineWiderThanTheRasterRowIsRefused) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error manager must be set before jpeg_create_compress, which can already report through
  // it. This default one ends the process on a fatal error.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = 8;
  info.image_height = 8;
  info.input_components = 5;
  info.in_color_space = JCS_UNKNOWN;
  // The defaults depend on the input colour space and component count, so both are set first;
  // JCS_UNKNOWN keeps all five components unconverted.
  jpeg_set_defaults(&info);
  // One interleaved scan holds at most four components; a progressive file scans each alone.
  jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(8 * 5, 100);
  for (int y = 0; y < 8; ++y) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  // The buffer and its size are final only after jpeg_finish_compress. libjpeg allocates the
  // buffer but leaves it to the caller, so it is copied here and freed below.
  const Bytes jpeg(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);

  Decoded d;
  Decode(jpeg, d);
  EXPECT_TRUE(d.aborting);
  EXPECT_EQ(d.bitmap.PixelFormat, rknull);
}

// Thousands of copies of a progressive file's last scan: each would cost a pass over the
// whole image.
TEST(JpegReader, StopsAfterAThousandScans) {
  const Bytes jpeg = GradientJpeg(16, 16, true);
  std::size_t lastScan = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
    // Inside coded data an 0xFF is followed by a stuffed zero, so the last match is the start of
    // the last scan.
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) lastScan = i;
  }
  const Bytes scan(jpeg.begin() + static_cast<std::ptrdiff_t>(lastScan), jpeg.end() - 2);
  // The copies go between the original scans and the end marker, which is cut off first and put
  // back last.
  const auto withScans = [&](int extra) {
    Bytes bytes(jpeg.begin(), jpeg.end() - 2);
    for (int i = 0; i < extra; ++i) bytes.insert(bytes.end(), scan.begin(), scan.end());
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    return bytes;
  };
  Decoded few;
  Decode(withScans(10), few);
  EXPECT_FALSE(few.aborting);
  Decoded many;
  Decode(withScans(kJpegMaxScans + 10), many);
  EXPECT_TRUE(many.aborting);
}

TEST(JpegWriter, LibraryErrorRaisesAfterSettingAborting) {
  TRKBitmap wide;
  // 70000 is more than the 16-bit size fields of a JPEG frame can hold.
  wide.Allocate(70000, 1, rk24RGB);
  TIOParamsVals params(nullptr);
  bool aborting = false;
  try {
    Encode(wide, params, &aborting);
    ADD_FAILURE() << "no exception";
  } catch (const ERKJpegException& e) {
    // The expected text has a question mark where the library's message has its number.
    EXPECT_STREQ(e.what(), "Maximum supported image dimension is ? pixels");
  }
  EXPECT_TRUE(aborting);
}

TEST(JpegWriter, OneBitRasterAndDensity) {
  TRKBitmap bits;
  // Nine one-bit pixels need a second byte in each row.
  bits.Allocate(9, 3, rk1g);
  bits.Fill(1);
  TIOParamsVals params(nullptr);
  // Different values for X and Y would reveal a swap.
  params.DpiX = 300;
  params.DpiY = 150;
  Decoded d;
  Decode(Encode(bits, params), d);
  ASSERT_FALSE(d.aborting);
  EXPECT_EQ(d.params.DpiX, 300);
  EXPECT_EQ(d.params.DpiY, 150);
  EXPECT_GE(d.bitmap.GetScanLine(1)[0], 250);
  EXPECT_EQ(bits.PixelFormat, rk1g) << "the caller's raster is left alone";
}

TEST(JpegWriter, EmptyRasterSetsAbortingAndWritesNothing) {
  TRKBitmap empty;
  TIOParamsVals params(nullptr);
  bool aborting = false;
  // An empty raster is reported through the flag alone, without the exception a library error
  // raises.
  EXPECT_TRUE(Encode(empty, params, &aborting).empty());
  EXPECT_TRUE(aborting);
}

}  // namespace
