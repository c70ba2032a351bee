// Files that independent tools wrote, damaged as users meet them: cut between two scans,
// strips shorter than their rows, fields naming what no decoder reads. Each fails to load,
// or (a JPEG) loads what it holds and says so through its warning count.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/formats/avi/AviWrite.h"
#include "tests/imaging/io/component/CutFiles.h"

namespace {

using namespace image_tools;
using cut_files::Load;

const char* kMakeDamagedFiles =
    "/usr/bin/convert -size 120x90 -seed 7 plasma:fractal -depth 8 p.ppm && "
    // Progressive JPEGs and one of a scan per component.
    "cjpeg -progressive p.ppm > cjpeg_progressive.jpg && printf '0;\\n1;\\n2;\\n' > scans.txt && "
    "cjpeg -scans scans.txt p.ppm > cjpeg_scans.jpg && /usr/bin/convert p.ppm -interlace JPEG magick_progressive.jpg && "
    // TIFF pages in strips, tiles and planes, with predictor, 16-bit samples and JPEG strips.
    "/usr/bin/convert p.ppm -compress none plain.tif && /usr/bin/convert p.ppm -depth 16 -compress none deep.tif && "
    "tiffcp -c lzw -r 8 plain.tif lzw_strips.tif && tiffcp -c lzw -t -w 32 -l 32 plain.tif lzw_tiles.tif && "
    "tiffcp -c lzw:2 -r 8 plain.tif predictor.tif && tiffcp -c lzw -p separate -r 8 plain.tif planar.tif && "
    "tiffcp -c lzw -r 2 deep.tif lzw_16bit.tif && tiffcp -c jpeg -r 16 plain.tif jpeg_strips.tif && "
    "tiffcp -c packbits -r 8 plain.tif packbits.tif && tiffcp -c none -r 8 plain.tif strips.tif && "
    // Fax pages of one bit, grey and palette pages.
    "/usr/bin/convert p.ppm -monochrome -depth 1 -compress none bw.tif && tiffcp -c g3 -r 8 bw.tif g3.tif && "
    "tiffcp -c g3:2d -r 8 bw.tif g3_2d.tif && tiffcp -c g4 -r 8 bw.tif g4.tif && "
    "/usr/bin/convert p.ppm -colorspace gray -compress none grey.tif && tiffcp -c lzw -r 8 grey.tif grey_lzw.tif && "
    "/usr/bin/convert p.ppm -colors 16 -type palette -compress none palette.tif && "
    // GIFs of giflib's, netpbm's and ImageMagick's writers (PIL's below).
    "/usr/bin/convert p.ppm -colors 200 q200.ppm && ppmtogif q200.ppm > netpbm.gif && "
    "/usr/bin/convert q200.ppm magick.gif && /usr/bin/convert q200.ppm -interlace GIF magick_interlaced.gif && "
    // AVI files of ffmpeg's, uncompressed and MJPEG, and a frame for the library's own writer.
    "ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=15 -frames:v 4 -c:v rawvideo -pix_fmt bgr24 ffmpeg24.avi && "
    "ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=15 -frames:v 4 -c:v mjpeg -q:v 3 ffmpeg_mjpeg.avi && "
    "/usr/bin/convert p.ppm -crop 32x24+0+0 +repage frame.ppm && cjpeg frame.ppm > frame.jpg && "
    // 8-bit PCX files of 16 colours, whose palettes follow their data behind a marker byte.
    "/usr/bin/convert p.ppm -colors 16 q16.ppm && ppmtopcx -8bit q16.ppm > netpbm16.pcx && "
    // A 32-bit icon with an alpha ramp.
    "/usr/bin/convert p.ppm -crop 48x32+0+0 +repage -alpha set -channel A -fx 'i/w' +channel magick32.ico && "
    "/usr/bin/python3 -c \"from PIL import Image\n"
    "import struct\n"
    "p = Image.open('p.ppm')\n"
    "p.save('pil_progressive.jpg', progressive=True)\n"
    // An icon of PIL's 24-bit BMP: its header with the height of colour and AND mask, the
    // rows, and an AND mask that clears nothing.
    "p.crop((0, 0, 48, 32)).save('q.bmp')\n"
    "b = open('q.bmp', 'rb').read()\n"
    "at = struct.unpack('<I', b[10:14])[0]\n"
    "image = b[14:22] + struct.pack('<i', 64) + b[26:at] + b[at:] + bytes(4 * 32)\n"
    "open('pil24.ico', 'wb').write(struct.pack('<HHHBBBBHHII', 0, 1, 1, 48, 32, 0, 0, 1, 24, len(image), 22) + image)\n"
    "p.quantize(200).save('pil8.bmp')\n"
    "p.quantize(200).save('pil.gif')\n"
    "p.quantize(16).save('pil16.pcx')\n"
    "\"";

class DamagedFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cut_files::InstallLzwCoders();
    dir_ = new ToolDir();
    ASSERT_TRUE(dir_->Run(kMakeDamagedFiles)) << "scripts/setup installs the tools" << dir_->Log();
  }
  static void TearDownTestSuite() { delete dir_; }

  static std::string Bytes(const char* name) { return ReadFile(*dir_ / name); }

  static ToolDir* dir_;
};
ToolDir* DamagedFiles::dir_ = nullptr;

// Where the scans of a JPEG start: its start-of-scan markers, which entropy-coded data never
// hold.
std::vector<std::size_t> ScanStarts(const std::string& jpeg) {
  std::vector<std::size_t> starts;
  for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2))
    starts.push_back(at);
  return starts;
}

TEST_F(DamagedFiles, JpegCutBeforeALaterScanWarnsOrFails) {
  for (const char* name : {"cjpeg_progressive.jpg", "cjpeg_scans.jpg", "magick_progressive.jpg", "pil_progressive.jpg"}) {
    SCOPED_TRACE(name);
    const std::string whole = Bytes(name);
    TRastekIO full(nullptr);
    Load(full, whole, rkftJPEG);
    ASSERT_FALSE(full.Aborting);
    ASSERT_EQ(full.IOParams->JPEG_WarningCount, 0);
    const std::vector<std::size_t> scans = ScanStarts(whole);
    ASSERT_GE(scans.size(), 3u);
    for (std::size_t i = 1; i < scans.size(); ++i) {
      SCOPED_TRACE("cut before scan " + std::to_string(i + 1));
      TRastekIO cut(nullptr);
      Load(cut, whole.substr(0, scans[i]), rkftJPEG);
      EXPECT_TRUE(cut.Aborting || cut.IOParams->JPEG_WarningCount > 0);
    }
  }
}

// The first value of a field of a little-endian TIFF's first page: where it lies and its
// size (2 or 4 bytes); 0 when the page has no such field.
struct TiffValue {
  std::size_t at = 0;
  std::size_t size = 0;
};
TiffValue FirstValue(const std::string& tiff, std::uint32_t tag) {
  const std::size_t ifd = LeDwordAt(tiff, 4);
  for (std::size_t e = ifd + 2; e < ifd + 2 + 12 * LeWordAt(tiff, ifd); e += 12) {
    if (LeWordAt(tiff, e) != tag) continue;
    const std::size_t size = LeWordAt(tiff, e + 2) == 3 ? 2 : 4;
    return {LeDwordAt(tiff, e + 4) * size <= 4 ? e + 8 : LeDwordAt(tiff, e + 8), size};
  }
  return {};
}

// Writes the Size low bytes of Value at At, least significant first, as TIFF (little-endian)
// and AVI files hold their numbers.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t size = 4) {
  for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The file with the first value of the field set to Value.
std::string WithFirstValue(std::string tiff, std::uint32_t tag, std::uint32_t value) {
  const TiffValue v = FirstValue(tiff, tag);
  EXPECT_NE(v.at, 0u) << "no field " << tag;
  if (v.at != 0) PutLittleEndian(tiff, v.at, value, v.size);
  return tiff;
}

std::uint32_t FirstValueOf(const std::string& tiff, std::uint32_t tag) {
  const TiffValue v = FirstValue(tiff, tag);
  return v.size == 2 ? LeWordAt(tiff, v.at) : LeDwordAt(tiff, v.at);
}

// The file with the first page's field Tag renamed To: the page no longer has the field.
std::string WithFieldRenamed(std::string tiff, std::uint32_t tag, std::uint32_t to) {
  const std::size_t ifd = LeDwordAt(tiff, 4);
  for (std::size_t e = ifd + 2; e < ifd + 2 + 12 * LeWordAt(tiff, ifd); e += 12) {
    if (LeWordAt(tiff, e) != tag) continue;
    tiff[e] = static_cast<char>(to & 0xFF);
    tiff[e + 1] = static_cast<char>(to >> 8);
    return tiff;
  }
  ADD_FAILURE() << "no field " << tag;
  return tiff;
}

constexpr std::uint32_t kBitsPerSample = 258, kCompression = 259, kPhotometric = 262, kSamplesPerPixel = 277,
                        kStripByteCounts = 279, kPredictor = 317, kColorMap = 320, kTileByteCounts = 325;
// A private field number, which no reader takes for a ColorMap.
constexpr std::uint32_t kPrivateField = 65000;

TEST_F(DamagedFiles, TiffBlockShorterThanItsRowsFails) {
  // The first byte count halved, or (where whole rows would still fail) one byte short.
  struct Case {
    const char* name;
    std::uint32_t counts;
    bool halved;
  };
  for (const Case& c : {Case{"lzw_strips.tif", kStripByteCounts, true}, Case{"lzw_tiles.tif", kTileByteCounts, true},
                        Case{"predictor.tif", kStripByteCounts, true}, Case{"planar.tif", kStripByteCounts, true},
                        Case{"lzw_16bit.tif", kStripByteCounts, true}, Case{"jpeg_strips.tif", kStripByteCounts, true},
                        Case{"packbits.tif", kStripByteCounts, false}, Case{"strips.tif", kStripByteCounts, false}}) {
    SCOPED_TRACE(c.name);
    const std::string whole = Bytes(c.name);
    TRastekIO full(nullptr);
    Load(full, whole, rkftTIFF);
    ASSERT_FALSE(full.Aborting);
    ASSERT_EQ(full.IOParams->JPEG_WarningCount, 0);
    TRastekIO cut(nullptr);
    const std::uint32_t count = FirstValueOf(whole, c.counts);
    Load(cut, WithFirstValue(whole, c.counts, c.halved ? count / 2 : count - 1), rkftTIFF);
    EXPECT_TRUE(cut.Aborting || cut.IOParams->JPEG_WarningCount > 0);
  }
}

// Unknown values, uncompressed RGB samples named YCbCr or CMYK, fax codes for samples of more
// than one bit, and palette pages without their colours, which no decoder reads.
TEST_F(DamagedFiles, TiffWithoutADecoderForItsSamplesFails) {
  struct Case {
    const char* name;
    std::uint32_t tag;
    std::uint32_t value;
  };
  for (const Case& c : {Case{"plain.tif", kPhotometric, 0xFFFF}, Case{"predictor.tif", kPredictor, 0xFFFF},
                        Case{"plain.tif", kPhotometric, 6}, Case{"plain.tif", kPhotometric, 5},
                        Case{"plain.tif", kCompression, 2}, Case{"plain.tif", kCompression, 3},
                        Case{"plain.tif", kCompression, 4}, Case{"grey.tif", kCompression, 3},
                        Case{"grey.tif", kCompression, 4}, Case{"deep.tif", kCompression, 4},
                        Case{"jpeg_strips.tif", kCompression, 3}, Case{"g3.tif", kBitsPerSample, 2},
                        Case{"g3.tif", kSamplesPerPixel, 2}, Case{"g4.tif", kBitsPerSample, 8},
                        Case{"grey_lzw.tif", kPhotometric, 3}}) {
    SCOPED_TRACE(std::string(c.name) + " with field " + std::to_string(c.tag) + " " + std::to_string(c.value));
    TRastekIO io(nullptr);
    Load(io, WithFirstValue(Bytes(c.name), c.tag, c.value), rkftTIFF);
    EXPECT_TRUE(io.Aborting);
  }
  TRastekIO whole(nullptr);
  Load(whole, Bytes("palette.tif"), rkftTIFF);
  ASSERT_FALSE(whole.Aborting);
  TRastekIO io(nullptr);
  Load(io, WithFieldRenamed(Bytes("palette.tif"), kColorMap, kPrivateField), rkftTIFF);
  EXPECT_TRUE(io.Aborting);
}

// A host's LZW decompressor, which the reader cannot ask how far into the strip it read.
std::uint8_t* HostTIFFLZWDecompress(const std::uint8_t* Data, std::int32_t LineSize, void*& State) {
  return TIFFLZWDecompress(Data, LineSize, State);
}

// A strip 1 to 4 bytes short of its byte count loses at most its end code and the bits that
// pad it: it fails, or it loads the whole file's pixels, through the library's own LZW
// decompressor and through a host's.
TEST_F(DamagedFiles, TiffStripAFewBytesShortFailsOrLoadsWhole) {
  struct Case {
    const char* name;
    std::uint32_t counts;
  };
  for (const Case& c : {Case{"lzw_strips.tif", kStripByteCounts}, Case{"lzw_tiles.tif", kTileByteCounts},
                        Case{"predictor.tif", kStripByteCounts}, Case{"planar.tif", kStripByteCounts},
                        Case{"lzw_16bit.tif", kStripByteCounts}, Case{"grey_lzw.tif", kStripByteCounts},
                        Case{"g3.tif", kStripByteCounts}, Case{"g3_2d.tif", kStripByteCounts},
                        Case{"g4.tif", kStripByteCounts}}) {
    SCOPED_TRACE(c.name);
    const std::string whole = Bytes(c.name);
    for (const TTIFFLZWDecompFunc lzw : {TIFFLZWDecompress, HostTIFFLZWDecompress}) {
      SCOPED_TRACE(lzw == TIFFLZWDecompress ? "the library's LZW decompressor" : "a host's");
      TRastekIO full(nullptr);
      full.IOParams->TIFF_LZWDecompress = lzw;
      Load(full, whole, rkftTIFF);
      ASSERT_FALSE(full.Aborting);
      const std::uint32_t count = FirstValueOf(whole, c.counts);
      for (std::uint32_t shorter = 1; shorter <= 4; ++shorter) {
        SCOPED_TRACE(std::to_string(shorter) + " bytes short");
        TRastekIO cut(nullptr);
        cut.IOParams->TIFF_LZWDecompress = lzw;
        Load(cut, WithFirstValue(whole, c.counts, count - shorter), rkftTIFF);
        EXPECT_TRUE(cut.Aborting || SamePixels(*cut.GetRKBitmap(), *full.GetRKBitmap()));
      }
    }
  }
}

// Both rasters hold the same alpha, or neither has any.
::testing::AssertionResult SameAlpha(TRKBitmap& a, TRKBitmap& b) {
  if (a.GetHasAlphaChannel() != b.GetHasAlphaChannel()) return ::testing::AssertionFailure() << "alpha on one only";
  if (!a.GetHasAlphaChannel()) return ::testing::AssertionSuccess();
  for (std::int32_t y = 0; y < a.Height; ++y)
    for (std::int32_t x = 0; x < a.Width; ++x)
      if (a.GetAlpha(x, y) != b.GetAlpha(x, y))
        return ::testing::AssertionFailure() << "alpha at (" << x << ", " << y << ") " << int{a.GetAlpha(x, y)}
                                             << " against " << int{b.GetAlpha(x, y)};
  return ::testing::AssertionSuccess();
}

TEST_F(DamagedFiles, CursorImageLoadsAsTheSameBytesAsAnIcon) {
  for (const char* name : {"pil24.ico", "magick32.ico"}) {
    SCOPED_TRACE(name);
    std::string bytes = Bytes(name);
    TRastekIO icon(nullptr);
    Load(icon, bytes, rkftICO);
    ASSERT_FALSE(icon.Aborting);
    bytes[2] = 2;  // the directory's type: a cursor
    TRastekIO cursor(nullptr);
    Load(cursor, bytes, rkftCUR);
    ASSERT_FALSE(cursor.Aborting);
    EXPECT_TRUE(SamePixels(*cursor.GetRKBitmap(), *icon.GetRKBitmap()));
    EXPECT_TRUE(SameAlpha(*cursor.GetRKBitmap(), *icon.GetRKBitmap()));
  }
}

TEST_F(DamagedFiles, BmpThatNoDecoderReadsFails) {
  const std::string whole = Bytes("pil8.bmp");
  TRastekIO full(nullptr);
  Load(full, whole, rkftBMP);
  ASSERT_FALSE(full.Aborting);
  // The info header's bit count (at 28) and compression (at 30).
  struct Case {
    const char* name;
    char bits;
    char compression;
  };
  for (const Case& c : {Case{"8-bit bit fields", 8, 3}, Case{"64-bit", 64, 0}, Case{"8-bit run lengths of 4", 8, 2},
                        Case{"2-bit", 2, 0}}) {
    SCOPED_TRACE(c.name);
    std::string bytes = whole;
    bytes[28] = c.bits;
    bytes[30] = c.compression;
    TRastekIO io(nullptr);
    Load(io, bytes, rkftBMP);
    EXPECT_TRUE(io.Aborting);
  }
}

// Where the first frame's image descriptor of a GIF starts: after the screen descriptor, its
// colour table and the extensions before the frame.
std::size_t FirstFrame(const std::string& gif) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(gif.at(at)); };
  std::size_t at = 13 + ((byte(10) & 0x80) != 0 ? 3u << ((byte(10) & 7) + 1) : 0);
  while (byte(at) == 0x21) {
    for (at += 2; byte(at) != 0; at += byte(at) + 1u) {
    }
    ++at;
  }
  return byte(at) == 0x2C ? at : 0;
}

TEST_F(DamagedFiles, GifFrameTallerThanItsDataFails) {
  for (const char* name : {"netpbm.gif", "magick.gif", "magick_interlaced.gif", "pil.gif"}) {
    SCOPED_TRACE(name);
    std::string bytes = Bytes(name);
    TRastekIO full(nullptr);
    Load(full, bytes, rkftGIF);
    ASSERT_FALSE(full.Aborting);
    const std::size_t frame = FirstFrame(bytes);
    ASSERT_NE(frame, 0u);
    // One more row on the screen and in the frame.
    ++bytes[8];
    ++bytes[frame + 7];
    TRastekIO io(nullptr);
    Load(io, bytes, rkftGIF);
    EXPECT_TRUE(io.Aborting);
  }
}

// Four frames of the library's AVI writer: the frame's rows, or its JPEG file as it is.
void WriteOwnAvi(const std::string& path, const std::string& ppm, const std::string& jpeg, bool motionJpeg) {
  TRKBitmap raster;
  RasterFrom(ReadNetpbm(ppm), raster);
  const std::string jpegBytes = ReadFile(jpeg);
  const std::vector<std::uint8_t> frame =
      motionJpeg ? std::vector<std::uint8_t>(jpegBytes.begin(), jpegBytes.end()) : AviUncompressedFrame(raster);
  TMemoryStream stream;
  TAviWriter writer;
  TAviWriteFormat format;
  format.Width = raster.Width;
  format.Height = raster.Height;
  format.MotionJpeg = motionJpeg;
  ASSERT_TRUE(writer.Begin(stream, format));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(writer.AddFrame(frame));
  ASSERT_TRUE(writer.Finish());
  WriteFile(path, StreamBytes(stream));
}

// Where the data of the frame chunks of an AVI's movie list lie: their offsets and sizes.
std::vector<std::pair<std::size_t, std::size_t>> FrameChunks(const std::string& avi) {
  std::vector<std::pair<std::size_t, std::size_t>> frames;
  for (std::size_t at = avi.find("movi") + 4; at + 8 <= avi.size();) {
    const std::size_t size = LeDwordAt(avi, at + 4);
    const std::string id = avi.substr(at, 4);
    if (id == "00db" || id == "00dc") frames.emplace_back(at + 8, size);
    if (id == "idx1") break;
    at += 8 + size + (size & 1);
  }
  return frames;
}

// The four-frame AVI files of ffmpeg's writer and of the library's own, uncompressed and
// MJPEG, written into the tools' folder.
std::vector<std::string> FourFrameAvis(const ToolDir& dir) {
  WriteOwnAvi(dir / "own24.avi", dir / "frame.ppm", dir / "frame.jpg", false);
  WriteOwnAvi(dir / "own_mjpeg.avi", dir / "frame.ppm", dir / "frame.jpg", true);
  return {"ffmpeg24.avi", "ffmpeg_mjpeg.avi", "own24.avi", "own_mjpeg.avi"};
}

TEST_F(DamagedFiles, AviFrameThatCannotBeReadFailsAndLeavesTheImage) {
  for (const std::string& name : FourFrameAvis(*dir_)) {
    SCOPED_TRACE(name);
    const std::string whole = Bytes(name.c_str());
    const auto frames = FrameChunks(whole);
    ASSERT_EQ(frames.size(), 4u);
    // Cut inside the third frame: the file still lists it.
    WriteFile(*dir_ / "cut.avi", whole.substr(0, frames[2].first + frames[2].second / 2));
    TRastekIO io(nullptr);
    ASSERT_GE(io.OpenAVIFile(*dir_ / "cut.avi"), 3);
    io.GetRKBitmap()->Allocate(3, 2, rk24RGB);
    io.LoadFromAVI(2);
    EXPECT_TRUE(io.Aborting);
    EXPECT_EQ(io.GetRKBitmap()->Width, 3);
  }
}

// Cut anywhere from the movie list's start to inside the first frame's chunk header, or with
// a movie list of no chunks: no frame to open.
TEST_F(DamagedFiles, AviWithoutAFrameFailsToOpen) {
  for (const std::string& name : FourFrameAvis(*dir_)) {
    SCOPED_TRACE(name);
    const std::string whole = Bytes(name.c_str());
    const std::size_t movie = whole.find("movi");
    const std::size_t firstData = FrameChunks(whole).at(0).first;
    std::vector<std::pair<std::string, std::string>> damaged;
    for (std::size_t size = movie - 8; size < firstData; ++size)
      damaged.emplace_back("cut to " + std::to_string(size), whole.substr(0, size));
    for (const std::uint32_t listSize : {0u, 4u}) {
      std::string bytes = whole;
      PutLittleEndian(bytes, movie - 4, listSize);
      damaged.emplace_back("movie list of " + std::to_string(listSize) + " bytes", bytes);
    }
    for (const auto& [what, bytes] : damaged) {
      SCOPED_TRACE(what);
      WriteFile(*dir_ / "damaged.avi", bytes);
      TRastekIO io(nullptr);
      EXPECT_EQ(io.OpenAVIFile(*dir_ / "damaged.avi"), 0);
      EXPECT_TRUE(io.Aborting);
    }
  }
}

// One frame chunk whose size field is wrong: the index still finds the frames after it, and
// the damaged frame fails rather than loading bytes of its neighbours.
TEST_F(DamagedFiles, AviChunkOfAWrongSizeLosesNoLaterFrame) {
  for (const std::string& name : FourFrameAvis(*dir_)) {
    SCOPED_TRACE(name);
    const std::string whole = Bytes(name.c_str());
    const auto frames = FrameChunks(whole);
    ASSERT_EQ(frames.size(), 4u);
    TRastekIO reference(nullptr);
    ASSERT_EQ(reference.OpenAVIFile(*dir_ / name), 4);
    const std::size_t size = frames[1].second;
    for (const std::size_t wrong : {size + 1, size + 2, size / 2, size * 2, std::size_t{0}}) {
      SCOPED_TRACE("second frame's size " + std::to_string(wrong) + " for " + std::to_string(size));
      std::string bytes = whole;
      PutLittleEndian(bytes, frames[1].first - 4, static_cast<std::uint32_t>(wrong));
      WriteFile(*dir_ / "damaged.avi", bytes);
      TRastekIO io(nullptr);
      ASSERT_EQ(io.OpenAVIFile(*dir_ / "damaged.avi"), 4);
      io.GetRKBitmap()->Allocate(3, 2, rk24RGB);
      io.LoadFromAVI(1);
      EXPECT_TRUE(io.Aborting);
      EXPECT_EQ(io.GetRKBitmap()->Width, 3);
      for (const std::int32_t later : {2, 3}) {
        io.LoadFromAVI(later);
        reference.LoadFromAVI(later);
        EXPECT_FALSE(io.Aborting);
        EXPECT_TRUE(SamePixels(*io.GetRKBitmap(), *reference.GetRKBitmap())) << "frame " << later;
      }
    }
  }
}

TEST_F(DamagedFiles, DamagedMjpegFrameWarns) {
  WriteOwnAvi(*dir_ / "own_mjpeg.avi", *dir_ / "frame.ppm", *dir_ / "frame.jpg", true);
  for (const char* name : {"ffmpeg_mjpeg.avi", "own_mjpeg.avi"}) {
    SCOPED_TRACE(name);
    std::string bytes = Bytes(name);
    const auto frames = FrameChunks(bytes);
    ASSERT_FALSE(frames.empty());
    // An end-of-image marker halfway through the first frame's entropy-coded data.
    const std::size_t scan = bytes.find("\xFF\xDA", frames[0].first);
    ASSERT_LT(scan, frames[0].first + frames[0].second);
    bytes.replace((scan + frames[0].first + frames[0].second) / 2, 2, "\xFF\xD9");
    WriteFile(*dir_ / "damaged.avi", bytes);
    TRastekIO io(nullptr);
    ASSERT_EQ(io.OpenAVIFile(*dir_ / "damaged.avi"), 4);
    io.LoadFromAVI(0);
    EXPECT_TRUE(io.Aborting || io.IOParams->JPEG_WarningCount > 0);
  }
}

// Cut inside the palette, where the byte 769 from the new end is the marker's value by
// chance: the image data run past that byte, so its last 768 bytes are no palette.
TEST_F(DamagedFiles, PcxCutWhereAPaletteMarkerSeemsToStandFails) {
  for (const char* name : {"netpbm16.pcx", "pil16.pcx"}) {
    SCOPED_TRACE(name);
    const std::string whole = Bytes(name);
    TRastekIO full(nullptr);
    Load(full, whole, rkftPCX);
    ASSERT_FALSE(full.Aborting);
    int cuts = 0;
    for (std::size_t size = whole.size() - 768; size < whole.size(); ++size) {
      if (whole[size - 769] != 0x0C) continue;
      SCOPED_TRACE("cut to " + std::to_string(size));
      ++cuts;
      TRastekIO cut(nullptr);
      Load(cut, whole.substr(0, size), rkftPCX);
      EXPECT_TRUE(cut.Aborting);
    }
    EXPECT_GT(cuts, 0);
  }
}

}  // namespace
