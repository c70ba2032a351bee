// GIFs that ImageMagick and giflib's gifbuild write read with their frames, delays,
// positions and transparency; GIFs we write and edit read by PIL and ImageMagick and dumped
// block by block by gifbuild.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/formats/gif/GifEdit.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "imaging/io/formats/gif/GifPages.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// Our read of frame Index of a file, from a stream of its own or, as a multi-image view
// reads frame after frame, from the start of one the reads share.
struct OurFrame : ReadTarget {
  // Filled by ReadGifStream with the number of frames in the whole file, whichever frame
  // GIF_ImageIndex asks for.
  std::int32_t count = 0;
  OurFrame(const std::string& path, std::int32_t index, TStream* shared = nullptr) {
    params.GIF_LZWDecompress = GIFLZWDecompress;
    params.GIF_ImageIndex = index;
    // Declared outside the branch because s may refer to it until the read is done. It stays empty
    // when a shared stream is given.
    TMemoryStream own;
    if (!shared) LoadStream(own, ReadFile(path));
    TStream& s = shared ? *shared : own;
    // An earlier read leaves a shared stream wherever it stopped, and the frame index counts from
    // the start of the file, so the read has to begin at 0.
    s.SetPosition(0);
    ReadGifStream(s, raster, count, params, progress, false, mask, false);
  }
};

// What identify says of every frame: delay, size and position.
struct FrameInfo {
  std::int32_t delay, width, height, x, y;
};
std::vector<FrameInfo> Identify(const ToolDir& dir, const std::string& file) {
  // The format prints five numbers and a line end per frame. A failed run is reported but does not
  // stop here, because this function returns a value and so cannot use ASSERT. The caller has to
  // check for an empty list.
  EXPECT_TRUE(dir.Run("/usr/bin/identify -format '%T %w %h %X %Y\\n' " + file)) << dir.Log();
  std::istringstream in(dir.Log());
  std::vector<FrameInfo> frames;
  // Extraction takes a leading plus sign, so an offset printed as +2 reads as 2. The loop ends at
  // the first text that is not a number, and an incomplete group of five is dropped.
  FrameInfo f{};
  while (in >> f.delay >> f.width >> f.height >> f.x >> f.y) frames.push_back(f);
  return frames;
}

// Opaque pixels equal, and the mask is 0 exactly where the tool's alpha is.
::testing::AssertionResult SameFrame(OurFrame& ours, const RgbaImage& truth) {
  // The sizes are compared first, since the loops below take their bounds from truth and would
  // otherwise ask our raster for pixels it does not have.
  if (ours.raster.Width != truth.width || ours.raster.Height != truth.height)
    return ::testing::AssertionFailure() << "size " << ours.raster.Width << "x" << ours.raster.Height;
  for (std::int32_t y = 0; y < truth.height; ++y)
    for (std::int32_t x = 0; x < truth.width; ++x) {
      const std::uint8_t* t = truth.At(x, y);
      // A frame read without a mask counts as opaque throughout, so it still fails if the tool
      // sees a transparent pixel.
      const std::int32_t alpha = ours.mask ? ours.mask->GetPixel(x, y) : 255;
      // Both sides are reduced to transparent or not, because a GIF pixel has no partial alpha.
      if ((t[3] == 0) != (alpha == 0)) return ::testing::AssertionFailure() << "alpha at " << x << "," << y;
      std::uint8_t c[3];
      RasterRgb(ours.raster, x, y, c);
      // The colour beneath a transparent pixel is not compared: it is not visible, and the two
      // readers may leave different values there.
      if (t[3] != 0 && (c[0] != t[0] || c[1] != t[1] || c[2] != t[2]))
        return ::testing::AssertionFailure() << "colour at " << x << "," << y;
    }
  return ::testing::AssertionSuccess();
}

// Fixed seeds give the same pictures on each run of a given tool. The colour limits of 20, 7 and
// 200 call for tables of different sizes (32, 8 and 256 entries when filled). f1 is smaller than
// the others, so that at +2+1 it still ends at 11 by 6, inside the 12 by 7 canvas. The commands
// are chained, so one failure fails the run.
const char* kPictures =
    "/usr/bin/convert -seed 3 -size 12x7 plasma:fractal -depth 8 -colors 20 f0.ppm && "
    "/usr/bin/convert -seed 4 -size 9x5 plasma:fractal -depth 8 -colors 7 f1.ppm && "
    "/usr/bin/convert -seed 5 -size 12x7 plasma:fractal -depth 8 -colors 200 f2.ppm";

struct ToolGif {
  const char* name;
  const char* make;  // writes x.gif from the pictures
};

class GifFromImageMagick : public ::testing::TestWithParam<ToolGif> {};

TEST_P(GifFromImageMagick, EveryFrameReadsAsTheToolReadsIt) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPictures)) << dir.Log();
  ASSERT_TRUE(dir.Run(GetParam().make)) << dir.Log();
  // The tool's frame list supplies the expected count, delays and positions, so a new case needs
  // just a name and a command that leaves x.gif behind.
  const std::vector<FrameInfo> frames = Identify(dir, "x.gif");
  ASSERT_FALSE(frames.empty());
  // Frames are extracted by index, not as an animation, so the pixels are the frame's own and not
  // composited over earlier ones. +repage drops the canvas and offset, leaving the frame's size,
  // and PAM keeps the alpha that SameFrame needs.
  for (std::size_t n = 0; n < frames.size(); ++n)
    ASSERT_TRUE(dir.Run("/usr/bin/convert 'x.gif[" + std::to_string(n) + "]' +repage pam:t" + std::to_string(n) +
                        ".pam"))
        << dir.Log();
  // Denying just writers leaves the file readable, which the first pass needs: it opens x.gif by
  // path while this stream is still open.
  TFileStream file(dir / "x.gif", fmOpenRead | fmShareDenyWrite);
  // The first pass gives each read a fresh stream, the second runs them all on one file stream,
  // which shows whether a read depends on where the last one stopped. The casts give both list
  // elements one type, as the deduced initializer list requires.
  for (TStream* shared : {static_cast<TStream*>(nullptr), static_cast<TStream*>(&file)})
    for (std::size_t n = 0; n < frames.size(); ++n) {
      SCOPED_TRACE(std::to_string(n) + (shared ? " in turn from one stream" : " alone"));
      OurFrame ours(dir / "x.gif", static_cast<std::int32_t>(n), shared);
      // Stops here on a failed read, before the raster and mask are compared.
      ASSERT_FALSE(ours.aborting);
      EXPECT_EQ(ours.count, static_cast<std::int32_t>(frames.size()));
      EXPECT_EQ(ours.params.GIF_DelayTime, frames[n].delay);
      EXPECT_EQ(ours.params.GIF_XPos, frames[n].x);
      EXPECT_EQ(ours.params.GIF_YPos, frames[n].y);
      EXPECT_TRUE(SameFrame(ours, ReadNetpbm(dir / ("t" + std::to_string(n) + ".pam"))));
    }
}

// Animated sets a different delay for each frame and moves just the second, as +page resets the
// offset for the third. Transparent clears a corner 4 pixels wide and 3 high. Bilevel covers a
// two-colour file, whose raster format is checked separately below.
INSTANTIATE_TEST_SUITE_P(
    Tools, GifFromImageMagick,
    ::testing::Values(
        ToolGif{"Animated", "/usr/bin/convert -delay 10 f0.ppm -delay 25 -page +2+1 f1.ppm -delay 7 +page f2.ppm -loop 0 x.gif"},
        ToolGif{"Interlaced", "/usr/bin/convert f2.ppm -interlace GIF x.gif"},
        ToolGif{"Transparent",
                "/usr/bin/convert f0.ppm -alpha set -channel A -fx 'i<4&&j<3?0:1' +channel -delay 3 x.gif"},
        ToolGif{"Bilevel", "/usr/bin/convert -size 10x3 pattern:gray50 -type bilevel x.gif"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GifFromImageMagick, ABilevelFileReadsAsBits) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("/usr/bin/convert -size 10x3 pattern:gray50 -type bilevel x.gif")) << dir.Log();
  OurFrame ours(dir / "x.gif", 0);
  // The pixel comparison above goes through RGB and would pass for a 24-bit raster too, so the
  // format needs its own check.
  EXPECT_EQ(ours.raster.PixelFormat, rk1g);
}

// Sixteen million pixels of one colour in a few kilobytes of LZW data are within what the
// data could fill.
TEST(GifFromImageMagick, ALargeFrameOfOneColourLoads) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("/usr/bin/convert -size 4000x4000 xc:red x.gif")) << dir.Log();
  OurFrame ours(dir / "x.gif", 0);
  ASSERT_FALSE(ours.aborting);
  ASSERT_EQ(ours.raster.Width, 4000);
  ASSERT_EQ(ours.raster.Height, 4000);
  std::uint8_t c[3];
  // The bottom right pixel is the last one decoded, so red here shows that the data was followed
  // through all 4000 rows.
  RasterRgb(ours.raster, 3999, 3999, c);
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[1], 0);
}


// frames.gifbuild: a looping block, comments around the first frame, a transparent index,
// interlacing, and a second frame with a local table.
TEST(GifFromGifbuild, FramesCommentsAndTransparencyAsWritten) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run(std::string("gifbuild '") + GIFBUILD_TEXT + "' > x.gif")) << dir.Log();
  EXPECT_TRUE(CheckAniGif(dir / "x.gif"));
  OurFrame first(dir / "x.gif", 0);
  ASSERT_FALSE(first.aborting);
  EXPECT_EQ(first.count, 2);
  EXPECT_EQ(first.params.GIF_DelayTime, 33);
  EXPECT_EQ(first.params.GIF_XPos, 1);
  EXPECT_EQ(first.params.GIF_YPos, 2);
  EXPECT_TRUE(first.params.GIF_Interlaced);
  EXPECT_EQ(first.params.GIF_Background.r, 250);
  // The comment written after the image belongs to the first frame's list as well, so the reader
  // has to look past the pixel data before it is done.
  ASSERT_EQ(first.params.GIF_Comments.Count(), 2);
  EXPECT_EQ(first.params.GIF_Comments.Strings(0), "first comment");
  EXPECT_EQ(first.params.GIF_Comments.Strings(1), "after");
  // The digits are the palette indices expected after interlacing is undone. Three interlaced rows
  // are stored in the order 0, 2, 1, so a reader that kept the stored order would swap the last
  // two.
  const char* rows[] = {"0123", "3210", "2222"};
  // Red values by palette index. At x 2, y 1 the digit is 1, so red is 250 and the mask 255; at x
  // 1, y 1 it is 2, so red is 0 and the mask 0. Indices 2 and 3 share a red of 0, and the mask
  // tells them apart.
  const std::uint8_t reds[] = {10, 250, 0, 0};
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 4; ++x) {
      const int index = rows[y][x] - '0';
      EXPECT_EQ(first.raster.GetPixels(x, y).r, reds[index]) << x << "," << y;
      EXPECT_EQ(first.mask->GetPixel(x, y), index == 2 ? 0 : 255) << x << "," << y;
    }
  OurFrame second(dir / "x.gif", 1);
  // A graphic control covers the one image that follows it, so the first frame's transparent index
  // must not carry over to this one.
  EXPECT_FALSE(second.params.GIF_HasTransparentColor);
  // These greens come from the frame's local table, which has to take the place of the global one.
  EXPECT_EQ(second.raster.GetPixels(1, 0).g, 110);
  EXPECT_EQ(second.raster.GetPixels(0, 0).g, 2);
}

// Writes the picture with our writer.
void WriteOurs(TRKBitmap& raster, TIOParamsVals& params, const std::string& path) {
  bool aborting = false;
  TProgressRec progress;
  // The writer reports failure through this pointer and not by a return value, so it has to be set
  // before the call.
  progress.Aborting = &aborting;
  params.GIF_LZWCompress = GIFLZWCompress;
  TMemoryStream s;
  WriteGifStream(s, raster, params, progress);
  ASSERT_FALSE(aborting);
  WriteFile(path, StreamBytes(s));
}

TEST(GifToTools, PILAndImageMagickReadOurFileAsWeDo) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("/usr/bin/convert -seed 8 -size 33x17 plasma:fractal -depth 8 src.ppm")) << dir.Log();
  // Depths of 1, 4 and 8 bits allow 2, 16 and 256 colours. Reducing the picture may change its
  // pixels, so the tools' results are compared with our own read of the file and not with the
  // source. The 4-bit pass also covers interlacing.
  for (std::int32_t bits : {1, 4, 8}) {
    SCOPED_TRACE(bits);
    TRKBitmap source;
    RasterFrom(ReadNetpbm(dir / "src.ppm"), source);
    TIOParamsVals params(nullptr);
    params.BitsPerSample = bits;
    params.GIF_Interlaced = bits == 4;
    WriteOurs(source, params, dir / "ours.gif");
    OurFrame back(dir / "ours.gif", 0);
    ASSERT_FALSE(back.aborting);
    ASSERT_TRUE(dir.Run("/usr/bin/convert ours.gif im.ppm && /usr/bin/python3 -c \"from PIL import Image; "
                        "Image.open('ours.gif').convert('RGB').save('pil.ppm')\""))
        << dir.Log();
    EXPECT_TRUE(SamePixels(back.raster, ReadNetpbm(dir / "im.ppm")));
    EXPECT_TRUE(SamePixels(back.raster, ReadNetpbm(dir / "pil.ppm")));
  }
}

TEST(GifToTools, GifbuildDumpsOurBlocks) {
  ToolDir dir;
  TRKBitmap raster;
  raster.Allocate(3, 2, rk24RGB);
  const TRGB colours[] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
  // The diagonal pattern is 0 1 2 over 1 2 0, so the three colours all occur and the rows differ.
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 3; ++x) raster.SetPixels_rk24RGB(x, y, colours[(x + y) % 3]);
  TIOParamsVals params(nullptr);
  // Two bits give a table of four entries for three colours, which is the "screen colors 4" looked
  // for below.
  params.BitsPerSample = 2;
  params.GIF_DelayTime = 42;
  params.GIF_HasTransparentColor = true;
  params.GIF_TransparentColor = colours[1];
  params.GIF_XPos = 5;
  params.GIF_Comments.Add("made here");
  WriteOurs(raster, params, dir / "ours.gif");
  ASSERT_TRUE(dir.Run("gifbuild -d ours.gif > dump.txt")) << dir.Log();
  const std::string dump = ReadFile(dir / "dump.txt");
  // The screen takes the raster's size, 3 by 2, and is not widened for an image placed at left 5.
  // Disposal mode 2 is what the writer puts in without being asked.
  for (const char* line : {"screen width 3", "screen height 2", "screen colors 4", "disposal mode 2", "delay 42",
                           "image left 5", "image bits 3 by 2", "made here", "rgb 255 000 000 is"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
  // The transparent index names the entry that holds the transparent colour.
  const std::size_t at = dump.find("transparent index ");
  // Without this check a missing line would leave npos in the offsets computed next.
  ASSERT_NE(at, std::string::npos);
  // The label is 18 characters long, so the number starts at at + 18 and runs to the line end. For
  // "transparent index 1" the line end is at at + 19, which leaves a length of 1.
  const std::string index = dump.substr(at + 18, dump.find('\n', at) - at - 18);
  EXPECT_NE(dump.find("rgb 000 255 000 is " + index), std::string::npos) << dump;
  // The pipeline's result is that of grep, so this passes when giftext got as far as reporting a
  // normal end.
  EXPECT_TRUE(dir.Run("giftext ours.gif | grep -q 'GIF file terminated normally'")) << dir.Log();
}

TEST(GifToTools, AnInsertedFrameAndTheLoopAreSeenByPILImageMagickAndGiftext) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run(kPictures)) << dir.Log();
  ASSERT_TRUE(dir.Run("/usr/bin/convert -delay 10 f0.ppm -delay 25 f1.ppm -delay 7 f2.ppm x.gif")) << dir.Log();
  TRKBitmap raster;
  RasterFrom(ReadNetpbm(dir / "f1.ppm"), raster);
  TIOParamsVals params(nullptr);
  params.GIF_LZWCompress = GIFLZWCompress;
  // The new frame takes index 1 and the old second frame moves to index 2, which the delays of 42
  // and 25 confirm below.
  params.GIF_ImageIndex = 1;
  params.GIF_DelayTime = 42;
  // At left 20 the 9 pixel wide frame ends at 29, beyond the original 12 pixel screen. That is
  // where the screen width of 29 passed to _GifMakeAnimate comes from.
  params.GIF_XPos = 20;
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  // The result is the new number of frames: three from the tool and the one inserted.
  EXPECT_EQ(_InsertGifIm(dir / "x.gif", raster, params, progress), 4);
  ASSERT_FALSE(aborting);
  _GifMakeAnimate(dir / "x.gif", 0, 29, 7);
  const std::vector<FrameInfo> frames = Identify(dir, "x.gif");
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1].delay, 42);
  EXPECT_EQ(frames[1].x, 20);
  EXPECT_EQ(frames[2].delay, 25);
  ASSERT_TRUE(dir.Run("/usr/bin/python3 -c \"from PIL import Image\nim = Image.open('x.gif')\n"
                      "d = []\nfor i in range(im.n_frames):\n im.seek(i); d.append(im.info['duration'])\n"
                      "print(im.n_frames, im.info['loop'], d, im.size)\""))
      << dir.Log();
  // PIL gives durations in milliseconds, ten times the hundredths a GIF stores, so 42 shows as
  // 420. The script seeks to each frame first because info describes the current one.
  EXPECT_EQ(dir.Log(), "4 0 [100, 420, 250, 70] (29, 7)\n");
  ASSERT_TRUE(dir.Run("/usr/bin/convert 'x.gif[1]' +repage inserted.ppm")) << dir.Log();
  // Frame 1 was extracted with +repage, so its offset of 20 is gone and it compares directly with
  // the 9 by 5 source.
  EXPECT_TRUE(SamePixels(raster, ReadNetpbm(dir / "inserted.ppm")));
  // Our looping block comes first; ImageMagick's own, behind the first graphic control, stays.
  ASSERT_TRUE(dir.Run("gifbuild -d x.gif | grep -E -m 2 'netscape|graphics control'")) << dir.Log();
  // grep stops after two matches, so this checks the order of the first two blocks and ignores
  // later ones.
  EXPECT_EQ(dir.Log(), "netscape loop 0\ngraphics control\n");
}

}  // namespace
