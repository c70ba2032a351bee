// The writer's own rules: PackBits rows, the page's layout, the corrected parameters.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/io/formats/tiff/TIFFPackBits.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "imaging/io/formats/tiff/TIFFTags.h"
#include "imaging/io/formats/tiff/TIFFWrite.h"
#include "tests/support/ImageTools.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// No two neighbours are equal, not even where the values wrap from 255 to 0, so the result holds
// no run to code.
Bytes Distinct(int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i));
  return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A decoder independent of the one under test. A header of 0 to 127 copies the next n + 1 bytes,
// -1 to -127 repeats the next byte 1 - n times (0xFD is -3, four copies), and -128 is skipped
// without a data byte. Lengths are not checked, so the input must consist of whole codes.
Bytes Unpack(const Bytes& coded) {
  Bytes out;
  for (std::size_t i = 0; i < coded.size();) {
    // The signed type matters: read as unsigned, 0xFD would be 253 and taken for a literal.
    const auto n = static_cast<std::int8_t>(coded[i++]);
    if (n >= 0) {
      out.insert(out.end(), coded.begin() + static_cast<std::ptrdiff_t>(i), coded.begin() + static_cast<std::ptrdiff_t>(i) + n + 1);
      i += static_cast<std::size_t>(n) + 1;
    } else if (n != -128) {
      out.insert(out.end(), static_cast<std::size_t>(1 - n), coded[i++]);
    }
  }
  return out;
}

struct PackCase {
  const char* name;
  Bytes row;
  Bytes headers;  // the header bytes of the coded row, in order
};

TEST(TIFFPackBits, RowsCodeToRunsAndLiteralsOfAtMost128) {
  // Runs become codes from four bytes on in these rows, and no code covers more than 128. Of 130
  // equal bytes, 0x81 (-127) takes 128 and the last two are a literal with header 1. After 127
  // distinct bytes the first 200 fills the literal to 128, header 127, and the second stands
  // alone, header 0. The 300 bytes split into 128, 128 and 44.
  const PackCase cases[] = {
      {"one byte", {7}, {0}},
      {"run of four", {5, 5, 5, 5}, {0xFD}},
      {"run of three stays literal", {1, 1, 1, 2}, {3}},
      {"run beyond 128 splits", Bytes(130, 9), {0x81, 1}},
      {"literal then run", {1, 2, 3, 3, 3, 3, 3}, {1, 0xFC}},
      {"short run after 127 literal bytes", Concat(Distinct(127), {200, 200}), {127, 0}},
      {"300 literal bytes", Concat(Distinct(200), Distinct(100)), {127, 127, 43}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes coded;
    TIFFPackBitsRow(c.row.data(), static_cast<std::int32_t>(c.row.size()), coded);
    EXPECT_EQ(Unpack(coded), c.row);
    // Unpacking shows only that the bytes survive; the headers show where the coder cut the row.
    Bytes headers;
    for (std::size_t i = 0; i < coded.size();) {
      const auto n = static_cast<std::int8_t>(coded[i]);
      headers.push_back(coded[i]);
      // A literal takes its header and n + 1 bytes, n + 2 in all; a run takes its header and one
      // byte.
      i += n >= 0 ? static_cast<std::size_t>(n) + 2 : 2;
    }
    EXPECT_EQ(headers, c.headers);
  }
}

// Stream and directory stay together because the tag helpers are handed env alone, without a
// stream.
struct Written {
  TMemoryStream stream;
  TTIFFEnv env;
  bool aborting = false;
  std::int32_t pages = 0;
};

// Writes the page, then rewinds and loads the directory of page 0 into env for the tag checks. The
// result of the load is not tested, so that a refused write can come through here too; such a test
// must not rely on env. With insert set, the stream must already hold the file.
void Write(TRKBitmap& picture, TIOParamsVals& params, Written& out, bool insert = false) {
  TProgressRec progress;
  progress.Aborting = &out.aborting;
  out.pages = TIFFWriteStream(out.stream, insert, picture, params, progress);
  out.stream.SetPosition(0);
  std::int32_t count = 0;
  TIFFLoadTags(out.stream, count, 0, out.env);
}

// Sets no pixels; a test that compares them has to fill them in first.
void Bilevel(TRKBitmap& b, std::int32_t width, std::int32_t height) {
  b.Location = rkMemory;
  b.Allocate(width, height, rk1g);
}

TEST(TIFFWrite, NewPageLayout) {
  TRKBitmap picture;
  Bilevel(picture, 8, 1);
  TIOParamsVals params(nullptr);
  params.BitsPerSample = 1, params.SamplesPerPixel = 1;
  params.TIFF_PageName = "ab";
  Written w;
  Write(picture, params, w);
  ASSERT_FALSE(w.aborting);
  EXPECT_EQ(w.pages, 1);
  const std::string bytes = image_tools::StreamBytes(w.stream);
  // The length is given because the signature ends in a zero byte, which a plain C string would
  // drop.
  EXPECT_EQ(bytes.substr(0, 4), std::string("II*\0", 4));
  // Header 8, strip 1, two resolutions and two positions of 8 bytes each: the IFD would
  // start at 41, so a zero byte comes first.
  EXPECT_EQ(image_tools::LeDwordAt(bytes, 4), 42u);
  EXPECT_EQ(bytes[41], '\0');
  std::vector<std::uint16_t> tags;
  for (const auto& t : w.env.IFD) tags.push_back(t.IdTag);
  // Compares order as well as content, as TIFF wants the entries in ascending order. Nothing was
  // set for a page number (297), and a bilevel page needs no colour map (320), so neither may
  // appear.
  EXPECT_EQ(tags, (std::vector<std::uint16_t>{256, 257, 258, 259, 262, 273, 277, 278, 279, 282, 283, 285, 286, 287, 296}));
  // A text that fits the entry is held there.
  EXPECT_EQ(TIFFReadMiniString(w.env, 285), std::string("ab\0", 3));
  // The value 1 is min-is-black; -1 would mean that the tag is missing.
  EXPECT_EQ(TIFFReadSingleValDef(w.env, 262, -1), 1);
}

TEST(TIFFWrite, PageNumberOnlyWhenSet) {
  TRKBitmap picture;
  Bilevel(picture, 8, 1);
  TIOParamsVals params(nullptr);
  params.BitsPerSample = 1, params.SamplesPerPixel = 1;
  params.TIFF_PageNumber = 3, params.TIFF_PageCount = 5;
  Written w;
  Write(picture, params, w);
  // One tag holds both numbers, the page first and the count second. That it is left out when
  // unset follows from the tag list in NewPageLayout.
  EXPECT_EQ(TIFFReadIndexValN(w.env, 297, 0), 3);
  EXPECT_EQ(TIFFReadIndexValN(w.env, 297, 1), 5);
}

// The first group is what is asked, the want fields what params must hold after the write.
// colorMapCount is the number of values in tag 320: 768 is 3 x 256 for an 8-bit palette, and 0
// means no map.
struct PlanCase {
  const char* name;
  bool grey;
  std::int32_t bits, samples;
  TIOTIFFCompression compression;
  TIOTIFFPhotometInterpret photometric;
  std::int32_t wantBits, wantSamples;
  TIOTIFFPhotometInterpret wantPhotometric;
  TIOTIFFCompression wantCompression;
  std::int32_t colorMapCount;
};

TEST(TIFFWrite, ParametersAreCorrectedToWhatIsWritten) {
  // The picture's own colours decide too: one sample gives grey or a palette depending on them.
  // Fax codes stay only with one bit of one sample, JPEG is dropped for single samples, and CMYK
  // raises three samples to four. In the last row params keep LZW although the strip is written
  // plain.
  const PlanCase cases[] = {
      {"grey picture, one sample", true, 8, 1, ioTIFF_JPEG, ioTIFF_RGB, 8, 1, ioTIFF_BLACKISZERO, ioTIFF_UNCOMPRESSED, 0},
      {"coloured picture, one sample", false, 8, 1, ioTIFF_UNCOMPRESSED, ioTIFF_RGB, 8, 1, ioTIFF_RGBPALETTE,
       ioTIFF_UNCOMPRESSED, 768},
      {"coloured picture, 16 bits", false, 16, 1, ioTIFF_PACKBITS, ioTIFF_RGB, 8, 1, ioTIFF_RGBPALETTE,
       ioTIFF_PACKBITS, 768},
      {"fax asked of colour", false, 8, 3, ioTIFF_G4FAX, ioTIFF_RGB, 8, 3, ioTIFF_RGB, ioTIFF_UNCOMPRESSED, 0},
      {"palette with three samples", false, 8, 3, ioTIFF_UNCOMPRESSED, ioTIFF_RGBPALETTE, 8, 3, ioTIFF_RGB,
       ioTIFF_UNCOMPRESSED, 0},
      {"grey with three samples", false, 8, 3, ioTIFF_UNCOMPRESSED, ioTIFF_BLACKISZERO, 8, 3, ioTIFF_RGB,
       ioTIFF_UNCOMPRESSED, 0},
      {"YCbCr without JPEG", false, 8, 3, ioTIFF_PACKBITS, ioTIFF_YCBCR, 8, 3, ioTIFF_RGB, ioTIFF_PACKBITS, 0},
      {"CMYK", false, 8, 3, ioTIFF_UNCOMPRESSED, ioTIFF_CMYK, 8, 4, ioTIFF_CMYK, ioTIFF_UNCOMPRESSED, 0},
      {"twelve bits of three samples", false, 12, 3, ioTIFF_UNCOMPRESSED, ioTIFF_RGB, 8, 3, ioTIFF_RGB,
       ioTIFF_UNCOMPRESSED, 0},
      {"four bits of three samples", false, 4, 3, ioTIFF_UNCOMPRESSED, ioTIFF_RGB, 8, 3, ioTIFF_RGB,
       ioTIFF_UNCOMPRESSED, 0},
      {"G4 of a two-colour picture", false, 1, 1, ioTIFF_G4FAX, ioTIFF_RGB, 1, 1, ioTIFF_WHITEISZERO, ioTIFF_G4FAX, 0},
      {"JPEG of a bilevel picture", false, 1, 1, ioTIFF_JPEG, ioTIFF_RGB, 1, 1, ioTIFF_BLACKISZERO,
       ioTIFF_UNCOMPRESSED, 0},
      {"LZW without a coder", false, 8, 3, ioTIFF_LZW, ioTIFF_RGB, 8, 3, ioTIFF_RGB, ioTIFF_LZW, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRKBitmap picture;
    picture.Location = rkMemory;
    picture.Allocate(16, 4, rk24RGB);
    for (std::int32_t y = 0; y < 4; ++y)
      for (std::int32_t x = 0; x < 16; ++x) {
        const auto v = static_cast<std::uint8_t>(x * 16);
        // Grey runs from 0 to 240 in 16 levels; the coloured picture has just two colours, so it
        // can also be asked for as one bit.
        picture.SetPixels_rk24RGB(x, y, c.grey ? TRGB{v, v, v} : (x < 8 ? TRGB{255, 0, 0} : TRGB{0, 0, 255}));
      }
    TIOParamsVals params(nullptr);
    params.BitsPerSample = c.bits, params.SamplesPerPixel = c.samples;
    params.TIFF_Compression = c.compression, params.TIFF_Photometric = c.photometric;
    Written w;
    Write(picture, params, w);
    ASSERT_FALSE(w.aborting);
    EXPECT_EQ(params.BitsPerSample, c.wantBits);
    EXPECT_EQ(params.SamplesPerPixel, c.wantSamples);
    EXPECT_EQ(params.TIFF_Photometric, c.wantPhotometric);
    EXPECT_EQ(params.TIFF_Compression, c.wantCompression);
    EXPECT_EQ(TIFFGetDataLength(w.env, 320), c.colorMapCount);
    EXPECT_EQ(TIFFReadSingleValDef(w.env, 277, 0), c.wantSamples);
    EXPECT_EQ(TIFFReadIndexValN(w.env, 258, 0), c.wantBits);
    // Without an LZW coder the strip is plain, and so says its tag.
    if (c.compression == ioTIFF_LZW) {
      EXPECT_EQ(TIFFReadSingleValDef(w.env, 259, 0), 1);
    }
  }
}

// LZW and JPEG are not in the list: LZW needs a coder to be set, and JPEG of a bilevel page is
// written uncompressed, as the table above shows.
TEST(TIFFWrite, BilevelPagesReadBackInEveryCompression) {
  const TIOTIFFCompression compressions[] = {ioTIFF_UNCOMPRESSED, ioTIFF_PACKBITS, ioTIFF_CCITT1D,
                                             ioTIFF_G3FAX1D, ioTIFF_G3FAX2D, ioTIFF_G4FAX};
  TRKBitmap picture;
  // 37 pixels fill four bytes and five bits of a fifth, so each row ends in padding that must not
  // leak into the next.
  Bilevel(picture, 37, 5);
  for (std::int32_t y = 0; y < 5; ++y)
    for (std::int32_t x = 0; x < 37; ++x) picture.SetPixels_rk1g(x, y, (x * y + x / 4) % 3 == 0);
  for (const auto compression : compressions) {
    SCOPED_TRACE(compression);
    TIOParamsVals params(nullptr);
    params.BitsPerSample = 1, params.SamplesPerPixel = 1, params.TIFF_Compression = compression;
    Written w;
    Write(picture, params, w);
    image_tools::ReadTarget back;
    // Loading the directory in Write has moved the position, and the reader starts from where the
    // stream stands.
    w.stream.SetPosition(0);
    TIFFReadStream(&back.raster, w.stream, w.pages, &back.params, back.progress, false, back.mask, true, true);
    ASSERT_FALSE(back.aborting);
    ASSERT_EQ(back.raster.PixelFormat, rk1g);
    // Fax pages are stored min-is-white and the others min-is-black, yet the pixel values must
    // come back the same from both.
    for (std::int32_t y = 0; y < 5; ++y)
      for (std::int32_t x = 0; x < 37; ++x) ASSERT_EQ(back.raster.GetPixels_rk1g(x, y), picture.GetPixels_rk1g(x, y));
  }
}

TEST(TIFFWrite, InsertRefusesAnythingButLittleEndian) {
  TRKBitmap picture;
  Bilevel(picture, 8, 1);
  TIOParamsVals params(nullptr);
  Written w;
  // A big-endian header. The length is explicit because the text contains zeros.
  w.stream.Write("MM\0*\0\0\0\0", 8);
  w.stream.SetPosition(0);
  Write(picture, params, w, true);
  EXPECT_EQ(w.pages, 0);
  EXPECT_TRUE(w.aborting);
  // The refusal comes before anything is written, so the existing file keeps its eight bytes.
  EXPECT_EQ(w.stream.Size(), 8);
}

// Calls the writer directly, because Written holds a plain memory stream that takes all it is
// given.
TEST(TIFFWrite, ShortWritesAbortAndLeaveThePlaceholder) {
  TRKBitmap picture;
  Bilevel(picture, 64, 64);
  TIOParamsVals params(nullptr);
  params.BitsPerSample = 1, params.SamplesPerPixel = 1;
  // The strip alone needs 8 x 64 = 512 bytes, far beyond this limit, so the write fails in the
  // middle of the page.
  image_tools::ShortWriteStream stream(100);
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  TIFFWriteStream(stream, false, picture, params, progress);
  EXPECT_TRUE(aborting);
  // The signature replaces these four zeros only once the rest is written, so a page cut short
  // does not pass for a TIFF file.
  EXPECT_EQ(image_tools::StreamBytes(stream).substr(0, 4), std::string(4, '\0'));
}

}  // namespace
