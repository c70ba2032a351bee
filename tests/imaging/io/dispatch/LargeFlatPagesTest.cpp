// Large pages of one colour, as scanners write blank pages: their data are a tiny part of the
// raster they describe, yet every built-in reader takes them and gives the colour that
// independent tools decode. Files whose headers claim far more than their data could fill
// are still refused before the raster is allocated.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/dispatch/BuiltInFilters.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "tests/support/ImageTools.h"
#include "tests/support/PeakMemory.h"

namespace {

using namespace image_tools;

// The one colour a tool decodes a page to, and how many pixels have it; a count of 0 when
// the tool fails or finds more than one colour.
struct FlatColour {
  std::uint8_t rgb[3]{};
  std::int64_t count = 0;
};

// Decode prints the page as any netpbm image.
FlatColour ToolFlatColour(const ToolDir& dir, const std::string& decode) {
  FlatColour colour;
  if (!dir.Run(decode + " | pamdepth 255 | ppmtoppm | ppmhist -noheader > colours.txt")) return colour;
  std::istringstream in(ReadFile(dir / "colours.txt"));
  int r = 0, g = 0, b = 0, luminance = 0;
  std::int64_t count = 0;
  std::string more;
  if (!(in >> r >> g >> b >> luminance >> count) || in >> more) return colour;
  colour.rgb[0] = static_cast<std::uint8_t>(r), colour.rgb[1] = static_cast<std::uint8_t>(g);
  colour.rgb[2] = static_cast<std::uint8_t>(b);
  colour.count = count;
  return colour;
}

// Pixels from column `from` of row y have the colour; names the first that has not.
::testing::AssertionResult RowIsTheColour(TRKBitmap& raster, std::int32_t y, std::int32_t from,
                                          const FlatColour& colour) {
  for (std::int32_t x = from; x < raster.Width; ++x) {
    std::uint8_t ours[3];
    RasterRgb(raster, x, y, ours);
    if (ours[0] != colour.rgb[0] || ours[1] != colour.rgb[1] || ours[2] != colour.rgb[2])
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int{ours[0]} << ","
                                           << int{ours[1]} << "," << int{ours[2]};
  }
  return ::testing::AssertionSuccess();
}

// The first row is looked at pixel by pixel. A later row whose bytes of whole pixels equal the
// first row's has the same colours there, the colour being a function of the pixel's bits,
// so only a last byte shared with the padding is looked at pixel by pixel, and a row that
// differs is looked at whole, to name the pixel. A page's tens of millions of single-pixel
// reads would otherwise take most of the test's time.
::testing::AssertionResult AllPixelsAre(TRKBitmap& raster, const FlatColour& colour) {
  if (raster.Height <= 0) return ::testing::AssertionSuccess();
  if (auto first = RowIsTheColour(raster, 0, 0, colour); !first) return first;
  const std::int32_t bitCount = raster.GetBitCount();
  const std::size_t wholeBytes = static_cast<std::size_t>(raster.Width) * static_cast<std::size_t>(bitCount) / 8;
  const auto tail = static_cast<std::int32_t>(wholeBytes * 8 / static_cast<std::size_t>(bitCount));
  const std::uint8_t* row = raster.GetScanLine(0);
  // A scan line is valid only until the next one is fetched.
  const std::vector<std::uint8_t> firstRow = row != nullptr ? std::vector<std::uint8_t>(row, row + wholeBytes)
                                                            : std::vector<std::uint8_t>{};
  for (std::int32_t y = 1; y < raster.Height; ++y) {
    row = raster.GetScanLine(y);
    const bool sameBytes = row != nullptr && !firstRow.empty() && std::memcmp(row, firstRow.data(), wholeBytes) == 0;
    if (auto same = RowIsTheColour(raster, y, sameBytes ? tail : 0, colour); !same) return same;
  }
  return ::testing::AssertionSuccess();
}

// An A4 page scanned at 600 dpi.
#define A4 "4960x7016"
#define A4_PIL "(4960, 7016)"
// A grey level that each depth holds exactly (2/3 of white).
#define GREY_PAGE "/usr/bin/convert -size " A4 " xc:'gray(170)' "
#define PIL "/usr/bin/python3 -c \"from PIL import Image; "
// Index 1 of a palette; a 1-bit page reads as bits, which stand for black and white.
#define PALETTE_PAGE(bits, colour) \
  PIL "im = Image.new('P', " A4_PIL ", 1); im.putpalette([0, 0, 0, " colour "]); im.save('page.png', bits=" bits ")\""
#define BLUE "30, 144, 255"
#define WHITE "255, 255, 255"
#define J2K_PAGE(file) "pgmmake 0.667 4960 7016 > p.pgm && opj_compress -i p.pgm -o " file " > /dev/null"
#define J2K_DECODE(file) "opj_decompress -i " file " -o d.pgm > /dev/null && cat d.pgm"

struct FlatPage {
  const char* name;
  std::int32_t type;
  const char* make;  // writes the page
  const char* file;
  const char* decode;  // prints the page as a netpbm image
};

class LargeFlatPages : public ::testing::TestWithParam<FlatPage> {
 protected:
  static void SetUpTestSuite() {
    RKInstallGIFLZW();
    RKInstallTIFFLZW();
  }
};

TEST_P(LargeFlatPages, ReadToTheColourTheToolsDecode) {
  const FlatPage& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(c.make)) << dir.Log();
  const std::string page = ReadFile(dir / c.file);
  // The page is decoded in a folder of its own: beside the page's makings the decoded page
  // would pass the size of what the store of tool outputs keeps, and be decoded again by
  // every run.
  ToolDir decoding;
  WriteFile(decoding / c.file, page);
  const FlatColour truth = ToolFlatColour(decoding, c.decode);
  ASSERT_GT(truth.count, 0) << decoding.Log();
  TMemoryStream stream;
  LoadStream(stream, page);
  ReadTarget t;
  TBuiltInRead options;
  options.Length = stream.Size();
  const TBuiltInReadResult read = ReadBuiltInFormat(c.type, stream, t.raster, t.params, t.progress, options);
  ASSERT_FALSE(t.aborting);
  EXPECT_EQ(std::int64_t{t.raster.Width} * t.raster.Height, truth.count);
  EXPECT_TRUE(AllPixelsAre(t.raster, truth));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LargeFlatPages,
    ::testing::Values(
        FlatPage{"PngGrey1", rkftPNG, GREY_PAGE "-define png:bit-depth=1 -define png:color-type=0 page.png", "page.png",
                 "pngtopam page.png"},
        FlatPage{"PngGrey2", rkftPNG, GREY_PAGE "-define png:bit-depth=2 -define png:color-type=0 page.png", "page.png",
                 "pngtopam page.png"},
        FlatPage{"PngGrey4", rkftPNG, GREY_PAGE "-define png:bit-depth=4 -define png:color-type=0 page.png", "page.png",
                 "pngtopam page.png"},
        FlatPage{"PngGrey8", rkftPNG, GREY_PAGE "-define png:bit-depth=8 -define png:color-type=0 page.png", "page.png",
                 "pngtopam page.png"},
        FlatPage{"PngPalette1", rkftPNG, PALETTE_PAGE("1", WHITE), "page.png", "pngtopam page.png"},
        FlatPage{"PngPalette2", rkftPNG, PALETTE_PAGE("2", BLUE), "page.png", "pngtopam page.png"},
        FlatPage{"PngPalette4", rkftPNG, PALETTE_PAGE("4", BLUE), "page.png", "pngtopam page.png"},
        FlatPage{"PngPalette8", rkftPNG, PALETTE_PAGE("8", BLUE), "page.png", "pngtopam page.png"},
        FlatPage{"PngWhiteGrey6000", rkftPNG, PIL "Image.new('L', (6000, 6000), 255).save('page.png')\"", "page.png",
                 "pngtopam page.png"},
        FlatPage{"TiffGrey4LzwOneStrip", rkftTIFF,
                 GREY_PAGE "-depth 4 -compress none t.tif && tiffcp -c lzw -r 7016 t.tif page.tif", "page.tif",
                 "tifftopnm page.tif"},
        FlatPage{"TiffGrey8LzwOneStrip", rkftTIFF,
                 GREY_PAGE "-depth 8 -compress none t.tif && tiffcp -c lzw -r 7016 t.tif page.tif", "page.tif",
                 "tifftopnm page.tif"},
        FlatPage{"Gif", rkftGIF, PALETTE_PAGE("8", BLUE) " && /usr/bin/convert page.png page.gif", "page.gif",
                 "giftopnm page.gif"},
        FlatPage{"Pcx", rkftPCX, PIL "Image.new('L', " A4_PIL ", 170).save('page.pcx')\"", "page.pcx",
                 "pcxtoppm page.pcx"},
        FlatPage{"TgaRunLength", rkftTGA, PIL "Image.new('L', " A4_PIL ", 170).save('page.tga', compression='tga_rle')\"",
                 "page.tga", "tgatoppm page.tga"},
        FlatPage{"J2KCodeStream", rkftJ2K, J2K_PAGE("page.j2k"), "page.j2k", J2K_DECODE("page.j2k")},
        FlatPage{"JP2", rkftJP2, J2K_PAGE("page.jp2"), "page.jp2", J2K_DECODE("page.jp2")}),
    [](const auto& info) { return std::string(info.param.name); });

// A page from the table above whose header is made to claim a far larger picture: its data
// could fill a small part of it, so it is refused before the raster is allocated.
struct ClaimedPage {
  const char* name;
  std::int32_t type;
  const char* make;  // writes the page
  const char* claim;  // the arguments of claim_size.py: kind, page, claimed file
  const char* size;   // width and height claimed
};

class PagesClaimingMore : public ::testing::TestWithParam<ClaimedPage> {
 protected:
  static void SetUpTestSuite() { RKInstallTIFFLZW(); }
};

TEST_P(PagesClaimingMore, AreRefusedWithoutTheRaster) {
  const ClaimedPage& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(std::string(c.make) + " && /usr/bin/python3 " + CLAIM_SIZE + " " + c.claim + " " + c.size))
      << dir.Log();
  if (!ResetPeakResident()) GTEST_SKIP() << "the system keeps the peak resident memory";
  const std::int64_t before = PeakResidentBytes();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / "claimed"));
  ReadTarget t;
  TBuiltInRead options;
  options.Length = stream.Size();
  const TBuiltInReadResult read = ReadBuiltInFormat(c.type, stream, t.raster, t.params, t.progress, options);
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(t.raster.PixelFormat, rknull);
  EXPECT_LT(PeakResidentBytes() - before, 64 << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PagesClaimingMore,
    ::testing::Values(
        ClaimedPage{"PngGrey2", rkftPNG, GREY_PAGE "-define png:bit-depth=2 -define png:color-type=0 page.png",
                    "png page.png claimed", "100000 100000"},
        ClaimedPage{"PngPalette1", rkftPNG, PALETTE_PAGE("1", WHITE), "png page.png claimed", "100000 100000"},
        ClaimedPage{"TiffGrey4Lzw", rkftTIFF,
                    GREY_PAGE "-depth 4 -compress none t.tif && tiffcp -c lzw -r 7016 t.tif page.tif",
                    "tiff page.tif claimed", "60000 7016"},
        ClaimedPage{"Pcx", rkftPCX, PIL "Image.new('L', " A4_PIL ", 170).save('page.pcx')\"", "pcx page.pcx claimed",
                    "65535 65535"},
        ClaimedPage{"Tga", rkftTGA, PIL "Image.new('L', " A4_PIL ", 170).save('page.tga', compression='tga_rle')\"",
                    "tga page.tga claimed", "65535 65535"},
        ClaimedPage{"J2KCodeStream", rkftJ2K, J2K_PAGE("page.j2k"), "j2k page.j2k claimed", "60000 60000"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
