// Pages we write, checked by libtiff's tools: tiffinfo -D reads every directory and strip,
// tiffcp -c none decodes them, and ImageMagick turns the plain copy into the pixels compared here.
#include <gtest/gtest.h>

#include <cstdlib>

#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/formats/tiff/TIFFWrite.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// A width that ends no row on a byte boundary below 8 bits a sample: 13 pixels take 52 bits at 4
// bits and 39 at 3, so the padding of each row is tested too.
constexpr std::int32_t kWidth = 13;
constexpr std::int32_t kHeight = 7;

// Six colours in bands: few enough for any palette depth, so that indexes are exact.
void Colours(TRKBitmap& b) {
  // The band index is (x / 3 + y) % 6, so bands are three pixels wide and move on by one colour a
  // row: row 0 starts with entry 0, row 1 with entry 1, and pixel (12, 6) has (4 + 6) % 6 = 4. Six
  // entries fit the 8 that a 3-bit palette offers; more than 8 would make the palette3 case
  // inexact.
  static const TRGB kColours[] = {{0, 0, 255}, {0, 200, 0}, {255, 0, 0}, {255, 255, 255}, {0, 0, 0}, {40, 90, 160}};
  b.Location = rkMemory;
  b.Allocate(kWidth, kHeight, rk24RGB);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) b.SetPixels_rk24RGB(x, y, kColours[(x / 3 + y) % 6]);
}

// Every grey level is a different one, so that a grey quantiser keeps them all.
void Greys(TRKBitmap& b) {
  b.Location = rkMemory;
  b.Allocate(kWidth, kHeight, rk24RGB);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) {
      // Spreads the 91 pixels over 0 to 255: pixel 0 gives 0, pixel 1 gives 255 / 90 = 2, and
      // pixel 90 gives 255. The step of about 2.8 is above 1, so no two pixels share a level; a
      // picture of more than 256 pixels would lose that.
      const auto g = static_cast<std::uint8_t>((y * kWidth + x) * 255 / (kWidth * kHeight - 1));
      b.SetPixels_rk24RGB(x, y, TRGB{g, g, g});
    }
}

// Three times the usual width gives 39 pixels, five bytes with one bit of padding. A square is 0,
// 1 or 4 modulo 5, so row 0 mixes short runs, while rows 1 and 6 add 3 and leave 3, 4 or 2, never
// below 2: they have no set pixel, and the fax coders also meet rows of a single colour.
void BlackAndWhite(TRKBitmap& b) {
  b.Location = rkMemory;
  b.Allocate(kWidth * 3, kHeight, rk1g);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth * 3; ++x) b.SetPixels_rk1g(x, y, (x * x + y * 3) % 5 < 2);
}

// One page to write. Bits, samples, photometric and compression are what is asked of the writer,
// which may correct them; photometricText is what the file must then say.
struct Case {
  const char* name;
  void (*picture)(TRKBitmap&);
  std::int32_t bits;
  std::int32_t samples;
  TIOTIFFPhotometInterpret photometric;
  TIOTIFFCompression compression;
  // The largest difference allowed in an 8-bit channel. Lossless pages need 0; CMYK gets 2 for its
  // conversion there and back, and JPEG 12 for its loss at quality 95.
  std::int32_t tolerance;
  // What tiffinfo must report of the page.
  const char* photometricText;
};

// Most rows ask for RGB and still expect another text: one sample of a coloured picture becomes a
// palette, JPEG becomes YCbCr, and bilevel pages are min-is-white for the fax codes and
// min-is-black for the others. The last row asks for G4 of a colour picture and must come out as
// plain RGB.
const Case kCases[] = {
    {"rgb", Colours, 8, 3, ioTIFF_RGB, ioTIFF_UNCOMPRESSED, 0, "RGB color"},
    {"rgb_packbits", Colours, 8, 3, ioTIFF_RGB, ioTIFF_PACKBITS, 0, "RGB color"},
    {"rgb_lzw", Colours, 8, 3, ioTIFF_RGB, ioTIFF_LZW, 0, "RGB color"},
    {"palette8", Colours, 8, 1, ioTIFF_RGB, ioTIFF_UNCOMPRESSED, 0, "palette color"},
    {"palette4_lzw", Colours, 4, 1, ioTIFF_RGB, ioTIFF_LZW, 0, "palette color"},
    {"palette3_packbits", Colours, 3, 1, ioTIFF_RGB, ioTIFF_PACKBITS, 0, "palette color"},
    {"grey8", Greys, 8, 1, ioTIFF_BLACKISZERO, ioTIFF_UNCOMPRESSED, 0, "min-is-black"},
    {"grey16", Greys, 16, 1, ioTIFF_BLACKISZERO, ioTIFF_UNCOMPRESSED, 0, "min-is-black"},
    {"cmyk", Colours, 8, 4, ioTIFF_CMYK, ioTIFF_UNCOMPRESSED, 2, "separated"},
    {"jpeg", Greys, 8, 3, ioTIFF_RGB, ioTIFF_JPEG, 12, "YCbCr"},
    {"bilevel", BlackAndWhite, 1, 1, ioTIFF_RGB, ioTIFF_UNCOMPRESSED, 0, "min-is-black"},
    {"bilevel_packbits", BlackAndWhite, 1, 1, ioTIFF_RGB, ioTIFF_PACKBITS, 0, "min-is-black"},
    {"bilevel_lzw", BlackAndWhite, 1, 1, ioTIFF_RGB, ioTIFF_LZW, 0, "min-is-black"},
    {"modified_huffman", BlackAndWhite, 1, 1, ioTIFF_RGB, ioTIFF_CCITT1D, 0, "min-is-white"},
    {"g3", BlackAndWhite, 1, 1, ioTIFF_RGB, ioTIFF_G3FAX1D, 0, "min-is-white"},
    {"g3_2d", BlackAndWhite, 1, 1, ioTIFF_RGB, ioTIFF_G3FAX2D, 0, "min-is-white"},
    {"g4", BlackAndWhite, 1, 1, ioTIFF_RGB, ioTIFF_G4FAX, 0, "min-is-white"},
    {"fax_asked_of_colour", Colours, 8, 3, ioTIFF_RGB, ioTIFF_G4FAX, 0, "RGB color"},
};

::testing::AssertionResult Near(TRKBitmap& raster, const RgbaImage& img, std::int32_t tolerance) {
  // The sizes come first because the loops run over the image's size and index the raster with it.
  if (raster.Width != img.width || raster.Height != img.height) return ::testing::AssertionFailure() << "size";
  for (std::int32_t y = 0; y < img.height; ++y)
    for (std::int32_t x = 0; x < img.width; ++x) {
      std::uint8_t ours[3];
      // Brings bilevel and 24-bit pictures alike to three bytes, so that one loop compares both.
      RasterRgb(raster, x, y, ours);
      for (int c = 0; c < 3; ++c)
        if (std::abs(ours[c] - img.At(x, y)[c]) > tolerance)
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c << ": "
                                               << int{ours[c]} << " against " << int{img.At(x, y)[c]};
    }
  return ::testing::AssertionSuccess();
}

// The page count goes out by reference because the ASSERT below needs a function that returns
// void. That ASSERT leaves only this function: after an aborted write the file on disk stays as it
// was and the caller carries on.
void WriteTo(const std::string& path, bool insert, TRKBitmap& picture, TIOParamsVals& params, std::int32_t& pages) {
  TMemoryStream stream;
  // An insert works on the whole existing file in memory; a new file starts from an empty stream.
  if (insert) LoadStream(stream, ReadFile(path));
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  // The writer corrects params in place, so a caller that reuses them starts the next page from
  // the corrected values.
  pages = TIFFWriteStream(stream, insert, picture, params, progress);
  ASSERT_FALSE(aborting);
  WriteFile(path, StreamBytes(stream));
}

// ImageMagick reads through libtiff, which knows every sample depth we write.
std::string ToPpm(int page) { return " && convert 'plain.tif[" + std::to_string(page) + "]' -depth 8 plain.ppm"; }

TEST(TIFFWriteOutsideTruth, LibtiffReadsOurPagesToOurPixels) {
  // The LZW rows need a coder. The setting is global and is made before any params are built.
  DefTIFF_LZWCOMPFUNC = TIFFLZWCompress;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ToolDir dir;
    TRKBitmap picture;
    c.picture(picture);
    TIOParamsVals params(nullptr);
    params.BitsPerSample = c.bits;
    params.SamplesPerPixel = c.samples;
    params.TIFF_Photometric = c.photometric;
    params.TIFF_Compression = c.compression;
    params.TIFF_JpegQuality = 95;
    // Two different resolutions, so that an exchange of X and Y would show in the text checked
    // below.
    params.DpiX = 150;
    params.DpiY = 75;
    // With its closing zero this text has four bytes and just fits its directory entry; the page
    // name takes seven and has to be stored outside it.
    params.TIFF_DocumentName = "doc";
    params.TIFF_PageName = "a page";
    std::int32_t pages = 0;
    WriteTo(dir / "ours.tif", false, picture, params, pages);
    EXPECT_EQ(pages, 1);
    ASSERT_TRUE(dir.Run("tiffinfo -D ours.tif")) << dir.Log();
    const std::string info = dir.Log();
    EXPECT_NE(info.find(c.photometricText), std::string::npos) << info;
    EXPECT_NE(info.find("Resolution: 150, 75 pixels/inch"), std::string::npos) << info;
    EXPECT_NE(info.find("DocumentName: doc"), std::string::npos) << info;
    // Matches both "Warning" and "warning": a page that libtiff reads only with a complaint fails.
    EXPECT_EQ(info.find("arning"), std::string::npos) << info;
    // Here libtiff undoes the compression, so a fault in our coder shows up as wrong pixels or a
    // failed command, without our own reader taking part.
    ASSERT_TRUE(dir.Run("tiffcp -c none ours.tif plain.tif" + ToPpm(0)))
        << dir.Log();
    EXPECT_TRUE(Near(picture, ReadNetpbm(dir / "plain.ppm"), c.tolerance));
  }
}

TEST(TIFFWriteOutsideTruth, InsertedPagesLandWhereAsked) {
  ToolDir dir;
  TRKBitmap colours, greys, bilevel;
  Colours(colours);
  Greys(greys);
  BlackAndWhite(bilevel);
  TIOParamsVals params(nullptr);
  std::int32_t pages = 0;
  WriteTo(dir / "book.tif", false, colours, params, pages);
  // Index 0 puts the grey page before the colour page that is already there.
  params.TIFF_ImageIndex = 0;
  params.BitsPerSample = 8, params.SamplesPerPixel = 1;
  WriteTo(dir / "book.tif", true, greys, params, pages);
  EXPECT_EQ(pages, 2);
  // The book has two pages, so index 7 lies beyond the end and the page is appended.
  params.TIFF_ImageIndex = 7;
  params.BitsPerSample = 1, params.SamplesPerPixel = 1, params.TIFF_Compression = ioTIFF_G4FAX;
  WriteTo(dir / "book.tif", true, bilevel, params, pages);
  EXPECT_EQ(pages, 3);

  ASSERT_TRUE(dir.Run("tiffinfo -D book.tif")) << dir.Log();
  // The page order after both inserts. Each page is compared exactly, which also shows that the
  // later inserts left the earlier pages' data intact.
  TRKBitmap* expected[] = {&greys, &colours, &bilevel};
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(dir.Run("tiffcp -c none book.tif plain.tif" + ToPpm(page)))
        << dir.Log();
    EXPECT_TRUE(Near(*expected[page], ReadNetpbm(dir / "plain.ppm"), 0));
  }
}

}  // namespace
