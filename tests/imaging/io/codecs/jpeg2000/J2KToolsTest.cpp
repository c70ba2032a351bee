// JPEG 2000 files that opj_compress writes read to the pixels opj_decompress (or the
// source itself, for lossless files) gives, and ours decode in opj_decompress to the pixels
// we wrote, in the progression order asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imaging/io/codecs/jpeg2000/J2KBands.h"
#include "imaging/io/codecs/jpeg2000/J2KFilter.h"
#include "imaging/model/support/FreeMemory.h"
#include "tests/support/ImageTools.h"
#include "tests/support/PeakMemory.h"

namespace {

using namespace image_tools;

// A fixed 21 x 9 picture, its grey version, a 12-bit grey ramp and an 8-bit signed one
// (values -128 to 127, dark to bright) with their 8-bit truths.
const char* kPicture =
    "/usr/bin/convert -seed 3 -size 21x9 plasma:fractal -depth 8 src.ppm && ppmtopgm src.ppm > src.pgm && "
    "/usr/bin/python3 -c \"\n"
    "import struct\n"
    "w, h = 16, 8\n"
    "deep = [(x * 256 + y * 37) % 4096 for y in range(h) for x in range(w)]\n"
    "open('deep.pgm', 'wb').write(b'P5\\n%d %d\\n4095\\n' % (w, h) + b''.join(struct.pack('>H', v) for v in deep))\n"
    "open('deep_truth.ppm', 'wb').write(b'P6 %d %d 255\\n' % (w, h) + bytes(v >> 4 for v in deep for _ in range(3)))\n"
    "signed = [(x * 16 + y * 3) % 256 - 128 for y in range(h) for x in range(w)]\n"
    "open('signed.raw', 'wb').write(bytes(v & 255 for v in signed))\n"
    "open('signed_truth.ppm', 'wb').write(b'P6 %d %d 255\\n' % (w, h) + bytes(v + 128 for v in signed for _ in range(3)))\n"
    "\"";

struct ReadCase {
  const char* name;
  const char* make;   // writes x.jp2 or x.j2k
  const char* file;
  const char* truth;  // writes truth.ppm
  std::int32_t bits, samples;
};

class J2KFromOpenJpegTools : public ::testing::TestWithParam<ReadCase> {};

TEST_P(J2KFromOpenJpegTools, ReadsTheToolsPixels) {
  const ReadCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPicture)) << dir.Log();
  ASSERT_TRUE(dir.Run(c.make)) << c.make << dir.Log();
  ASSERT_TRUE(dir.Run(c.truth)) << c.truth << dir.Log();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / c.file));
  ReadTarget t;
  J2KReadStream(stream, t.raster, t.params, t.progress, false);
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(t.params.BitsPerSample, c.bits);
  EXPECT_EQ(t.params.SamplesPerPixel, c.samples);
  EXPECT_TRUE(SamePixels(t.raster, ReadNetpbm(dir / "truth.ppm")));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, J2KFromOpenJpegTools,
    ::testing::Values(
        ReadCase{"Jp2Lossless", "opj_compress -i src.ppm -o x.jp2 -n 3", "x.jp2", "cp src.ppm truth.ppm", 8, 3},
        ReadCase{"CodeStreamLossless", "opj_compress -i src.ppm -o x.j2k -n 3", "x.j2k", "cp src.ppm truth.ppm", 8, 3},
        ReadCase{"Lossy", "opj_compress -i src.ppm -o x.jp2 -n 3 -r 8 -I", "x.jp2",
                 "opj_decompress -i x.jp2 -o dec.ppm && ppmtoppm < dec.ppm > truth.ppm", 8, 3},
        ReadCase{"Grey", "opj_compress -i src.pgm -o x.j2k -n 3", "x.j2k", "ppmtoppm < src.pgm > truth.ppm", 8, 1},
        ReadCase{"Grey12Bits", "opj_compress -i deep.pgm -o x.j2k -n 3", "x.j2k", "cp deep_truth.ppm truth.ppm", 12, 1},
        ReadCase{"SignedSamples", "opj_compress -i signed.raw -o x.j2k -n 3 -F 16,8,1,8,s", "x.j2k",
                 "cp signed_truth.ppm truth.ppm", 8, 1},
        // The image lies at (5, 3) on the reference grid; the raster starts at its origin.
        ReadCase{"ImageOffset", "opj_compress -i src.ppm -o x.j2k -n 3 -d 5,3", "x.j2k", "cp src.ppm truth.ppm", 8, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture decoded in bands of rows, one library call each, is the picture decoded in one
// call, byte for byte: bands of a few rows over odd sizes, both wavelets, few and many
// levels, small code-blocks, an image away from the grid's origin, components sampled
// every second row and column, and tiled files, whose bands are rows of tiles or, where
// those are large, bands of each tile. Lossless
// files are also the source's pixels. JP2 files whose palette or channel definitions we
// apply to each band are also the pixels the library gives when it applies them itself,
// in one call.
struct BandCase {
  const char* name;
  const char* make;  // writes x.j2k or x.jp2 from src.ppm (41 x 203)
  const char* file;
  bool lossless;
  bool libraryTruth = false;  // compared with opj_decompress's pixels
};

#define JP2_BOXES "python3 " TOLVANE_JP2_BOXES

// Reads FILE in bands of BANDPIXELS pixels at most; a read the reader raises counts as failed.
void ReadInBands(const std::string& file, std::int64_t bandPixels, ReadTarget& t) {
  const std::int64_t previous = J2KSetBandPixels(bandPixels);
  TMemoryStream stream;
  LoadStream(stream, file);
  try {
    J2KReadStream(stream, t.raster, t.params, t.progress, false);
  } catch (const std::exception&) {
    t.aborting = true;
  }
  J2KSetBandPixels(previous);
}

constexpr std::int64_t kOneBand = std::int64_t{1} << 40, kSmallBands = 41 * 9;

class J2KBands : public ::testing::TestWithParam<BandCase> {
 protected:
  // The case's file, written from a picture of 41 x 203.
  std::string MakeFile() {
    const BandCase& c = GetParam();
    EXPECT_TRUE(dir_.Run("convert -seed 5 -size 41x203 plasma:fractal -depth 8 src.ppm && "
                         "python3 -c \"open('src.raw', 'wb').write(open('src.ppm', 'rb').read()[-41 * 203 * 3:])\""))
        << dir_.Log();
    EXPECT_TRUE(dir_.Run(c.make)) << c.make << dir_.Log();
    return ReadFile(dir_ / c.file);
  }

  ToolDir dir_;
};

TEST_P(J2KBands, BandsDecodeTheOneCallPixels) {
  const BandCase& c = GetParam();
  const std::string file = MakeFile();
  ASSERT_FALSE(HasFailure());
  const auto read = [&](std::int64_t bandPixels, ReadTarget& t, int& reports) {
    t.progress.OnProgress = [&](TObject*, std::int32_t) { ++reports; };
    ReadInBands(file, bandPixels, t);
  };
  ReadTarget whole, banded;
  int wholeReports = 0, bandedReports = 0;
  read(kOneBand, whole, wholeReports);
  read(kSmallBands, banded, bandedReports);
  ASSERT_FALSE(whole.aborting);
  ASSERT_FALSE(banded.aborting);
  ASSERT_EQ(banded.raster.GetWidth(), 41);
  ASSERT_EQ(banded.raster.GetHeight(), 203);
  for (std::int32_t y = 0; y < 203; ++y) {
    ASSERT_EQ(std::memcmp(banded.raster.GetScanLine(y), whole.raster.GetScanLine(y), 41 * 3), 0) << "row " << y;
  }
  EXPECT_EQ(bandedReports, wholeReports);
  if (c.lossless) {
    EXPECT_TRUE(SamePixels(banded.raster, ReadNetpbm(dir_ / "src.ppm")));
  }
  if (c.libraryTruth) {
    ASSERT_TRUE(dir_.Run("opj_decompress -i x.jp2 -o dec.ppm && ppmtoppm < dec.ppm > truth.ppm")) << dir_.Log();
    EXPECT_TRUE(SamePixels(banded.raster, ReadNetpbm(dir_ / "truth.ppm")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, J2KBands,
    ::testing::Values(BandCase{"Lossless", "opj_compress -i src.ppm -o x.j2k", "x.j2k", true},
                      BandCase{"Lossy", "opj_compress -i src.ppm -o x.j2k -I -r 6", "x.j2k", false},
                      BandCase{"Jp2", "opj_compress -i src.ppm -o x.jp2 -I -q 30", "x.jp2", false},
                      BandCase{"OneLevel", "opj_compress -i src.ppm -o x.j2k -n 1 -I -r 4", "x.j2k", false},
                      BandCase{"SmallCodeBlocks", "opj_compress -i src.ppm -o x.j2k -b 16,16", "x.j2k", true},
                      BandCase{"ImageOffset", "opj_compress -i src.ppm -o x.j2k -d 7,5 -I -r 5", "x.j2k", false},
                      BandCase{"Grey", "ppmtopgm src.ppm > g.pgm && opj_compress -i g.pgm -o x.j2k -I -r 3", "x.j2k",
                               false},
                      BandCase{"SubSampled",
                               "opj_compress -i src.raw -o x.j2k -F 41,203,3,8,u@1x1:2x2:2x2 -d 3,1 -I -r 5", "x.j2k",
                               false},
                      BandCase{"TileRows", "opj_compress -i src.ppm -o x.j2k -t 16,8 -n 3 -I -r 4", "x.j2k", false},
                      BandCase{"Tiles", "opj_compress -i src.ppm -o x.j2k -t 16,32 -n 4 -I -r 4", "x.j2k", false},
                      BandCase{"BandsOfTiles", "opj_compress -i src.ppm -o x.j2k -t 32,96 -n 5 -T 2,3 -d 5,7 -I -r 4",
                               "x.j2k", false},
                      BandCase{"TiledAway", "opj_compress -i src.ppm -o x.j2k -t 16,32 -T 2,3 -d 5,7 -n 4", "x.j2k", true},
                      BandCase{"Jp2Palette",
                               "ppmtopgm src.ppm > g.pgm && opj_compress -i g.pgm -o g.j2k && " JP2_BOXES
                               " g.j2k x.jp2 palette",
                               "x.jp2", false, true},
                      BandCase{"SubSampledTiles",
                               "opj_compress -i src.raw -o x.j2k -F 41,203,3,8,u@1x1:2x2:2x2 -t 16,32 -n 4 -I -r 5",
                               "x.j2k", false},
                      BandCase{"SubSampledOddTiles",
                               "opj_compress -i src.raw -o x.j2k -F 41,203,3,8,u@1x1:2x2:2x2 -t 15,32 -n 3 -I -r 5",
                               "x.j2k", false},
                      BandCase{"Jp2PaletteInBandsOfTiles",
                               "ppmtopgm src.ppm > g.pgm && opj_compress -i g.pgm -o g.j2k -t 32,96 -n 5 && " JP2_BOXES
                               " g.j2k x.jp2 palette",
                               "x.jp2", false, true},
                      BandCase{"Jp2ChannelDefinitions",
                               "opj_compress -i src.ppm -o c.j2k -I -r 5 && " JP2_BOXES " c.j2k x.jp2 reversed", "x.jp2",
                               false, true},
                      BandCase{"Jp2PaletteAndChannelDefinitions",
                               "ppmtopgm src.ppm > g.pgm && opj_compress -i g.pgm -o g.j2k -I -r 2 && " JP2_BOXES
                               " g.j2k x.jp2 palette reversed",
                               "x.jp2", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The same files cut short, read in small bands, so that every path of bands, tiles and
// mapped channels meets the end of the data: each cut fails, or gives the whole file's
// pixels; none is a picture left partly unfilled.
TEST_P(J2KBands, CutFilesFailOrGiveTheWholeFilesPixels) {
  const std::string file = MakeFile();
  ASSERT_FALSE(HasFailure());
  ReadTarget whole;
  ReadInBands(file, kSmallBands, whole);
  ASSERT_FALSE(whole.aborting);
  for (const int percent : {10, 30, 50, 70, 90, 99}) {
    for (const std::size_t size : {file.size() * percent / 100, file.size() - 1 - percent / 10}) {
      SCOPED_TRACE(size);
      ReadTarget cut;
      ReadInBands(file.substr(0, size), kSmallBands, cut);
      if (cut.aborting) continue;
      ASSERT_EQ(cut.raster.GetWidth(), 41);
      ASSERT_EQ(cut.raster.GetHeight(), 203);
      for (std::int32_t y = 0; y < 203; ++y)
        ASSERT_EQ(std::memcmp(cut.raster.GetScanLine(y), whole.raster.GetScanLine(y), 41 * 3), 0) << "row " << y;
    }
  }
}

// JP2 files whose palette, component mapping or channel definitions are damaged are
// refused, as the library refuses them, whoever would map their channels.
class J2KDamagedBoxes : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(J2KDamagedBoxes, AreRefused) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run(std::string("convert -size 41x203 gradient:red-blue src.ppm && ppmtopgm src.ppm > g.pgm && "
                                  "opj_compress -i src.ppm -o c.j2k && opj_compress -i g.pgm -o g.j2k && ") +
                      JP2_BOXES + " " + GetParam().second))
      << dir.Log();
  for (const std::int64_t bandPixels : {kOneBand, kSmallBands}) {
    ReadTarget t;
    ReadInBands(ReadFile(dir / "x.jp2"), bandPixels, t);
    EXPECT_TRUE(t.aborting) << bandPixels << " pixels a band";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, J2KDamagedBoxes,
    ::testing::Values(std::pair{"ShortPalette", "g.j2k x.jp2 palette short"},
                      std::pair{"MappingOfAMissingComponent", "g.j2k x.jp2 palette missing"},
                      std::pair{"ChannelDefinedTwice", "c.j2k x.jp2 twice"},
                      std::pair{"PaletteChannelDefinedTwice", "g.j2k x.jp2 palette twice"}),
    [](const auto& info) { return std::string(info.param.first); });

struct WriteCase {
  const char* name;
  std::int32_t format;
  TIOJ2000ColorSpace space;
  TIOJ2000ScalableBy scalable;
  const char* file;
  const char* source;
  const char* order;  // the progression order opj_dump reports
};

class J2KToOpenJpegTools : public ::testing::TestWithParam<WriteCase> {};

TEST_P(J2KToOpenJpegTools, ToolsReadOurPixels) {
  const WriteCase& c = GetParam();
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPicture)) << dir.Log();
  ASSERT_TRUE(dir.Run(std::string("ppmtoppm < ") + c.source + " > in.ppm")) << dir.Log();
  TRKBitmap raster;
  RasterFrom(ReadNetpbm(dir / "in.ppm"), raster);
  ReadTarget t;
  t.params.J2000_ColorSpace = c.space;
  t.params.J2000_ScalableBy = c.scalable;
  TMemoryStream out;
  J2KWriteStream(out, raster, t.params, t.progress, c.format);
  ASSERT_FALSE(t.aborting);
  WriteFile(dir / c.file, StreamBytes(out));
  ASSERT_TRUE(dir.Run(std::string("opj_decompress -i ") + c.file + " -o dec.pnm && ppmtoppm < dec.pnm > truth.ppm"))
      << dir.Log();
  EXPECT_TRUE(SamePixels(raster, ReadNetpbm(dir / "truth.ppm")));
  ASSERT_TRUE(dir.Run(std::string("opj_dump -i ") + c.file + " | grep -q 'prg=" + c.order + "$'")) << dir.Log();
}

INSTANTIATE_TEST_SUITE_P(
    Tools, J2KToOpenJpegTools,
    ::testing::Values(WriteCase{"Jp2ByRate", kJ2KFormatJP2, ioJ2000_RGB, ioJ2000_Rate, "x.jp2", "src.ppm", "0"},
                      WriteCase{"CodeStreamByResolution", kJ2KFormatCodeStream, ioJ2000_RGB, ioJ2000_Resolution,
                                "x.j2k", "src.ppm", "0x1"},
                      WriteCase{"Grey", kJ2KFormatCodeStream, ioJ2000_GRAYLEV, ioJ2000_Rate, "x.j2k", "src.pgm", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The library decodes every declared component at 32 bits a sample: 68 empty grey
// components of 512 x 512 are a file of a few kilobytes that needs 71 MB to decode.
TEST(J2KReadLimits, ComponentsBeyondTheFreeMemoryAreRefused) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("head -c $((512 * 512 * 68)) /dev/zero > z.raw && opj_compress -i z.raw -o x.j2k -F 512,512,68,8,u"))
      << dir.Log();
  const std::string file = ReadFile(dir / "x.j2k");
  ASSERT_LT(file.size(), 64u << 10);
  for (const std::int32_t freeBytes : {1 << 20, 1 << 30}) {
    const TRKFreeMemoryQuery previous = RKSetFreeMemoryQuery([=] { return freeBytes; });
    TMemoryStream stream;
    LoadStream(stream, file);
    ReadTarget t;
    J2KReadStream(stream, t.raster, t.params, t.progress, false);
    RKSetFreeMemoryQuery(previous);
    EXPECT_EQ(t.aborting, freeBytes < (1 << 30)) << freeBytes << " bytes free";
    if (!t.aborting) {
      EXPECT_EQ(t.raster.GetWidth(), 512);
    }
  }
}

// A blank A4 page at 600 dpi is a code stream of a few hundred bytes: its data do not bound
// its size, the memory does. The library's 139 MB of samples fit in 200 MB, but not with
// the raster's 104 MB beside them.
TEST(J2KReadLimits, ALargePageOfFewBytesReadsWhenItAndItsRasterFitTheFreeMemory) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("pgmmake 1 4960 7016 > p.pgm && opj_compress -i p.pgm -o x.j2k")) << dir.Log();
  const std::string file = ReadFile(dir / "x.j2k");
  ASSERT_LT(file.size(), 4u << 10);
  for (const std::int32_t freeBytes : {200 << 20, 1 << 30}) {
    const TRKFreeMemoryQuery previous = RKSetFreeMemoryQuery([=] { return freeBytes; });
    TMemoryStream stream;
    LoadStream(stream, file);
    ReadTarget t;
    J2KReadStream(stream, t.raster, t.params, t.progress, false);
    RKSetFreeMemoryQuery(previous);
    EXPECT_EQ(t.aborting, freeBytes < (1 << 30)) << freeBytes << " bytes free";
    if (!t.aborting) {
      EXPECT_EQ(t.raster.GetWidth(), 4960);
      EXPECT_EQ(t.raster.GetPixels(4959, 7015).g, 255);
    }
  }
}

// The library sets up every tile's coding parameters while it reads the main header: a
// file of one 64 x 64 tile whose size segment is made to declare 1 x 1 tiles asks for
// 4096 tiles' worth, far more than its few hundred bytes could hold, and is refused before
// the library sees it, as a code stream and as a JP2 file.
TEST(J2KReadLimits, TilesBeyondWhatTheDataCouldHoldAreRefused) {
  for (const char* name : {"x.j2k", "x.jp2"}) {
    ToolDir dir;
    ASSERT_TRUE(dir.Run(std::string("head -c $((64 * 64 * 3)) /dev/zero > z.raw && "
                                    "opj_compress -i z.raw -o ") + name + " -F 64,64,3,8,u -t 64,64"))
        << dir.Log();
    const std::string whole = ReadFile(dir / name);
    std::string tiny = whole;
    const std::size_t size = tiny.find("\xFF\x51");
    ASSERT_NE(size, std::string::npos);
    for (const std::size_t at : {size + 22, size + 26}) tiny.replace(at, 4, std::string("\0\0\0\1", 4));
    for (const auto& [file, refused] : {std::pair{whole, false}, std::pair{tiny, true}}) {
      SCOPED_TRACE(std::string(name) + (refused ? " of 1 x 1 tiles" : " of one tile"));
      TMemoryStream stream;
      LoadStream(stream, file);
      ReadTarget t;
      J2KReadStream(stream, t.raster, t.params, t.progress, false);
      EXPECT_EQ(t.aborting, refused);
      if (!refused) {
        EXPECT_EQ(t.raster.GetWidth(), 64);
      }
    }
  }
}

// Before it decodes a tile the library sets up each of its precincts and code-blocks, a few
// hundred bytes each. A 512 x 512 grey file of precincts of 2 x 2 and code-blocks of 4 x 4
// holds a byte for each of its 87,000 precincts and reads; its headers with an empty tile
// are a hundred bytes, refused before the library takes 150 MB for them.
TEST(J2KReadLimits, PrecinctsAndCodeBlocksBeyondWhatTheDataCouldHoldAreRefused) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("head -c $((512 * 512)) /dev/zero > z.raw && opj_compress -i z.raw -o x.j2k -F 512,512,1,8,u "
                      "-n 6 -c [2,2],[2,2],[2,2],[2,2],[2,2],[2,2] -b 4,4"))
      << dir.Log();
  const std::string whole = ReadFile(dir / "x.j2k");
  const std::size_t tile = whole.find("\xFF\x90"), data = whole.find("\xFF\x93", tile);
  ASSERT_NE(data, std::string::npos);
  std::string headers = whole.substr(0, data + 2) + "\xFF\xD9";
  headers.replace(tile + 6, 4, std::string(4, '\0'));  // the tile-part runs to the end
  if (!ResetPeakResident()) GTEST_SKIP() << "the system keeps the peak resident memory";
  const std::int64_t before = PeakResidentBytes();
  TMemoryStream stream;
  LoadStream(stream, headers);
  ReadTarget refused;
  J2KReadStream(stream, refused.raster, refused.params, refused.progress, false);
  EXPECT_TRUE(refused.aborting);
  EXPECT_LT(PeakResidentBytes() - before, 64 << 20);
  LoadStream(stream, whole);
  ReadTarget read;
  J2KReadStream(stream, read.raster, read.params, read.progress, false);
  ASSERT_FALSE(read.aborting);
  EXPECT_EQ(read.raster.GetWidth(), 512);
}
