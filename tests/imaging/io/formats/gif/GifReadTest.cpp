// One frame read from GIF data put together block by block: parameters, the raster forms,
// transparency, comments, and what damaged data do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "tests/imaging/io/formats/gif/GifBytes.h"
#include "tests/support/ImageTools.h"
#include "tests/support/PeakMemory.h"

namespace {

using namespace gif_bytes;
using image_tools::LoadStream;
using image_tools::ReadTarget;

struct GifRead : ReadTarget {
  TMemoryStream stream;
  // Where the reads take place: the own stream, or one that several reads share.
  TMemoryStream* source = &stream;
  std::int32_t count = -1;
  std::vector<std::int32_t> reports;

  GifRead() {
    params.GIF_LZWDecompress = GIFLZWDecompress;
    progress.OnProgress = [this](TObject*, std::int32_t percent) { reports.push_back(percent); };
  }
  void Read(const std::string& bytes, std::int32_t frame = 0, bool paramsOnly = false, bool noAlpha = false) {
    LoadStream(*source, bytes);
    params.GIF_ImageIndex = frame;
    ReadGifAtPosition(paramsOnly, noAlpha);
  }
  void ReadGifAtPosition(bool paramsOnly = false, bool noAlpha = false) {
    ReadGifStream(*source, raster, count, params, progress, paramsOnly, mask, noAlpha);
  }
};

// Three frames of 4 x 3, 2 x 2 and 5 x 1 with their own delays; the second is transparent.
std::string ThreeFrames() {
  return GifBuilder()
      .Header(10, 8, kFour, 2)
      .Comment({"first", std::string("\0hidden", 7), "second"})
      .Control(0x04, 10, 0)
      .Image(1, 2, 4, 3, {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1}, 2)
      .Control(0x09, 25, 3)
      .Image(6, 5, 2, 2, {3, 0, 3, 1}, 2)
      .Image(0, 7, 5, 1, {2, 2, 2, 2, 2}, 2)
      .Comment({"third"})
      .Trailer()
      .Bytes();
}

TEST(GifRead, ParametersOnlyNeedNoDecoder) {
  GifRead t;
  t.params.GIF_LZWDecompress = nullptr;
  t.Read(ThreeFrames(), 1, true);
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(t.count, 3);
  EXPECT_EQ(t.params.GIF_ImageCount, 3);
  EXPECT_EQ(t.params.GIF_ScreenWidth, 10);
  EXPECT_EQ(t.params.GIF_ScreenHeight, 8);
  EXPECT_EQ(t.params.GIF_XPos, 6);
  EXPECT_EQ(t.params.GIF_YPos, 5);
  EXPECT_EQ(t.params.Width, 2);
  EXPECT_EQ(t.params.Height, 2);
  EXPECT_EQ(t.params.GIF_DelayTime, 25);
  EXPECT_TRUE(t.params.GIF_HasTransparentColor);
  EXPECT_EQ(t.params.GIF_TransparentColor.r, 250);
  EXPECT_EQ(t.params.BitsPerSample, 2);
  EXPECT_EQ(t.params.ColorMapCount, 4);
  EXPECT_EQ(t.params.GIF_Background.b, 230);
  EXPECT_EQ(t.params.GIF_Version, std::string("GIF89a\0", 7));
  // The comments of the whole file in file order; a sub-block empty up to its NUL adds no line.
  ASSERT_EQ(t.params.GIF_Comments.Count(), 3);
  EXPECT_EQ(t.params.GIF_Comments.Strings(1), "second");
  EXPECT_EQ(t.params.GIF_Comments.Strings(2), "third");
  EXPECT_EQ(t.raster.PixelFormat, rknull);
  EXPECT_EQ(t.mask, nullptr);
  EXPECT_EQ(t.reports, (std::vector<std::int32_t>{0, 30, 70, 100}));
}

TEST(GifRead, TheWantedFrameDecodesToItsColoursAndTransparency) {
  GifRead t;
  t.Read(ThreeFrames(), 1);
  ASSERT_FALSE(t.aborting);
  ASSERT_EQ(t.raster.PixelFormat, rk24RGB);
  ASSERT_EQ(t.raster.Width, 2);
  const TRGB c = t.raster.GetPixels(1, 1);
  EXPECT_EQ(c.r, 10);
  EXPECT_EQ(c.g, 220);
  ASSERT_NE(t.mask, nullptr);
  EXPECT_EQ(t.mask->GetPixel(0, 0), 0);
  EXPECT_EQ(t.mask->GetPixel(1, 0), 255);
  EXPECT_EQ(t.mask->GetPixel(0, 1), 0);
  EXPECT_EQ(t.stream.Position(), t.stream.Size());
}

// What a read gives, to hold reads of the same frame side by side.
struct ReadOutcome {
  bool aborting;
  std::int32_t count, delay, x, y, comments;
  std::int64_t endFromStart;
  std::vector<std::int32_t> pixels;  // colour and mask value of every pixel
  bool operator==(const ReadOutcome&) const = default;
};

ReadOutcome OutcomeOf(GifRead& t, std::int32_t start) {
  ReadOutcome o{t.aborting, t.count, t.params.GIF_DelayTime, t.params.GIF_XPos, t.params.GIF_YPos,
                t.params.GIF_Comments.Count(), t.source->Position() - start, {}};
  for (std::int32_t y = 0; y < t.raster.Height; ++y)
    for (std::int32_t x = 0; x < t.raster.Width; ++x) {
      const TRGB c = t.raster.GetPixels(x, y);
      o.pixels.push_back(c.r << 16 | c.g << 8 | c.b);
      o.pixels.push_back(t.mask ? t.mask->GetPixel(x, y) : -1);
    }
  return o;
}

// A frame read from a stream no earlier read has seen: the bytes start one byte in.
ReadOutcome FreshRead(const std::string& bytes, std::int32_t frame) {
  GifRead t;
  LoadStream(t.stream, '\0' + bytes);
  t.stream.SetPosition(1);
  t.params.GIF_ImageIndex = frame;
  t.ReadGifAtPosition();
  return OutcomeOf(t, 1);
}

// A multi-image view reads frame after frame from one stream; each later frame is found
// where the first read saw it instead of by reading the stream from its start again.
TEST(GifRead, FramesReadInTurnFromOneStreamReadAsFromAFreshOne) {
  const std::string gif = ThreeFrames();
  std::vector<ReadOutcome> fresh;
  for (std::int32_t frame : {0, 1, 2, 3}) fresh.push_back(FreshRead(gif, frame));
  TMemoryStream shared;
  for (std::int32_t frame : {0, 1, 2, 3, 2, 1}) {
    GifRead t;
    t.source = &shared;
    t.Read(gif, frame);
    EXPECT_EQ(OutcomeOf(t, 0), fresh[static_cast<std::size_t>(frame)]) << frame;
  }
  EXPECT_EQ(fresh[1].comments, 3);
  EXPECT_EQ(fresh[1].delay, 25);
}

// The stream changes between the first frame and a later one. A later read trusts where the
// first walk found the frame only while the stream's size and head are the same and the
// frame's own blocks still end in an image where they did; it then reads the frame's
// bytes as they are now. Anything else walks the stream afresh.
TEST(GifRead, AStreamChangedBetweenFramesReadsAsItIsNow) {
  const std::string gif = ThreeFrames();
  std::string longerDelay = gif, brokenBlock = gif, otherFrames = gif;
  longerDelay[longerDelay.find("\x21\xF9\x04\x09") + 4] = 99;
  brokenBlock[brokenBlock.find("\x21\xF9\x04\x09") + 2] = 0x30;
  // The same size and head, the frames in another order.
  otherFrames = GifBuilder()
                    .Header(10, 8, kFour, 2)
                    .Comment({"first", std::string("\0hidden", 7), "second"})
                    .Control(0x09, 25, 3)
                    .Image(6, 5, 2, 2, {3, 0, 3, 1}, 2)
                    .Control(0x04, 10, 0)
                    .Image(1, 2, 4, 3, {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1}, 2)
                    .Image(0, 7, 5, 1, {2, 2, 2, 2, 2}, 2)
                    .Comment({"third"})
                    .Trailer()
                    .Bytes();
  ASSERT_EQ(otherFrames.size(), gif.size());
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t frameAsWalked;  // a frame whose own blocks the change left alone, or -1
  } cases[] = {
      {"cut short", gif.substr(0, gif.size() - 20), -1},
      {"longer delay", longerDelay, -1},
      {"broken block before the last frame", brokenBlock, 2},
      {"other frames", otherFrames, -1},
      {"not a GIF", std::string(gif.size(), 'x'), -1},
  };
  for (const auto& c : cases)
    for (std::int32_t frame : {1, 2}) {
      const ReadOutcome fresh = FreshRead(frame == c.frameAsWalked ? gif : c.bytes, frame);
      TMemoryStream shared;
      GifRead first, t;
      first.source = t.source = &shared;
      first.Read(gif, 0);
      t.Read(c.bytes, frame);
      EXPECT_EQ(OutcomeOf(t, 0), fresh) << c.name << " frame " << frame;
    }
  EXPECT_EQ(FreshRead(longerDelay, 1).delay, 99);
}

TEST(GifRead, WithoutTransparencyEveryMaskValueIs255) {
  for (std::int32_t frame : {0, 2}) {
    GifRead t;
    t.Read(ThreeFrames(), frame);
    ASSERT_NE(t.mask, nullptr);
    for (std::int32_t x = 0; x < t.mask->Width; ++x) EXPECT_EQ(t.mask->GetPixel(x, 0), 255);
    EXPECT_FALSE(t.params.GIF_HasTransparentColor);
  }
}

TEST(GifRead, NoAlphaCreatesNoMask) {
  GifRead t;
  t.Read(ThreeFrames(), 1, false, true);
  EXPECT_EQ(t.raster.PixelFormat, rk24RGB);
  EXPECT_EQ(t.mask, nullptr);
}

TEST(GifRead, AFrameBeyondTheLastReadsNothingAndCounts) {
  GifRead t;
  t.raster.Allocate(3, 3, rk1g);
  t.Read(ThreeFrames(), 7);
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(t.count, 3);
  EXPECT_EQ(t.raster.Width, 3);
  EXPECT_EQ(t.mask, nullptr);
}

TEST(GifRead, BlackThenWhiteReadsAsBitsAndWhiteThenBlackAsColour) {
  // Nine pixels wide: the ninth lives in the row's second byte.
  const std::vector<std::uint8_t> idx{1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0};
  GifRead bits;
  bits.Read(GifBuilder().Header(9, 2, kBlackWhite).Image(0, 0, 9, 2, idx, 1).Trailer().Bytes());
  ASSERT_EQ(bits.raster.PixelFormat, rk1g);
  EXPECT_EQ(bits.raster.GetScanLine(0)[0], 0x90);
  EXPECT_EQ(bits.raster.GetScanLine(0)[1], 0x80);
  EXPECT_EQ(bits.raster.GetScanLine(1)[0], 0x7F);
  EXPECT_EQ(bits.raster.GetScanLine(1)[1], 0x00);
  GifRead colour;
  colour.Read(GifBuilder().Header(9, 2, {{255, 255, 255}, {0, 0, 0}}).Image(0, 0, 9, 2, idx, 1).Trailer().Bytes());
  ASSERT_EQ(colour.raster.PixelFormat, rk24RGB);
  EXPECT_EQ(colour.raster.GetPixels(8, 0).r, 0);
  EXPECT_EQ(colour.raster.GetPixels(7, 0).r, 255);
}

TEST(GifRead, ALocalTableWinsOverTheGlobalOne) {
  GifRead t;
  t.Read(GifBuilder().Header(2, 1, kFour).Image(0, 0, 2, 1, {0, 1}, 1, {{1, 2, 3}, {4, 5, 6}}).Trailer().Bytes());
  EXPECT_EQ(t.raster.GetPixels(1, 0).r, 4);
  EXPECT_EQ(t.params.ColorMapCount, 2);
  EXPECT_EQ(t.params.BitsPerSample, 1);
}

TEST(GifRead, InterlacedRowsComeBackInDisplayOrder) {
  std::vector<std::uint8_t> idx;
  for (std::uint8_t y = 0; y < 11; ++y) idx.insert(idx.end(), {static_cast<std::uint8_t>(y % 4), 0});
  GifRead t;
  t.Read(GifBuilder().Header(2, 11, kFour).Image(0, 0, 2, 11, idx, 2, {}, true).Trailer().Bytes());
  EXPECT_TRUE(t.params.GIF_Interlaced);
  for (std::int32_t y = 0; y < 11; ++y) EXPECT_EQ(t.raster.GetPixels(0, y).r, kFour[static_cast<std::size_t>(y % 4)].r) << y;
}

// Indexes the table does not hold read black; a frame without any table reads grey levels.
TEST(GifRead, IndexesBeyondTheTableReadBlack) {
  GifRead t;
  t.Read(GifBuilder().Header(3, 1, kBlackWhite).Image(0, 0, 3, 1, {1, 2, 3}, 2).Trailer().Bytes());
  ASSERT_EQ(t.raster.PixelFormat, rk1g);
  EXPECT_EQ(t.raster.GetScanLine(0)[0], 0x80);
  GifRead colour;
  colour.Read(GifBuilder().Header(3, 1, {{9, 9, 9}, {8, 8, 8}}).Image(0, 0, 3, 1, {1, 2, 255}, 8).Trailer().Bytes());
  EXPECT_EQ(colour.raster.GetPixels(0, 0).r, 8);
  EXPECT_EQ(colour.raster.GetPixels(1, 0).r, 0);
  EXPECT_EQ(colour.raster.GetPixels(2, 0).r, 0);
}

TEST(GifRead, AFrameWithoutAnyTableReadsItsIndexesAsGreyLevels) {
  GifRead t;
  t.Read(GifBuilder().Header(3, 1, {}).Image(0, 0, 3, 1, {0, 7, 200}, 8).Trailer().Bytes());
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(t.raster.GetPixels(1, 0).g, 7);
  EXPECT_EQ(t.raster.GetPixels(2, 0).b, 200);
  EXPECT_EQ(t.params.ColorMapCount, 256);
  EXPECT_EQ(t.params.BitsPerSample, 8);
}

TEST(GifRead, ABackgroundIndexBeyondTheTableIsBlack) {
  GifRead t;
  t.params.GIF_Background = TRGB{1, 2, 3};
  t.Read(GifBuilder().Header(1, 1, kBlackWhite, 200).Image(0, 0, 1, 1, {1}, 1).Trailer().Bytes(), 0, true);
  EXPECT_EQ(t.params.GIF_Background.r, 0);
  EXPECT_EQ(t.params.GIF_Background.b, 0);
}

TEST(GifRead, ALongerGraphicControlIsReadAndSkippedByItsSubBlocks) {
  // Five data bytes and a second sub-block: a reader counting six bytes would lose its place.
  const std::string control = std::string("\x21\xF9\x05\x01\x0C\x00\x01\xAA\x02\xBB\xCC\x00", 12);
  GifRead t;
  t.Read(GifBuilder().Header(2, 1, kFour).Raw(control).Image(0, 0, 2, 1, {1, 2}, 2).Trailer().Bytes());
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(t.count, 1);
  EXPECT_EQ(t.params.GIF_DelayTime, 12);
  EXPECT_TRUE(t.params.GIF_HasTransparentColor);
  EXPECT_EQ(t.mask->GetPixel(0, 0), 0);
}

TEST(GifRead, StrayBytesBetweenBlocksArePassedOver) {
  GifRead t;
  t.Read(GifBuilder().Header(1, 1, kFour).Raw("\x00\x07").Image(0, 0, 1, 1, {3}, 2).Raw("\x01").Trailer().Bytes());
  EXPECT_FALSE(t.aborting);
  EXPECT_EQ(t.count, 1);
  EXPECT_EQ(t.raster.GetPixels(0, 0).r, 250);
}

struct BadCase {
  const char* name;
  std::string bytes;
};

class GifReadRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(GifReadRefuses, SetsAbortingAndKeepsTheRaster) {
  GifRead t;
  t.raster.Allocate(3, 2, rk1g);
  t.Read(GetParam().bytes);
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(t.raster.PixelFormat, rk1g);
  EXPECT_EQ(t.raster.Width, 3);
  EXPECT_EQ(t.mask, nullptr);
}

std::string Huge() {
  // 65535 x 65535 pixels from a few bytes of data: no index buffer of 4 GB is made.
  std::string g = GifBuilder().Header(1, 1, kFour).Image(0, 0, 1, 1, {1}, 2).Trailer().Bytes();
  g[13 + 12 + 5] = g[13 + 12 + 6] = g[13 + 12 + 7] = g[13 + 12 + 8] = '\xFF';
  return g;
}

// 4200 x 4200 pixels from a few bytes of frame data, followed by a kilobyte of comment that
// cannot fill them.
std::string LargeFrameBeforeMuchElse() {
  const std::string c(255, 'c');
  std::string g = GifBuilder().Header(1, 1, kFour).Image(0, 0, 1, 1, {1}, 2).Comment({c, c, c, c}).Trailer().Bytes();
  for (const std::size_t side : {13 + 12 + 5, 13 + 12 + 7}) g[side] = '\x68', g[side + 1] = '\x10';
  return g;
}

// A frame of 65535 x 255 on a 12 x 7 screen: its few dozen bytes of LZW data could give a
// few thousand pixels, not the 16.7 million it declares.
std::string FrameItsDataCannotFill() {
  std::vector<std::uint8_t> noise(12 * 7 * 2);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 37 % 11 % 4);
  std::string g = GifBuilder().Header(12, 7, kFour).Image(0, 0, 12, 14, noise, 2).Trailer().Bytes();
  g[13 + 12 + 5] = g[13 + 12 + 6] = '\xFF';
  g[13 + 12 + 7] = '\xFF', g[13 + 12 + 8] = '\0';
  return g;
}

// A file that holds no frame at all: a header and the trailer, a file cut after the
// graphic control of its first image, one whose image separator was flipped, so that no
// frame is found.
std::string WithoutFrames(const std::string& damage) {
  const std::string whole =
      GifBuilder().Header(4, 3, kFour).Control(0x04, 10, 0).Image(0, 0, 4, 3, Filled(4, 3, 1), 2).Trailer().Bytes();
  const std::size_t image = whole.find('\x2C', 13 + 12 + 8);
  if (damage == "cut") return whole.substr(0, image);
  std::string flipped = whole;
  flipped[image] = static_cast<char>(flipped[image] ^ 0x80);
  return flipped;
}

INSTANTIATE_TEST_SUITE_P(
    Frameless, GifReadRefuses,
    ::testing::Values(BadCase{"HeaderAndTrailerOnly", std::string("GIF89a\x10\0\x10\0\0\0\0;", 14)},
                      BadCase{"CutBeforeTheFirstImage", WithoutFrames("cut")},
                      BadCase{"ImageSeparatorFlipped", WithoutFrames("flipped")}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Damaged, GifReadRefuses,
    ::testing::Values(BadCase{"NotAGif", "GIX89a" + std::string(20, '\0')},
                      BadCase{"ShorterThanAHeader", "GIF89a\x01"},
                      BadCase{"EndsAfterTheTable", GifBuilder().Header(1, 1, kFour).Bytes()},
                      BadCase{"TableCutShort", GifBuilder().Header(1, 1, kFour).Bytes().substr(0, 20)},
                      BadCase{"DecoderConsumesNothing",
                              GifBuilder().Header(1, 1, kFour).Raw(std::string("\x2C\0\0\0\0\x01\0\x01\0\0\x0C\x01\0\0;", 15)).Bytes()},
                      BadCase{"DescriptorCutShort", GifBuilder().Header(1, 1, kFour).Raw(std::string("\x2C\0\0\x01", 4)).Bytes()},
                      BadCase{"EmptyFrame", GifBuilder().Header(1, 1, kFour).Image(0, 0, 0, 0, {}, 2).Trailer().Bytes()},
                      BadCase{"HugeFrameFromFewBytes", Huge()},
                      BadCase{"LargeFrameFromFewBytesBeforeOthers", LargeFrameBeforeMuchElse()},
                      BadCase{"FrameItsDataCannotFill", FrameItsDataCannotFill()}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames of one colour are the densest data a coder writes, each code a pixel longer than
// the one before: they are not taken for frames their data cannot fill.
TEST(GifRead, FramesOfOneColourAreNotTakenForFramesTheirDataCannotFill) {
  for (const auto& [width, height] : {std::pair{1, 1}, {255, 3}, {1500, 1000}, {2900, 2900}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    GifRead t;
    const auto w = static_cast<std::uint16_t>(width), h = static_cast<std::uint16_t>(height);
    t.Read(GifBuilder().Header(w, h, kFour).Image(0, 0, w, h, Filled(width, height, 2), 2).Trailer().Bytes());
    ASSERT_FALSE(t.aborting);
    EXPECT_EQ(t.raster.Width, width);
    EXPECT_EQ(t.raster.GetPixels(width - 1, height - 1).b, 230);
  }
}

// Refused before its 16.7 million indexes are allocated.
TEST(GifRead, AFrameItsDataCannotFillTakesNoMemoryForItsIndexes) {
  if (!ResetPeakResident()) GTEST_SKIP() << "the system keeps the peak resident memory";
  const std::int64_t before = PeakResidentBytes();
  GifRead t;
  t.Read(FrameItsDataCannotFill());
  EXPECT_TRUE(t.aborting);
  EXPECT_LT(PeakResidentBytes() - before, 4 << 20);
}

TEST(GifRead, DataCutShortKeepTheRowsDecodedAndSayTheReadFailed) {
  std::vector<std::uint8_t> idx(64 * 64);
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::uint8_t>(i * 7 % 251);
  std::string g = GifBuilder().Header(64, 64, {}).Image(0, 0, 64, 64, idx, 8).Trailer().Bytes();
  g.resize(g.size() * 2 / 3);
  GifRead t;
  t.Read(g);
  EXPECT_TRUE(t.aborting);
  ASSERT_EQ(t.raster.Width, 64);
  EXPECT_EQ(t.raster.GetPixels(5, 3).r, idx[3 * 64 + 5]);
}

TEST(GifRead, WithoutADecoderTheFrameFailsAndTheRasterStays) {
  GifRead t;
  t.params.GIF_LZWDecompress = nullptr;
  t.Read(ThreeFrames(), 0);
  EXPECT_TRUE(t.aborting);
  EXPECT_EQ(t.raster.PixelFormat, rknull);
}

TEST(GifRead, AnAbortFromTheProgressEventStopsTheRead) {
  for (std::int32_t at : {30, 70}) {
    GifRead t;
    t.progress.OnProgress = [&](TObject*, std::int32_t percent) {
      if (percent == at) t.aborting = true;
    };
    t.Read(ThreeFrames(), 0);
    EXPECT_TRUE(t.aborting);
    EXPECT_EQ(t.raster.PixelFormat, rknull) << at;
  }
}

TEST(GifRead, TheContentTestKeepsThePosition) {
  TMemoryStream s;
  LoadStream(s, "xGIF89a" + std::string(13, '\0'));
  s.SetPosition(1);
  EXPECT_TRUE(IsGifStream(s));
  EXPECT_EQ(s.Position(), 1);
  s.SetPosition(0);
  EXPECT_FALSE(IsGifStream(s));
  LoadStream(s, "GIF89a" + std::string(7, '\0'));
  EXPECT_FALSE(IsGifStream(s));
}

}  // namespace
