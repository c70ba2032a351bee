// Frames of AVI files that ffmpeg wrote (uncompressed 8-, 24- and 32-bit, MJPEG), compared
// with the frames ffmpeg and djpeg decode, and the ways opening and loading fail.

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/component/RastekIO.h"
#include "imaging/model/support/ScreenValues.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// Builds four short clips and a sound-only file once for the suite, then gives each test a fresh
// component whose finish-work steps are counted. Tests open a clip, load frames by zero-based
// index, and read the outcome from the component's raster, Aborting and IOParams. Some tests patch
// header bytes or cut a clip short and open the altered copy from the same directory. A frame can
// be loaded only while a file is open, and opening another file drops the one before.
class AVIFrames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new ToolDir;
    const std::string source = "ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=15 -frames:v 4 ";
    // The select filter and the JPEG numbering must name the same frame as LoadFromAVI(2): select
    // counts from 0, while the extracted JPEGs count from 1, so index 2 is mj-3.jpg. The MJPEG
    // frames are copied out without re-encoding, so djpeg decodes the very data stored in the
    // clip. The "|| exit 1" matters because a shell loop otherwise returns the status of its last
    // round alone.
    ASSERT_TRUE(dir->Run(source + "-c:v rawvideo -pix_fmt bgr24 r24.avi && " + source +
                         "-c:v rawvideo -pix_fmt bgra r32.avi && " + source + "-c:v rawvideo -pix_fmt pal8 r8.avi && " +
                         source + "-c:v mjpeg -q:v 3 mj.avi && "
                         "ffmpeg -v error -f lavfi -i sine=d=0.1 -c:a pcm_s16le sound.avi && "
                         "for f in r24 r32 r8; do ffmpeg -v error -i $f.avi -vf 'select=eq(n\\,2)' -frames:v 1 "
                         "-pix_fmt rgb24 $f-2.ppm || exit 1; done && "
                         "ffmpeg -v error -i mj.avi -c:v copy -f image2 mj-%d.jpg && djpeg -ppm mj-3.jpg >mj-2.ppm"))
        << dir->Log();
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  // The counter runs on until a test clears it, so a test that loads repeatedly and checks for one
  // step must reset it between loads.
  void SetUp() override { io.OnFinishWork = [this](TObject*) { ++finished; }; }

  static ToolDir* dir;
  TRastekIO io{nullptr};
  int finished = 0;
};
ToolDir* AVIFrames::dir = nullptr;

TEST_F(AVIFrames, FramesDecodeToWhatTheToolsDecode) {
  // The 32-bit clip is expected to report three samples, as its fourth byte is not counted, and
  // the palette clip one sample of eight bits.
  const struct {
    const char* name;
    std::int32_t bitsPerSample;
    std::int32_t samplesPerPixel;
  } cases[] = {{"r24", 8, 3}, {"r32", 8, 3}, {"r8", 8, 1}, {"mj", 8, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(io.OpenAVIFile(*dir / (std::string(c.name) + ".avi")), 4);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(io.IOParams->AVI_FrameCount, 4);
    io.LoadFromAVI(2);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(finished, 1);
    // Cleared for the next clip, since all four share this fixture object.
    finished = 0;
    EXPECT_TRUE(SamePixels(*io.GetRKBitmap(), ReadNetpbm(*dir / (std::string(c.name) + "-2.ppm"))));
    EXPECT_EQ(io.IOParams->BitsPerSample, c.bitsPerSample);
    EXPECT_EQ(io.IOParams->SamplesPerPixel, c.samplesPerPixel);
    EXPECT_EQ(io.IOParams->Width, 32);
    EXPECT_EQ(io.IOParams->Height, 24);
    EXPECT_EQ(io.IOParams->DpiX, gSystemDPIX);
    // 15 frames per second: 66 ms a frame.
    EXPECT_EQ(io.IOParams->AVI_FrameDelayTime, 66);
  }
}

TEST_F(AVIFrames, IndexesOutOfRangeLeaveTheImage) {
  ASSERT_EQ(io.OpenAVIFile(*dir / "r24.avi"), 4);
  // With four frames the valid indexes are 0 to 3, so 4 is the first one past the end.
  for (const std::int32_t index : {4, -1, 1000}) {
    SCOPED_TRACE(index);
    // A 3 by 2 raster serves as a marker: the clip's frames are 32 wide, so a load that went
    // through would change the width.
    io.GetRKBitmap()->Allocate(3, 2, rk24RGB);
    io.LoadFromAVI(index);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(io.GetRKBitmap()->Width, 3);
  }
  io.CloseAVIFile();
  io.LoadFromAVI(0);
  EXPECT_EQ(io.GetRKBitmap()->Width, 3);
}

// Where the file does not open, the caller is told its path and the reason.
std::string OpenError(TRastekIO& io, const std::string& path) {
  try {
    // Other exception types are not caught here and fail the calling test.
    io.OpenAVIFile(path);
  } catch (const EFOpenError& e) {
    return e.what();
  }
  return "opened";
}

TEST_F(AVIFrames, OpeningFailsWithoutAVideoStream) {
  // A file that can be read but holds no video gives 0 frames without raising; a file that cannot
  // be opened raises. Both must leave Aborting set and the frame count at 0.
  for (const char* name : {"sound.avi", "r24-2.ppm", "missing.avi"}) {
    SCOPED_TRACE(name);
    // A good clip is opened first in each round, so that the failing open has an earlier file and
    // a count of 4 to discard.
    ASSERT_EQ(io.OpenAVIFile(*dir / "r24.avi"), 4);
    if (std::string(name) == "missing.avi")
      EXPECT_EQ(OpenError(io, *dir / name), "Cannot open file \"" + (*dir / name) + "\". No such file or directory");
    else
      EXPECT_EQ(io.OpenAVIFile(*dir / name), 0);
    EXPECT_TRUE(io.Aborting);
    EXPECT_EQ(io.IOParams->AVI_FrameCount, 0);
    // The file opened before was closed.
    io.GetRKBitmap()->Allocate(3, 2, rk24RGB);
    io.LoadFromAVI(0);
    EXPECT_EQ(io.GetRKBitmap()->Width, 3);
  }
}

TEST_F(AVIFrames, AStreamRateOfZeroGivesNoDelay) {
  std::string bytes = ReadFile(*dir / "r24.avi");
  const std::size_t strh = bytes.find("strh");
  ASSERT_NE(strh, std::string::npos);
  // The stream header's data starts 8 bytes after its tag, past the tag and the chunk size, and
  // the rate is the 32-bit field at offset 24 of that data. A frame's delay is scale divided by
  // rate, so a zero rate has no quotient and 0 is expected instead, with the frames still loading.
  bytes.replace(strh + 8 + 24, 4, std::string(4, '\0'));
  WriteFile(*dir / "rate0.avi", bytes);
  ASSERT_EQ(io.OpenAVIFile(*dir / "rate0.avi"), 4);
  io.LoadFromAVI(2);
  EXPECT_FALSE(io.Aborting);
  EXPECT_EQ(io.IOParams->AVI_FrameDelayTime, 0);
  EXPECT_TRUE(SamePixels(*io.GetRKBitmap(), ReadNetpbm(*dir / "r24-2.ppm")));
}

// The frames in the file count, whatever length the stream header claims.
TEST_F(AVIFrames, TheFramesPresentCountNotTheHeadersLength) {
  const std::string bytes = ReadFile(*dir / "r24.avi");
  // The length, counted in frames for video, is the field at offset 32 of the stream header's
  // data.
  const std::size_t length = bytes.find("strh") + 8 + 32;
  // Read as little-endian numbers these claim 2139062143, 2 and 0 frames: far too many, too few
  // for index 2, and none.
  for (const char* claimed : {"\x7f\x7f\x7f\x7f", "\x02\0\0\0", "\0\0\0\0"}) {
    SCOPED_TRACE(static_cast<int>(claimed[0]));
    std::string patched = bytes;
    // The explicit size of 4 keeps the zero bytes; built from the pointer alone, the string would
    // end at the first of them.
    patched.replace(length, 4, std::string(claimed, 4));
    WriteFile(*dir / "claims.avi", patched);
    ASSERT_EQ(io.OpenAVIFile(*dir / "claims.avi"), 4);
    EXPECT_EQ(io.IOParams->AVI_FrameCount, 4);
    io.LoadFromAVI(2);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(io.IOParams->AVI_FrameCount, 4);
    EXPECT_TRUE(SamePixels(*io.GetRKBitmap(), ReadNetpbm(*dir / "r24-2.ppm")));
    io.GetRKBitmap()->Allocate(3, 2, rk24RGB);
    // Index 4 must be refused even where the header claims billions of frames.
    io.LoadFromAVI(4);
    EXPECT_EQ(io.GetRKBitmap()->Width, 3);
  }
}

// Every cut of a file opens or fails cleanly, and the frames it still holds load or leave
// the image alone.
TEST_F(AVIFrames, TruncatedFilesFailCleanly) {
  const std::string bytes = ReadFile(*dir / "mj.avi");
  // The cuts start with an empty file, and the odd step makes them fall at both even and odd
  // offsets, inside headers as well as frame data.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 97) {
    WriteFile(*dir / "cut.avi", bytes.substr(0, cut));
    // Neither this call nor the loads are guarded, so an exception from a cut file fails the test.
    // A count of 0 skips the loop.
    const std::int32_t frames = io.OpenAVIFile(*dir / "cut.avi");
    for (std::int32_t i = 0; i < frames; ++i) io.LoadFromAVI(i);
  }
  SUCCEED();
}

}  // namespace
