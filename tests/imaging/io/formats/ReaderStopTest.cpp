// Every reader stopped: from its own progress event at its first report, at a middle one and
// at the one before its last, and by a stop asked for before it begins, as a stop from
// another thread can come between the load's start and the reader's set-up. Where the stop
// is noticed is counted (the reports that come after it; the raster and mask set up after
// it), never timed. The pictures are small, made by independent tools, but tall enough for
// several bands of rows.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/codecs/jpeg2000/J2KBands.h"
#include "imaging/io/codecs/jpeg2000/J2KFilter.h"
#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/codecs/png/PngCodec.h"
#include "imaging/io/formats/LZWHooks.h"
#include "imaging/io/formats/avi/AviFrame.h"
#include "imaging/io/formats/bmp/BmpFilter.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/io/formats/pcx/PcxFilter.h"
#include "imaging/io/formats/pnm/PnmFilter.h"
#include "imaging/io/formats/tga/TgaFilter.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// 40 x 600: three bands of rows and more.
constexpr const char* kSource = "convert -size 40x600 gradient:red-blue -depth 8 src.ppm";

struct Reader {
  const char* name;
  const char* make;  // writes x.* from src.ppm
  const char* file;
  std::function<void(TStream&, ReadTarget&)> read;
  bool reports = true;  // the reader reports progress
};

void ReadTiff(TStream& s, ReadTarget& t) {
  std::int32_t pages = 0;
  t.params.TIFF_ApplyOrientation = true;
  TIFFReadStream(&t.raster, s, pages, &t.params, t.progress, false, t.mask, false, false);
}
void ReadGif(TStream& s, ReadTarget& t) {
  std::int32_t count = 0;
  t.params.GIF_LZWDecompress = GIFLZWDecompress;
  ReadGifStream(s, t.raster, count, t.params, t.progress, false, t.mask, false);
}
void ReadPnm(TStream& s, ReadTarget& t) { PXMReadStream(s, t.raster, t.params, t.progress, false); }
void ReadBmp(TStream& s, ReadTarget& t) { BMPReadStream(s, t.raster, 0, t.params, t.progress, false); }
void ReadPcx(TStream& s, ReadTarget& t) { ReadPcxStream(s, t.raster, t.params, 0, t.progress, false); }
void ReadTga(TStream& s, ReadTarget& t) { ReadTGAStream(s, t.raster, t.params, t.progress, false, t.mask, false); }
void ReadJpeg(TStream& s, ReadTarget& t) { ReadJPegStream(s, nullptr, t.raster, t.params, t.progress, false, false); }
void ReadJ2K(TStream& s, ReadTarget& t) { J2KReadStream(s, t.raster, t.params, t.progress, false); }
// In bands of 64 rows or fewer, each one call of the library.
void ReadJ2KBands(TStream& s, ReadTarget& t) {
  const std::int64_t previous = J2KSetBandPixels(40 * 64);
  J2KReadStream(s, t.raster, t.params, t.progress, false);
  J2KSetBandPixels(previous);
}
void ReadPng(TStream& s, ReadTarget& t) { ReadPNGStream(s, t.raster, t.params, t.progress, false, t.mask, false); }
void ReadIco(TStream& s, ReadTarget& t) { ICOReadStream(s, t.raster, t.params, false, t.progress, t.mask, false); }
// The first frame of an AVI file, as the image loads read it.
void ReadAvi(TStream& s, ReadTarget& t) {
  TAviReader reader;
  std::vector<std::uint8_t> data;
  if (reader.Open(s, t.progress) && reader.ReadFrame(0, data, t.progress)) DecodeAviFrame(reader.Video(), data, t.raster, t.params, t.progress);
}

const Reader kReaders[] = {
    {"PPM", "cp src.ppm x.ppm", "x.ppm", ReadPnm},
    {"PGM", "convert src.ppm -colorspace gray x.pgm", "x.pgm", ReadPnm},
    {"PBM", "convert src.ppm -monochrome x.pbm", "x.pbm", ReadPnm},
    {"PlainPPM", "pnmtoplainpnm src.ppm > x.ppm", "x.ppm", ReadPnm},
    {"PlainPGM", "convert src.ppm -colorspace gray pgm:- | pnmtoplainpnm > x.pgm", "x.pgm", ReadPnm},
    {"PlainPBM", "convert src.ppm -monochrome pbm:- | pnmtoplainpnm > x.pbm", "x.pbm", ReadPnm},
    {"GIF", "convert src.ppm x.gif", "x.gif", ReadGif},
    {"GIFInterlaced", "convert src.ppm -interlace GIF x.gif", "x.gif", ReadGif},
    {"TIFF", "convert src.ppm -compress none x.tif", "x.tif", ReadTiff},
    {"TIFFAlpha", "convert src.ppm -alpha set -compress none x.tif", "x.tif", ReadTiff},
    {"TIFFPlanar", "convert src.ppm -interlace plane x.tif", "x.tif", ReadTiff},
    {"TIFFTiled", "convert src.ppm -define tiff:tile-geometry=16x16 x.tif", "x.tif", ReadTiff},
    {"TIFFTurned", "convert src.ppm -orient RightTop x.tif", "x.tif", ReadTiff},
    {"TIFFFax", "convert src.ppm -monochrome -compress group4 x.tif", "x.tif", ReadTiff},
    {"TIFFJpeg", "convert src.ppm -compress jpeg x.tif", "x.tif", ReadTiff},
    {"BMP", "convert src.ppm BMP3:x.bmp", "x.bmp", ReadBmp},
    {"BMPRle", "convert src.ppm -colors 200 -compress rle BMP3:x.bmp", "x.bmp", ReadBmp},
    {"PCX", "convert src.ppm x.pcx", "x.pcx", ReadPcx},
    {"TGA", "convert src.ppm -alpha set x.tga", "x.tga", ReadTga},
    {"TGARle", "convert src.ppm -compress rle x.tga", "x.tga", ReadTga},
    {"JPEG", "convert src.ppm x.jpg", "x.jpg", ReadJpeg},
    {"JPEGProgressive", "convert src.ppm -interlace plane x.jpg", "x.jpg", ReadJpeg},
    {"JPEG2000", "opj_compress -i src.ppm -o x.jp2", "x.jp2", ReadJ2K},
    {"JPEG2000Bands", "opj_compress -i src.ppm -o x.jp2 -I -r 4", "x.jp2", ReadJ2KBands},
    {"PNG", "convert src.ppm -alpha set PNG32:x.png", "x.png", ReadPng},
    {"PNGInterlaced", "convert src.ppm -interlace png x.png", "x.png", ReadPng},
    {"ICO", "convert src.ppm -resize 40x256! -alpha set x.ico", "x.ico", ReadIco, false},
    {"AVI", "ffmpeg -y -v error -i src.ppm -c:v rawvideo -pix_fmt bgr24 x.avi", "x.avi", ReadAvi, false},
    {"AVIMotionJpeg", "ffmpeg -y -v error -i src.ppm -c:v mjpeg x.avi", "x.avi", ReadAvi, false},
};

// The reader's file, made once for both tests; empty when a tool failed.
std::string MadeFile(const Reader& R) {
  static ToolDir dir;
  static const bool source = dir.Run(kSource);
  static std::map<std::string, std::string> made;
  const auto known = made.find(R.name);
  if (known != made.end()) return known->second;
  const std::string bytes = source && dir.Run(R.make) ? ReadFile(dir / R.file) : std::string();
  if (bytes.empty()) ADD_FAILURE() << dir.Log();
  return made[R.name] = bytes;
}

class ReaderStop : public ::testing::TestWithParam<Reader> {
 protected:
  void SetUp() override {
    bytes = MadeFile(GetParam());
    ASSERT_FALSE(bytes.empty());
  }
  // Reads the file, asking for the stop at report StopAt (from 1; 0 never); the reports
  // made in all.
  int Read(ReadTarget& t, int StopAt) {
    TMemoryStream stream;
    LoadStream(stream, bytes);
    int reports = 0;
    t.progress.OnProgress = [&](TObject*, std::int32_t) {
      if (++reports == StopAt) t.aborting = true;
    };
    GetParam().read(stream, t);
    return reports;
  }

  std::string bytes;
};

TEST_P(ReaderStop, AStopFromTheProgressIsNoticedAtOnce) {
  if (!GetParam().reports) GTEST_SKIP() << "the reader makes no reports to stop it from";
  int all = 0;
  {
    ReadTarget whole;
    all = Read(whole, 0);
    ASSERT_FALSE(whole.aborting);
    ASSERT_GE(all, 3);
  }
  for (const int stopAt : {1, all / 2, all - 1}) {
    SCOPED_TRACE("stopped at report " + std::to_string(stopAt) + " of " + std::to_string(all));
    ReadTarget t;
    EXPECT_EQ(Read(t, stopAt), stopAt) << "reports came after the stop";
    EXPECT_TRUE(t.aborting);
  }
}

TEST_P(ReaderStop, AStopBeforeTheLoadSetsUpNothing) {
  ReadTarget t;
  t.aborting = true;
  Read(t, 0);
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(t.raster.Width, 0) << "the raster was set up";
  EXPECT_TRUE(t.mask == nullptr || t.mask->Bits == nullptr) << "the mask was set up";
}

// A view freed on the interface thread asks the load's Stop; the reader's own flag learns it
// only at a report, so each set-up must look at Stop itself.
TEST_P(ReaderStop, AStopFromAnotherThreadBeforeAnyReportSetsUpNothing) {
  ReadTarget t;
  std::atomic<bool> stop = true;
  t.progress.Stop = &stop;
  Read(t, 0);
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(t.raster.Width, 0) << "the raster was set up";
  EXPECT_TRUE(t.mask == nullptr || t.mask->Bits == nullptr) << "the mask was set up";
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderStop, ::testing::ValuesIn(kReaders),
                         [](const auto& Info) { return std::string(Info.param.name); });

// A stop asked for from another thread while a reader reads its picture's data, as a view
// freed during a load asks for it: the stream sets the stop once the reads reach the middle
// of the file. The record is made as the I/O component makes it: the stop reaches the
// reader's Aborting at a progress report, or where the reader looks at the record's Stop.
// The reader must read little beyond that point, where a file read in one step, or taken in
// whole before the first report, would hold a freed view until the last byte.
class StopHalfwayStream : public TMemoryStream {
 public:
  explicit StopHalfwayStream(std::atomic<bool>& Stop) : stop_(Stop) {}
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    const std::int64_t from = Position();
    const std::int32_t got = TMemoryStream::Read(Buffer, Count);
    const std::int64_t middle = Size() / 2;
    if (stop_) {
      readPastStop_ += got;
    } else if (from < middle && Position() >= middle) {
      stop_ = true;
      readPastStop_ = Position() - middle;
    }
    return got;
  }
  // The bytes read past the point where the stop was asked for.
  std::int64_t ReadPastStop() const { return readPastStop_; }

 private:
  std::atomic<bool>& stop_;
  std::int64_t readPastStop_ = 0;
};

struct DataReader {
  const char* name;
  const char* make;  // writes x.* of several megabytes from src.ppm
  const char* file;
  std::function<void(TStream&, ReadTarget&)> read;
};

const DataReader kDataReaders[] = {
    {"PCX", "convert src.ppm x.pcx", "x.pcx", ReadPcx},
    {"PCX256", "convert src.ppm -posterize 4 -type palette x.pcx", "x.pcx", ReadPcx},
    {"JPEGProgressive", "convert src.ppm -interlace plane x.jpg", "x.jpg", ReadJpeg},
    {"GIF", "convert src.ppm x.gif", "x.gif", ReadGif},
    // A frame's chunk of megabytes.
    {"AVI", "ffmpeg -y -v error -i src.ppm -c:v rawvideo -pix_fmt bgr24 x.avi", "x.avi", ReadAvi},
    {"AVIMotionJpeg", "ffmpeg -y -v error -i src.ppm -c:v mjpeg -q:v 2 x.avi", "x.avi", ReadAvi},
    // A single tile's megabytes, which the library asks for in one read.
    {"JPEG2000", "opj_compress -i src.ppm -o x.jp2", "x.jp2", ReadJ2K},
};

class DataReadStop : public ::testing::TestWithParam<DataReader> {};

TEST_P(DataReadStop, AStopWhileTheDataAreReadEndsTheReading) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("convert -size 1500x1000 xc: +noise Random -depth 8 src.ppm") && dir.Run(GetParam().make))
      << dir.Log();
  ReadTarget t;
  std::atomic<bool> stop = false;
  t.progress.Stop = &stop;
  t.progress.OnProgress = [&](TObject*, std::int32_t) {
    if (stop) t.aborting = true;
  };
  StopHalfwayStream stream(stop);
  LoadStream(stream, ReadFile(dir / GetParam().file));
  GetParam().read(stream, t);
  EXPECT_TRUE(stop);
  EXPECT_TRUE(t.aborting);
  EXPECT_LT(stream.ReadPastStop(), stream.Size() / 8) << "the reader read on after the stop";
}

INSTANTIATE_TEST_SUITE_P(Readers, DataReadStop, ::testing::ValuesIn(kDataReaders),
                         [](const auto& Info) { return std::string(Info.param.name); });

// A long AVI file's chunks are walked, a small read each, before any frame is read: on a slow
// network file that alone takes long. A stop asked for from another thread during the walk,
// at the stream's 5000th read, ends it within a few hundred more.
class StopAtReadStream : public TMemoryStream {
 public:
  StopAtReadStream(std::atomic<bool>& Stop, int StopAt) : stop_(Stop), left_(StopAt) {}
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    if (stop_) ++readsAfterStop_;
    if (--left_ == 0) stop_ = true;
    return TMemoryStream::Read(Buffer, Count);
  }
  int ReadsAfterStop() const { return readsAfterStop_; }

 private:
  std::atomic<bool>& stop_;
  int left_;
  int readsAfterStop_ = 0;
};

TEST(AviWalkStop, AStopDuringTheWalkOfTheChunksEndsIt) {
  ToolDir dir;
  // Twenty thousand frames of 2 x 2 pixels, with their index: some 40000 reads in all.
  ASSERT_TRUE(dir.Run("ffmpeg -y -v error -f lavfi -i color=c=red:s=2x2:r=1000:d=20 -c:v rawvideo -pix_fmt bgr24 x.avi"))
      << dir.Log();
  ReadTarget t;
  std::atomic<bool> stop = false;
  t.progress.Stop = &stop;
  StopAtReadStream stream(stop, 5000);
  LoadStream(stream, ReadFile(dir / "x.avi"));
  TAviReader reader;
  EXPECT_FALSE(reader.Open(stream, t.progress));
  EXPECT_TRUE(stop);
  EXPECT_TRUE(t.aborting);
  EXPECT_LT(stream.ReadsAfterStop(), 1000) << "the walk went on after the stop";
}

// The library's own GIF decoder looks at the stop of the load it decodes for: a stop that
// comes while it decodes a frame of over a million pixels ends it before the last code,
// failed as damaged data do (the stream stays where it was).
bool gStop = false;
bool gDecoderRanOn = false;
void DecoderStoppedOnTheWay(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                            std::uint8_t* Indexes) {
  gStop = true;
  const std::int64_t at = Stream.Position();
  GIFLZWDecompress(Stream, Height, Width, Interlaced, Indexes);
  gDecoderRanOn = Stream.Position() != at;
}

TEST(GifDecoderStop, AStopDuringTheCodesEndsTheDecoding) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("convert -size 1000x1200 plasma:fractal -colors 64 x.gif")) << dir.Log();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / "x.gif"));
  ReadTarget t;
  t.progress.Aborting = &gStop;
  gStop = false;
  std::int32_t count = 0;
  t.params.GIF_LZWDecompress = DecoderStoppedOnTheWay;
  ReadGifStream(stream, t.raster, count, t.params, t.progress, false, t.mask, false);
  EXPECT_TRUE(gStop);
  EXPECT_FALSE(gDecoderRanOn) << "the decoder decoded every code after the stop";
  EXPECT_EQ(t.raster.Width, 0);
  EXPECT_EQ(GIFLZWStop, nullptr) << "the stop outlived the call";
}

// The decoder's own set-ups look at the stop too: the zeroing of a large frame's indexes
// alone, their first touch of memory, takes long. A stop asked for as the decoder is called
// leaves the indexes (marked beforehand) nearly all as they were.
std::int64_t gIndexesTouched = 0;
void DecoderStoppedAtItsCall(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                             std::uint8_t* Indexes) {
  const auto count = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
  std::fill_n(Indexes, count, 0xEE);
  gStop = true;
  GIFLZWDecompress(Stream, Height, Width, Interlaced, Indexes);
  gIndexesTouched = static_cast<std::int64_t>(count - static_cast<std::size_t>(std::count(Indexes, Indexes + count, 0xEE)));
}

TEST(GifDecoderStop, AStopAtTheCallLeavesTheIndexesAlone) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("convert -size 1000x1200 plasma:fractal -colors 64 x.gif && convert x.gif -interlace GIF i.gif"))
      << dir.Log();
  for (const char* name : {"x.gif", "i.gif"}) {
    SCOPED_TRACE(name);
    TMemoryStream stream;
    LoadStream(stream, ReadFile(dir / name));
    ReadTarget t;
    t.progress.Aborting = &gStop;
    gStop = false;
    gIndexesTouched = -1;
    std::int32_t count = 0;
    t.params.GIF_LZWDecompress = DecoderStoppedAtItsCall;
    ReadGifStream(stream, t.raster, count, t.params, t.progress, false, t.mask, false);
    EXPECT_GE(gIndexesTouched, 0) << "the decoder was not called";
    EXPECT_LT(gIndexesTouched, 1000 * 1200 / 8) << "the decoder set up the indexes after the stop";
    EXPECT_EQ(t.raster.Width, 0);
  }
}

// The library's decoding call, counted, stopping the load from inside the call numbered
// gStopInDecode (as a view freed from another thread while it decodes does) or failing that
// call as damaged data do. The call may run on a thread of its own, which the stopped load
// leaves behind.
std::atomic<int> gDecodes = 0;
std::atomic<int> gStopInDecode = 0;
std::atomic<int> gFailDecode = 0;
std::atomic<bool> gDecodeStop = false;
// The progress reports made before that call.
std::atomic<int> gReports = 0;
std::atomic<int> gReportsBefore = -1;

// A picture stopped, or failed, while one of its bands decodes: no band is decoded after
// that one, and the load ends stopped or failed, set up no further. Single-tile pictures,
// JP2 files whose palette or channel definitions the library would apply only in one call,
// and tiled files, whose bands are rows of tiles or bands of each tile.
struct BandStop {
  const char* name;
  int stopIn, failIn;  // the call (from 1) that stops or fails
  const char* make = "opj_compress -i src.ppm -o x.j2k";  // writes x.j2k or x.jp2 from src.ppm
  const char* file = "x.j2k";
};

#define JP2_BOXES "python3 " TOLVANE_JP2_BOXES
constexpr const char* kPaletteFile = "ppmtopgm src.ppm > g.pgm && opj_compress -i g.pgm -o g.j2k && " JP2_BOXES
                                     " g.j2k x.jp2 palette";
constexpr const char* kReversedFile = "opj_compress -i src.ppm -o c.j2k && " JP2_BOXES " c.j2k x.jp2 reversed";
constexpr const char* kTiledFile = "opj_compress -i src.ppm -o x.j2k -t 16,64 -n 4";
// Tiles too large for a call each: each is decoded in bands.
constexpr const char* kLargeTilesFile = "opj_compress -i src.ppm -o x.j2k -t 32,300 -n 4";

class J2KBandStop : public ::testing::TestWithParam<BandStop> {};

TEST_P(J2KBandStop, NoBandDecodesAfterTheStop) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kSource) && dir.Run(GetParam().make)) << dir.Log();
  TMemoryStream stream;
  LoadStream(stream, ReadFile(dir / GetParam().file));
  ReadTarget t;
  t.progress.Stop = &gDecodeStop;
  t.progress.OnProgress = [&](TObject*, std::int32_t) { ++gReports; };
  gDecodes = gReports = 0, gReportsBefore = -1, gDecodeStop = false;
  gStopInDecode = GetParam().stopIn, gFailDecode = GetParam().failIn;
  const std::int64_t previous = J2KSetBandPixels(40 * 64);
  J2KReadStream(stream, t.raster, t.params, t.progress, false);
  J2KSetBandPixels(previous);
  gStopInDecode = gFailDecode = 0;
  const int last = std::max(GetParam().stopIn, GetParam().failIn);
  EXPECT_EQ(gDecodes, last) << "bands were decoded after the stop";
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(gReports, gReportsBefore) << "rows were reported after the stop";
}

INSTANTIATE_TEST_SUITE_P(Bands, J2KBandStop,
                         ::testing::Values(BandStop{"StoppedInTheFirst", 1, 0}, BandStop{"StoppedInTheSecond", 2, 0},
                                           BandStop{"StoppedInTheLast", 10, 0}, BandStop{"FailedInTheFirst", 0, 1},
                                           BandStop{"FailedInTheFifth", 0, 5},
                                           BandStop{"PaletteStoppedInTheSecond", 2, 0, kPaletteFile, "x.jp2"},
                                           BandStop{"ChannelDefinitionsStoppedInTheThird", 3, 0, kReversedFile, "x.jp2"},
                                           BandStop{"TiledStoppedInTheSecond", 2, 0, kTiledFile},
                                           BandStop{"TiledFailedInTheFourth", 0, 4, kTiledFile},
                                           BandStop{"LargeTileStoppedInTheThird", 3, 0, kLargeTilesFile},
                                           BandStop{"LargeTileStoppedInTheEighth", 8, 0, kLargeTilesFile}),
                         [](const auto& Info) { return std::string(Info.param.name); });

}  // namespace

extern "C" OPJ_BOOL OPJ_CALLCONV opj_decode(opj_codec_t* Codec, opj_stream_t* Stream, opj_image_t* Image) {
  static const auto real = reinterpret_cast<OPJ_BOOL(OPJ_CALLCONV*)(opj_codec_t*, opj_stream_t*, opj_image_t*)>(
      dlsym(RTLD_NEXT, "opj_decode"));
  const int call = ++gDecodes;
  if (call == gStopInDecode || call == gFailDecode) gReportsBefore = gReports.load();
  if (call == gStopInDecode) gDecodeStop = true;
  if (call == gFailDecode) return OPJ_FALSE;
  return real(Codec, Stream, Image);
}
