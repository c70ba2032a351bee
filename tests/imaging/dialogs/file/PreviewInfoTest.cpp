// The preview's information texts and how a file is told to have several frames.
#include <gtest/gtest.h>

#include "imaging/dialogs/file/PreviewInfo.h"
#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "tests/support/ToolDir.h"

namespace {

// The count is two to the power of samples times bits: 1 x 4 gives 16 and 3 x 8 gives 16777216.
// Four samples of 8 bits still read as 24-bit colour, while 4 x 16 counts all 64 bits. The larger
// results are written as a power, such as "2^48".
TEST(PreviewInfoTest, ColourCounts) {
  const struct {
    std::int32_t samples, bits;
    const char* text;
  } cases[] = {{1, 1, "2"}, {1, 4, "16"}, {1, 8, "256"}, {3, 8, "16777216"}, {4, 8, "16777216"},
               {3, 16, "2^48"}, {1, 32, "2^32"}, {4, 16, "2^64"}};
  for (const auto& c : cases) EXPECT_EQ(RKColorCountText(c.samples, c.bits), c.text) << c.samples << " x " << c.bits;
}

// Amounts are cut down, not rounded, so 2047 bytes are 1 Kb, and Kb stays the largest unit used
// here.
TEST(PreviewInfoTest, AmountsAndMemoryIn64Bits) {
  EXPECT_EQ(RKByteAmountText(0), "0 bytes");
  EXPECT_EQ(RKByteAmountText(1023), "1023 bytes");
  EXPECT_EQ(RKByteAmountText(1024), "1 Kb");
  EXPECT_EQ(RKByteAmountText(2047), "1 Kb");
  EXPECT_EQ(RKByteAmountText(std::int64_t{5} << 30), "5242880 Kb");
  // Rows padded to 32 bits: 10 pixels of 1 bit take 4 bytes, of 24 bits 32 bytes.
  EXPECT_EQ(RKPreviewMemory(1, 10, 3, 1, 1), 12);
  // One sample of 8 bits is counted as 24-bit colour: 3 rows of 32 bytes make 96, where 8-bit rows
  // padded to 12 bytes would give 36.
  EXPECT_EQ(RKPreviewMemory(1, 10, 3, 1, 8), 96);
  EXPECT_EQ(RKPreviewMemory(2, 10, 3, 3, 8), 192);
  // The result is 19,200,000,000 bytes, more than 32 bits can hold, so the multiplication must be
  // done in 64 bits throughout.
  EXPECT_EQ(RKPreviewMemory(4, 40000, 40000, 3, 8), std::int64_t{4} * 40000 * 120000);
}

// For a JPEG the size and memory come from the original dimensions, not the decoded 75 x 50: 300 x
// 3 bytes x 200 rows = 180000 bytes, shown as 175 Kb.
TEST(PreviewInfoTest, LabelsOfAJpeg) {
  TIOParamsVals params(nullptr);
  params.FileType = rkftJPEG;
  params.Width = 75;
  params.Height = 50;
  params.OriginalWidth = 300;
  params.OriginalHeight = 200;
  params.SamplesPerPixel = 3;
  params.BitsPerSample = 8;
  params.DpiX = 72;
  params.DpiY = 96;
  const TPreviewInfoTexts texts = RKPreviewInfoTexts(params, 1, 1023, msEnglish);
  EXPECT_EQ(texts.PicLabel1, "300 x 200 pixel");
  EXPECT_EQ(texts.PicLabel2, "16777216 Colors (24 bit)");
  EXPECT_EQ(texts.PicLabel3, "72 x 96 dpi");
  EXPECT_EQ(texts.InfoLabel2, "File: 1023 bytes   Mem: 175 Kb");
  EXPECT_EQ(texts.InfoLabel1, params.GetFileTypeStr());
  EXPECT_FALSE(texts.InfoLabel1.empty());

  // The original dimensions stay set but no longer count for a TIFF. A row of 75 one-bit pixels
  // pads to 12 bytes, so 50 rows and 3 frames make 1800 bytes, shown as 1 Kb.
  params.FileType = rkftTIFF;
  params.SamplesPerPixel = 1;
  params.BitsPerSample = 1;
  const TPreviewInfoTexts pages = RKPreviewInfoTexts(params, 3, 4096, msEnglish);
  EXPECT_EQ(pages.PicLabel1, "75 x 50 pixel , 3 frames");
  EXPECT_EQ(pages.PicLabel2, "2 Colors (1 bit)");
  EXPECT_EQ(pages.InfoLabel2, "File: 4 Kb   Mem: 1 Kb");
}

TEST(PreviewInfoTest, MultiFrameFiles) {
  // GIF files count as readable once the host has installed a decoder.
  RKInstallGIFLZW();
  RKUpdateGIFStatus();
  ToolDir dir;
  ASSERT_TRUE(dir.Run("convert -size 8x6 xc:red xc:lime xc:blue three.tif && cp three.tif three.tiff"
                      " && convert -size 8x6 xc:red one.tif"
                      " && convert -size 8x6 xc:red xc:blue -set delay 10 two.gif && convert -size 8x6 xc:red one.gif"));
  // The command above creates no clip.avi, so that case must be decided without reading the file:
  // it counts as multi-frame with 0 frames.
  const struct {
    const char* name;
    bool multi;
    std::int32_t frames;
  } cases[] = {{"three.tif", true, 3}, {"three.tiff", true, 3}, {"one.tif", false, 1},
               {"two.gif", true, 2},   {"one.gif", false, 1},    {"clip.avi", true, 0}};
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a call that leaves the count unset fails the
    // comparison.
    std::int32_t frames = -1;
    EXPECT_EQ(RKIsMultiFrameFile(dir / c.name, frames), c.multi) << c.name;
    EXPECT_EQ(frames, c.frames) << c.name;
  }
}

}  // namespace
