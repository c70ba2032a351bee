// Whole GIF files edited block by block: counting, deleting and inserting frames, the
// looping block; and the edits that must leave a file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/formats/gif/GifEdit.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "imaging/io/formats/gif/GifPages.h"
#include "tests/imaging/io/formats/gif/GifBytes.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace gif_bytes;
using namespace image_tools;

// The explicit length of 19 keeps the zero bytes, which would otherwise end the string. The loop
// count in it is 0, meaning endless.
const std::string kLoop = std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

// Frame n is 2 x 1 of index n and has a graphic control with delay 10 n, unless Bare.
std::string Frames(std::int32_t count, bool bare = false, const std::string& before = "") {
  GifBuilder g;
  // Starts as GIF87a so that tests can see an edit raise the version to GIF89a.
  g.Header(4, 4, kFour, 0, "GIF87a").Raw(before);
  for (std::int32_t n = 0; n < count; ++n) {
    if (!bare) g.Control(0, static_cast<std::uint16_t>(10 * n), 0);
    g.Image(static_cast<std::uint16_t>(n), 0, 2, 1, Filled(2, 1, static_cast<std::uint8_t>(n % 4)), 2);
  }
  return g.Trailer().Bytes();
}

// Delay and first pixel's red of every frame, as our reader sees them.
struct Frame {
  std::int32_t delay, red, width;
  bool operator==(const Frame&) const = default;
};
// Asks for frame after frame until the index reaches the count the reader reports or a read
// aborts. A damaged file therefore gives the frames before the damage, and one without frames
// gives an empty list. Each pass uses a new target and stream, so nothing carries over from the
// previous read.
std::vector<Frame> FramesOf(const std::string& bytes) {
  std::vector<Frame> frames;
  for (std::int32_t i = 0;; ++i) {
    ReadTarget t;
    t.params.GIF_LZWDecompress = GIFLZWDecompress;
    t.params.GIF_ImageIndex = i;
    TMemoryStream s;
    LoadStream(s, bytes);
    std::int32_t count = 0;
    ReadGifStream(s, t.raster, count, t.params, t.progress, false, t.mask, true);
    if (t.aborting || i >= count) return frames;
    frames.push_back({t.params.GIF_DelayTime, t.raster.GetPixels(0, 0).r, t.raster.Width});
  }
}

std::size_t Occurrences(const std::string& hay, const std::string& needle) {
  // The search resumes one byte after each hit, so overlapping matches count too.
  std::size_t n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// One insertion with its raster, parameters and abort flag. The defaults make a 3 x 1 frame of red
// 99 with delay 77, which must stay in step with kNew; the width of 3 also sets it apart from the
// 2-pixel frames of Frames.
struct Inserter {
  TRKBitmap raster;
  TIOParamsVals params{nullptr};
  bool aborting = false;
  TProgressRec progress;

  Inserter(std::int32_t position, std::int32_t delay = 77) {
    progress.Aborting = &aborting;
    params.GIF_LZWCompress = GIFLZWCompress;
    params.GIF_ImageIndex = position;
    params.GIF_DelayTime = delay;
    params.BitsPerSample = 2;
    raster.Allocate(3, 1, rk24RGB);
    for (std::int32_t x = 0; x < 3; ++x) raster.SetPixels_rk24RGB(x, 0, TRGB{0, 0, 99});
  }
  std::int32_t Into(TMemoryStream& s) { return _InsertGifImStream(s, raster, params, progress); }
};

const Frame kNew{77, 99, 3};

class GifFile : public ::testing::Test {
 protected:
  std::string Make(const std::string& bytes) {
    WriteFile(path_, bytes);
    return path_;
  }
  std::string Now() const { return ReadFile(path_); }
  // Must be declared before path_, whose initializer uses it.
  ToolDir dir_;
  std::string path_ = dir_ / "x.gif";
};

TEST_F(GifFile, CountingLeavesTheFileAsItWas) {
  const std::string bytes = Frames(3);
  // Index -1 with false as the last argument counts the frames and deletes none.
  EXPECT_EQ(_DeleteGifIm(Make(bytes), -1, false), 3);
  EXPECT_EQ(EnumGifIm(path_), 3);
  EXPECT_EQ(Now(), bytes);
}

TEST_F(GifFile, CountingAFileThatIsNotThereIsZero) { EXPECT_EQ(EnumGifIm(dir_ / "none.gif"), 0); }

TEST_F(GifFile, DeletingAFrameTakesItsGraphicControlAlong) {
  EXPECT_EQ(DeleteGifIm(Make(Frames(3)), 1), 2);
  // Frame 1 had delay 10 and red 10; the neighbours keep their own delays, 0 and 20.
  EXPECT_EQ(FramesOf(Now()), (std::vector<Frame>{{0, 200, 2}, {20, 40, 2}}));
  EXPECT_EQ(Occurrences(Now(), "\x21\xF9"), 2u);
  EXPECT_EQ(Now().substr(0, 6), "GIF89a");
}

TEST_F(GifFile, NotAGifIsLeftAlone) {
  const std::string bytes = "BM" + std::string(40, 'x');
  Make(bytes);
  EXPECT_EQ(DeleteGifIm(path_, 0), 0);
  _GifMakeAnimate(path_, 0, 1, 1);
  EXPECT_FALSE(CheckAniGif(path_));
  EXPECT_EQ(Now(), bytes);
}

TEST_F(GifFile, DeletingStopsAtAFrameCutShort) {
  std::string bytes = Frames(3);
  // Takes off the trailer and the last five bytes of frame 2.
  bytes.resize(bytes.size() - 6);
  EXPECT_EQ(DeleteGifIm(Make(bytes), 0), 2);
  // Frame 0 with its control goes; the rest is copied up to where the file ends.
  const std::size_t frameBytes = Frames(1).size() - 26;
  // 26 is header 13, table 12 and trailer 1, so frameBytes covers one control and its image. Bytes
  // 6 to 24 are the header after the signature plus the table, and the copy goes on right behind
  // frame 0.
  EXPECT_EQ(Now(), "GIF89a" + bytes.substr(6, 19) + bytes.substr(25 + frameBytes));
}

TEST_F(GifFile, MakingAFileLoopReplacesALeadingLoopingBlock) {
  Make(Frames(2));
  EXPECT_FALSE(CheckAniGif(path_));
  _GifMakeAnimate(path_, 5, 300, 70000);
  EXPECT_TRUE(CheckAniGif(path_));
  _GifMakeAnimate(path_, 0, 300, 200);
  const std::string now = Now();
  EXPECT_EQ(Occurrences(now, "NETSCAPE2.0"), 1u);
  // The looping block sits directly behind the colour table, and its count is the 0 of the second
  // call, not the 5 of the first.
  EXPECT_EQ(now.substr(13 + 12, 19), kLoop);
  EXPECT_EQ(LeWordAt(now, 6), 300u);
  EXPECT_EQ(LeWordAt(now, 8), 200u);
  EXPECT_EQ(FramesOf(now).size(), 2u);
}

TEST_F(GifFile, ALoopingBlockAfterACommentStaysAndGetsASecond) {
  Make(Frames(1, false, std::string("\x21\xFE\x02hi\x00", 6) + kLoop));
  // Only a looping block that comes first after the colour table counts, and here a comment stands
  // before it.
  EXPECT_FALSE(CheckAniGif(path_));
  _GifMakeAnimate(path_, 0, 4, 4);
  EXPECT_EQ(Occurrences(Now(), "NETSCAPE2.0"), 2u);
  EXPECT_TRUE(CheckAniGif(path_));
}

TEST_F(GifFile, ALongerLoopingBlockGoesWhole) {
  // A further sub-block after the loop count: dropping 19 bytes would leave its tail.
  const std::string longer = kLoop.substr(0, 18) + "\x02\x05\x06" + std::string(1, '\0');
  Make(Frames(2, false, longer));
  _GifMakeAnimate(path_, 3, 4, 4);
  const std::string now = Now();
  EXPECT_EQ(Occurrences(now, "NETSCAPE2.0"), 1u);
  // The first frame's control follows the new 19-byte block at once; any remainder of the old
  // block would show up here.
  EXPECT_EQ(now.substr(13 + 12 + 19, 3), "\x21\xF9\x04");
  EXPECT_EQ(FramesOf(now).size(), 2u);
}

TEST(GifInsert, AtPositionTwoTheNewFrameGoesBetweenFramesOneAndTwo) {
  TMemoryStream s;
  LoadStream(s, Frames(3));
  Inserter in(2);
  EXPECT_EQ(in.Into(s), 4);
  EXPECT_FALSE(in.aborting);
  const std::string now = StreamBytes(s);
  // The new frame goes in ahead of frame 2's graphic control, since a control applies to the image
  // that follows it: delay 20 still belongs to red 40.
  EXPECT_EQ(FramesOf(now), (std::vector<Frame>{{0, 200, 2}, {10, 10, 2}, kNew, {20, 40, 2}}));
  EXPECT_EQ(now.substr(0, 6), "GIF89a");
  EXPECT_EQ(Occurrences(now, "\x21\xF9"), 4u);
}

TEST(GifInsert, AtPositionZeroTheFrameGoesFirstWithOrWithoutAGraphicControl) {
  for (bool bare : {false, true}) {
    // With a control present, the insertion point is before that control and not before the image
    // itself.
    TMemoryStream s;
    LoadStream(s, Frames(2, bare));
    Inserter in(0);
    EXPECT_EQ(in.Into(s), 3) << bare;
    const std::vector<Frame> frames = FramesOf(StreamBytes(s));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], kNew);
    EXPECT_EQ(frames[1].red, 200);
  }
}

TEST(GifInsert, AtTheEndAndIntoAFileWithoutFrames) {
  TMemoryStream s;
  LoadStream(s, Frames(2));
  // A position equal to the number of frames appends.
  EXPECT_EQ(Inserter(2).Into(s), 3);
  EXPECT_EQ(FramesOf(StreamBytes(s)).back(), kNew);
  LoadStream(s, Frames(0));
  EXPECT_EQ(Inserter(0).Into(s), 1);
  EXPECT_EQ(FramesOf(StreamBytes(s)), std::vector<Frame>{kNew});
}

TEST(GifInsert, AGifAfterOtherDataKeepsThemAndEndsAtTheTrailer) {
  TMemoryStream s;
  LoadStream(s, "head" + Frames(1) + "\x01\x02");
  // The GIF starts at the stream's current position, not at 0. The four bytes before it survive,
  // while the two after the trailer are dropped.
  s.SetPosition(4);
  EXPECT_EQ(Inserter(1).Into(s), 2);
  const std::string now = StreamBytes(s);
  EXPECT_EQ(now.substr(0, 4), "head");
  EXPECT_EQ(now.back(), '\x3B');
  EXPECT_EQ(FramesOf(now.substr(4)).size(), 2u);
}

TEST(GifInsert, TheNewFrameCarriesALocalTableAndItsControl) {
  TMemoryStream s;
  LoadStream(s, Frames(0));
  Inserter in(0);
  in.params.GIF_HasTransparentColor = true;
  in.params.GIF_TransparentColor = TRGB{0, 0, 99};
  in.params.GIF_XPos = 1;
  in.params.GIF_Interlaced = true;
  in.Into(s);
  const std::string now = StreamBytes(s);
  const std::size_t control = 13 + 12;
  // Flags 0x09 are the transparency bit plus disposal method 2, restore to background.
  EXPECT_EQ(now.substr(control, 4), "\x21\xF9\x04\x09");
  EXPECT_EQ(LeWordAt(now, control + 4), 77u);
  // The control takes 8 bytes, so the image descriptor starts here, with its left position at +1
  // and its flags at +9.
  EXPECT_EQ(now[control + 8], 0x2C);
  EXPECT_EQ(LeWordAt(now, control + 9), 1u);
  // Local table, interlaced, size field 1 for four entries.
  EXPECT_EQ(static_cast<std::uint8_t>(now[control + 17]), 0x80 | 0x40 | 1);
}

TEST(GifInsert, NotAGifReturnsZeroAndLeavesTheStream) {
  TMemoryStream s;
  LoadStream(s, "PNG and more");
  s.SetPosition(3);
  Inserter in(0);
  EXPECT_EQ(in.Into(s), 0);
  // Data that are not a GIF give 0 without an abort, whereas the failures in GifInsertFails give 0
  // and set the flag.
  EXPECT_FALSE(in.aborting);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(StreamBytes(s), "PNG and more");
}

TEST(GifInsert, APositionBeyondTheFramesInsertsNothing) {
  TMemoryStream s;
  LoadStream(s, Frames(2));
  // Returns the unchanged number of frames, so the result alone does not tell that nothing went
  // in.
  EXPECT_EQ(Inserter(5).Into(s), 2);
  EXPECT_EQ(FramesOf(StreamBytes(s)).size(), 2u);
}

struct Untouched {
  const char* name;
  std::string bytes;
  std::int32_t abortAt;  // the progress report that aborts, or -1
  bool encoder;
};

class GifInsertFails : public ::testing::TestWithParam<Untouched> {};

TEST_P(GifInsertFails, LeavesTheStreamAsItWas) {
  const Untouched& c = GetParam();
  TMemoryStream s;
  LoadStream(s, c.bytes);
  Inserter in(1);
  if (!c.encoder) in.params.GIF_LZWCompress = nullptr;
  // Sets the flag from inside the running insertion, which has to notice it and give up.
  in.progress.OnProgress = [&](TObject*, std::int32_t percent) {
    if (percent == c.abortAt) in.aborting = true;
  };
  EXPECT_EQ(in.Into(s), 0);
  EXPECT_TRUE(in.aborting);
  // Even an abort at 70 percent may not leave a half-made edit in the stream.
  EXPECT_EQ(StreamBytes(s), c.bytes);
}

std::string CutInFrame(std::int32_t frames, std::size_t cut) {
  std::string b = Frames(frames);
  return b.substr(0, b.size() - cut);
}

// Cutting 3 bytes takes the trailer, the empty sub-block that ends the image data and one data
// byte, so the last sub-block claims more than is there. Cutting 1 takes only the trailer; the
// comment added after it declares 9 bytes and has 5.
INSTANTIATE_TEST_SUITE_P(
    Failures, GifInsertFails,
    ::testing::Values(Untouched{"AbortAt30", Frames(3), 30, true}, Untouched{"AbortAt70", Frames(3), 70, true},
                      Untouched{"NoEncoder", Frames(3), -1, false},
                      Untouched{"SubBlockPastTheEnd", CutInFrame(3, 3), -1, true},
                      Untouched{"ExtensionPastTheEnd", CutInFrame(1, 1) + "\x21\xFE\x09short", -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GifFile, AFailedInsertionLeavesTheFileAndASuccessfulOneRewritesIt) {
  const std::string bytes = CutInFrame(2, 2);
  Make(bytes);
  Inserter in(1);
  EXPECT_EQ(_InsertGifIm(path_, in.raster, in.params, in.progress), 0);
  EXPECT_EQ(Now(), bytes);
  Make(Frames(2));
  // A fresh Inserter, so no state of the failed call reaches this one.
  Inserter ok(1);
  EXPECT_EQ(_InsertGifIm(path_, ok.raster, ok.params, ok.progress), 3);
  EXPECT_EQ(FramesOf(Now())[1], kNew);
}

TEST(GifInsert, AnImageOfManyColoursAtOneBitIsInsertedWithEightBits) {
  TMemoryStream s;
  LoadStream(s, Frames(0));
  Inserter in(0);
  in.params.BitsPerSample = 1;
  // With the red of pixel 0 this makes three colours, one more than a single bit can index.
  in.raster.SetPixels_rk24RGB(1, 0, TRGB{1, 2, 3});
  in.raster.SetPixels_rk24RGB(2, 0, TRGB{200, 2, 3});
  in.Into(s);
  // Offset 42 is the descriptor's flag byte: 25 for header and table, 8 for the control, 9 into
  // the descriptor. 0x87 means a local table of 2^(7+1) = 256 entries.
  EXPECT_EQ(static_cast<std::uint8_t>(StreamBytes(s)[13 + 12 + 8 + 9]), 0x87);
}

}  // namespace
