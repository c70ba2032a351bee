// The colour, tone, depth and channel operations in the processing component's frame:
// captions, accepted formats, whole-image rules and the selection.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/views/single/RastekView.h"
#include "platform/gfx/Bitmap.h"
#include "tests/imaging/processing/component/ProcViewFixture.h"
#include "tests/support/Colours.h"

namespace {

using test_colours::Grey;
using ColorOps = ProcViewFixture;

// Runs colour, tone, depth and channel operations on small images whose results can be worked out
// by hand. Tables of cases check the captions and the formats after a depth conversion; the other
// tests each pin one rule. The recurring question is where an operation stops: some refuse a
// format before an undo entry is saved, others save the entry and then leave the pixels alone. The
// expected undo count tells the two apart, so moving a format check changes these results.
struct CaptionCase {
  std::function<void(TRastekProc&)> run;
  const char* caption;
};

TEST_F(ColorOps, CaptionsCarryTheParameters) {
  // Parameters appear in a caption only for some operations: Threshold and GammaCorrect give the
  // bare name. Merge with a null bitmap still has to save its entry.
  const CaptionCase cases[] = {
      {[](TRastekProc& p) { p.HSLvar(10, 0, -5); }, "HSLvar 10,0,-5"},
      {[](TRastekProc& p) { p.HSVvar(1, 2, 3); }, "HSVvar 1,2,3"},
      {[](TRastekProc& p) { p.Contrast(-3); }, "Contrast -3"},
      {[](TRastekProc& p) { p.IntensityRGBall(4, 5, 6); }, "IntensityRGBall 4,5,6"},
      {[](TRastekProc& p) { p.Threshold(Grey(1), Grey(2), Grey(3), Grey(4)); }, "Threshold"},
      {[](TRastekProc& p) { p.CastColorRange(Grey(1), Grey(2), Grey(3)); }, "CastColorRange"},
      {[](TRastekProc& p) { p.HistAutoEqualize(); }, "HistAutoEqualize"},
      {[](TRastekProc& p) { p.HistEqualize(Grey(1), Grey(2)); }, "HistEqualize"},
      {[](TRastekProc& p) { p.GammaCorrect(2.2, rkcAll); }, "GammaCorrect"},
      {[](TRastekProc& p) { p.Negative(); }, "Negative"},
      {[](TRastekProc& p) { p.Merge(nullptr, 40); }, "Merge 40"},
      {[](TRastekProc& p) { p.ConvertToGray(); }, "ConvertToGray"},
      {[](TRastekProc& p) { p.SetTransparentColors(Grey(1), Grey(2), 3); }, "SetTransparentColors"},
      {[](TRastekProc& p) { p.ConvertTo(16, rkOrdered); }, "ConvertTo 16"},
      {[](TRastekProc& p) { p.ConvertToBWThreshold(-1); }, "ConvertToBWThreshold -1"},
      {[](TRastekProc& p) { p.ConvertToBWOrdered(); }, "ConvertToBWOrdered"},
  };
  for (const CaptionCase& c : cases) {
    // A new image for each case, since the conversions change the pixel format and would leave
    // later cases a raster they may refuse.
    SetImage(4, 3);
    c.run(*proc);
    EXPECT_EQ(proc->UndoCaptions(0), c.caption);
  }
}

TEST_F(ColorOps, ContrastTakesTheWholeImagesMeans) {
  Image().Allocate(2, 1, rk24RGB);
  Image().SetPixels_rk24RGB(0, 0, Grey(100));
  Image().SetPixels_rk24RGB(1, 0, Grey(200));
  // The mask holds only the first pixel, but the mean is taken over both: (100 + 200) / 2 = 150.
  // At -100 the pixel moves all the way to that mean; a mean of the selection alone would leave it
  // at 100.
  Select({"#."});
  proc->Contrast(-100);
  EXPECT_EQ(Image().GetPixels_rk24RGB(0, 0).r, 150);
  // The second pixel is outside the mask, so it keeps 200 although the worker would bring it to
  // 150 as well.
  EXPECT_EQ(Image().GetPixels_rk24RGB(1, 0).r, 200);
}

TEST_F(ColorOps, ContrastLeavesASinglePixelAlone) {
  Image().Allocate(1, 1, rk24RGB);
  proc->Contrast(50);
  // The refusal comes before the entry is saved, so the undo list stays empty.
  EXPECT_EQ(proc->UndoCount(), 0);
}

TEST_F(ColorOps, GammaRefusesOtherFormatsButAnEmptyChannelSetIsAnOperation) {
  Image().Allocate(3, 2, rk8g);
  Image().Fill(90);
  proc->GammaCorrect(2.0, rkcAll);
  // An 8-bit image is turned away before anything is saved, unlike Negative in the next test.
  EXPECT_EQ(proc->UndoCount(), 0);
  EXPECT_EQ(Image().GetPixels_rk8(2, 1), 90);
  SetImage(3, 2);
  // Channel set 0 selects no channel: the entry is saved and the pixels stay, so 2,1 still has its
  // grey 2 + 1 = 3.
  proc->GammaCorrect(2.0, 0);
  EXPECT_EQ(proc->UndoCount(), 1);
  EXPECT_EQ(Image().GetPixels_rk24RGB(2, 1).r, 3);
}

TEST_F(ColorOps, NegativeOfAnotherFormatStillSavesAnEntry) {
  Image().Allocate(3, 2, rk8g);
  Image().Fill(90);
  proc->Negative();
  // Negative lets any format into the frame and saves first; the 8-bit pixels then stay at 90.
  EXPECT_EQ(proc->UndoCaptions(0), "Negative");
  EXPECT_EQ(Image().GetPixels_rk8(0, 0), 90);
}

TEST_F(ColorOps, NegativeOfOneBitInvertsOnlySelectedBits) {
  Image().Allocate(4, 2, rk1g);
  Select({".##.", "...#"});
  proc->Negative();
  std::string bits;
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 4; ++x) bits += Image().GetPixels_rk1g(x, y) ? '#' : '.';
  // All bits start clear, so inverting under the mask draws the mask itself: ".##." followed by
  // "...#".
  EXPECT_EQ(bits, ".##....#");
}

TEST_F(ColorOps, MergeReadsAnEightBitFrameworkBitmapByItsColours) {
  Image().Allocate(2, 1, rk24RGB);
  TBitmap other;
  other.SetPixelFormat(pf8bit);
  other.SetSize(2, 1);
  std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{0, 0, 0, 0});
  // Only entry 1 has a colour. Pixel 1 stores the index 1, so 200, 100, 50 can only appear if the
  // index is looked up in the palette and not taken as a grey.
  palette[1] = PALETTEENTRY{200, 100, 50, 0};
  other.SetPalette(palette);
  static_cast<std::uint8_t*>(other.ScanLine(0))[1] = 1;
  // With 0 the result is the other bitmap's colour alone, with nothing of the image mixed in.
  proc->Merge(&other, 0);
  EXPECT_TRUE(EqualRGB(Image().GetPixels_rk24RGB(0, 0), Grey(0)));
  EXPECT_TRUE(EqualRGB(Image().GetPixels_rk24RGB(1, 0), CreateRGB(200, 100, 50)));
}

TEST_F(ColorOps, MergeWithAnEmptyBitmapChangesNothing) {
  SetImage(3, 3);
  TBitmap empty;
  // Since 0 takes the other bitmap's colour in full, any pixel read from the empty bitmap would
  // show in the result. Pixel 2,1 must keep its 3.
  proc->Merge(&empty, 0);
  EXPECT_EQ(Image().GetPixels_rk24RGB(2, 1).r, 3);
}

TEST_F(ColorOps, TransparencyInsideAMaskTouchesOnlyTheSelectedAlpha) {
  Image().Allocate(3, 1, rk24RGB);
  Select({"##."});
  // Pixel 1 starts at 9 and must still end at 20: the new value replaces the old one.
  Image().GetAlphaChannel()->SetPixels_rk8(1, 0, 9);
  proc->SetTransparentColors(Grey(0), Grey(0), 20);
  TRKBitmap* alpha = Image().GetAlphaChannel();
  EXPECT_EQ(alpha->GetPixels_rk8(0, 0), 20);
  EXPECT_EQ(alpha->GetPixels_rk8(1, 0), 20);
  // This pixel is black like the other two and would match as well; only the mask keeps its alpha
  // at 255.
  EXPECT_EQ(alpha->GetPixels_rk8(2, 0), 255);
}

TEST_F(ColorOps, TransparencyOfAnotherFormatMakesTheAlphaChannel) {
  Image().Allocate(3, 1, rk8g);
  proc->SetTransparentColors(Grey(0), Grey(255), 20);
  EXPECT_EQ(proc->UndoCount(), 1);
  ASSERT_TRUE(Image().GetHasAlphaChannel());
  // The range from 0 to 255 covers every grey, yet the alpha stays at 255: for an 8-bit image the
  // channel is created and the entry saved, but no value is set.
  EXPECT_EQ(Image().GetAlphaChannel()->GetPixels_rk8(0, 0), 255);
}

// What ConvertTo has to leave for a number of colours: the pixel format, and whether one undo
// entry is there.
struct DepthCase {
  std::int32_t nCol;
  TRKPixelFormat format;
  bool undo;
};

TEST_F(ColorOps, ConvertToByNumberOfColours) {
  // Two colours or fewer, zero and negative counts included, give a 1-bit image. Larger counts
  // reduce the colours but keep the 24-bit format.
  const DepthCase cases[] = {{2, rk1g, true}, {0, rk1g, true}, {-5, rk1g, true}, {16, rk24RGB, true},
                             {2000, rk24RGB, true}};
  for (const DepthCase& c : cases) {
    SetImage(9, 7);
    // Emptied so that the count below belongs to this conversion alone.
    proc->ClearAllUndo();
    proc->ConvertTo(c.nCol, rkThreshold);
    EXPECT_EQ(Image().PixelFormat, c.format) << c.nCol;
    EXPECT_EQ(proc->UndoCount(), c.undo ? 1 : 0) << c.nCol;
  }
  SetImage(9, 7);
  proc->ConvertTo(4, rkThreshold);
  std::set<std::int32_t> colours;
  for (std::int32_t y = 0; y < 7; ++y)
    for (std::int32_t x = 0; x < 9; ++x) colours.insert(static_cast<std::int32_t>(TRGB2TColor(Image().GetPixels(x, y))));
  // The 9 x 7 image starts with 15 greys, 0 to 14, so at most four afterwards shows a real
  // reduction. GetPixels is used because it does not tie the test to one format.
  EXPECT_LE(colours.size(), 4u);
}

TEST_F(ColorOps, ConvertToPaletteOfNoColoursDoesNothingAtAll) {
  SetImage(4, 4);
  // Both entries start at 7, so the black and white found at the end show that the call writes to
  // the caller's array.
  TRGB palette[2] = {Grey(7), Grey(7)};
  proc->ConvertToPalette(0, palette, rkOrdered);
  EXPECT_EQ(proc->UndoCount(), 0);
  proc->ConvertToPalette(2, palette, rkOrdered);
  EXPECT_EQ(Image().PixelFormat, rk1g);
  EXPECT_TRUE(EqualRGB(palette[0], Grey(0)));
  EXPECT_TRUE(EqualRGB(palette[1], Grey(255)));
}

TEST_F(ColorOps, ConvertTo24BitExpandsTheLastPartialByte) {
  Image().Allocate(10, 1, rk1g);
  // Ten pixels fill one byte and two bits of the next. Pixels 7 and 8 lie on either side of the
  // byte boundary, and 8 is found only if the partial byte is expanded too.
  for (const std::int32_t x : {0, 7, 8}) Image().SetPixels_rk1g(x, 0, true);
  proc->ConvertTo24Bit();
  ASSERT_EQ(Image().PixelFormat, rk24RGB);
  std::string row;
  for (std::int32_t x = 0; x < 10; ++x) row += Image().GetPixels_rk24RGB(x, 0).g == 255 ? '#' : '.';
  EXPECT_EQ(row, "#......##.");
  // The entry has to bring back the pixel format along with the pixels.
  proc->Undo();
  EXPECT_EQ(Image().PixelFormat, rk1g);
  proc->ClearAllUndo();
  SetImage(2, 2);
  // The image is already 24-bit, so there is nothing to convert and no entry.
  proc->ConvertTo24Bit();
  EXPECT_EQ(proc->UndoCount(), 0);
}

TEST_F(ColorOps, ImagePaletteAndChannelsReadOnly) {
  Image().Allocate(2, 1, rk24RGB);
  Image().SetPixels_rk24RGB(1, 0, CreateRGB(200, 100, 50));
  TRGB palette[4] = {};
  proc->CalcImagePalette(palette, 4);
  std::set<std::int32_t> colours;
  for (const TRGB c : palette) colours.insert(static_cast<std::int32_t>(TRGB2TColor(c)));
  EXPECT_TRUE(colours.count(static_cast<std::int32_t>(TRGB2TColor(CreateRGB(200, 100, 50)))));
  // Channel 2 is red. It comes back as a new 24-bit image, owned by the caller, with the red value
  // 200 in green too.
  const std::unique_ptr<TRKBitmap> red = proc->GetRGBChannel(2);
  ASSERT_TRUE(red);
  EXPECT_EQ(red->GetPixels_rk24RGB(1, 0).g, 200);
  EXPECT_EQ(proc->UndoCount(), 0);
  Image().Allocate(2, 1, rk8g);
  // Formats other than the accepted one are answered with null, so callers have to test the
  // result.
  EXPECT_EQ(proc->GetHSVChannel(0), nullptr);
}

}  // namespace
