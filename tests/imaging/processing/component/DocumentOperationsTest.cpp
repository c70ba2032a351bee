// The component's edge, skew, cleanup and frequency-domain operations: formats accepted,
// undo entries, the selection, and what they hand back.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "imaging/processing/component/RastekProc.h"
#include "imaging/views/single/RastekView.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

// Runs edge detection, skew measurement, cleanup and Fourier transforms on a raster that belongs
// to the fixture and is attached to the component by Attach. The component works on that raster in
// place, so tests read the results straight from it. Operations that refuse their input must leave
// it and the undo list alone. The Fourier calls work in two stages: FTCreateImage returns a
// separate transform object, and FTDisplayFrom or FTConvertFrom later writes it back into the
// raster, without an undo entry.
class DocumentOps : public ViewFixture {
 protected:
  TRastekProc* proc = new TRastekProc(form);

  // Fills a 1-bit raster with set bits and others with the grey 0xC0, so tests draw their marks as
  // cleared or black pixels. Calling it again reallocates the same raster and attaches it anew.
  TRKBitmap& Attach(std::int32_t w, std::int32_t h, TRKPixelFormat format) {
    raster.Location = rkMemory;
    raster.Allocate(w, h, format);
    raster.Fill(format == rk1g ? 1 : 0x00C0C0C0);
    proc->SetAttachedRKBitmap(&raster);
    return raster;
  }
  TRKBitmap raster;
};

TEST_F(DocumentOps, EdgeDetectTurnsTheImageIntoItsEdgeMap) {
  Attach(40, 30, rk24RGB);
  raster.FillRect(10, 10, 25, 20, 0);
  proc->EdgeDetect_ShenCastan(0.99, 0.9, 7, 0, true);
  EXPECT_EQ(raster.PixelFormat, rk1g);
  EXPECT_EQ(raster.Width, 40);
  EXPECT_EQ(proc->UndoCaptions(0), "EdgeDetect");
}

TEST_F(DocumentOps, EdgeDetectRefusalsLeaveNoUndoEntry) {
  Attach(20, 20, rk8g);
  proc->EdgeDetect_ShenCastan(0.99, 0.9, 7, 0, true);
  EXPECT_EQ(proc->UndoCount(), 0);
  Attach(20, 20, rk24RGB);
  // Same format as an accepted call, but 1.5 in place of 0.9: a bad argument also has to be
  // refused before the entry is saved.
  proc->EdgeDetect_ShenCastan(0.99, 1.5, 7, 0, true);
  EXPECT_EQ(proc->UndoCount(), 0);
  EXPECT_EQ(raster.PixelFormat, rk24RGB);
}

TEST_F(DocumentOps, SkewDetectionLeavesTheImage) {
  Attach(300, 200, rk1g);
  // Each line drops 35 pixels per 1000, a slope of 0.035, and the arc tangent of that is about 2.0
  // degrees.
  for (std::int32_t x = 0; x < 300; ++x)
    for (std::int32_t y = 40; y < 200; y += 30) raster.SetPixels_rk1g(x, y + x * 35 / 1000, false);
  EXPECT_NEAR(proc->SkewDetection(0, 10, 0.1, false), 2.0, 0.1);
  EXPECT_EQ(proc->UndoCount(), 0);
  EXPECT_EQ(raster.PixelFormat, rk1g);
}

TEST_F(DocumentOps, CleanupOperations) {
  Attach(8, 8, rk1g);
  raster.SetPixels_rk1g(3, 3, false);
  // A size of zero leaves nothing to remove, and neither call may save an entry.
  proc->RemoveIsolatedPixels(0, 0);
  proc->RemoveNoise(0, false);
  EXPECT_EQ(proc->UndoCount(), 0);
  // With size 1 the single cleared pixel counts as isolated and is set like its surroundings.
  proc->RemoveIsolatedPixels(0, 1);
  EXPECT_TRUE(raster.GetPixels_rk1g(3, 3));
  EXPECT_EQ(proc->UndoCaptions(0), "RemoveIsolatedPixels");
  raster.SetPixels_rk1g(4, 4, false);
  proc->RemoveNoise(2, false);
  EXPECT_TRUE(raster.GetPixels_rk1g(4, 4));
  EXPECT_EQ(proc->UndoCaptions(0), "RemoveNoise");
}

// A 24-bit image is no 1-bit one: the workers leave it, yet the entry is saved.
TEST_F(DocumentOps, CleanupOfOtherFormatsStillSavesItsEntry) {
  Attach(8, 8, rk24RGB);
  proc->RemoveNoise(3, false);
  EXPECT_EQ(proc->UndoCount(), 1);
}

TEST_F(DocumentOps, FTCreateImageSizes) {
  Attach(200, 100, rk24RGB);
  // The height of -1 follows the picture's proportions: 64 x 100 / 200 = 32. The square transform
  // then takes 64, which holds both sides.
  auto ft = proc->FTCreateImage(rkitGrayscale, 64, -1);
  ASSERT_NE(ft, nullptr);
  EXPECT_EQ(ft->OrigWidth, 64);
  EXPECT_EQ(ft->OrigHeight, 32);
  EXPECT_EQ(ft->ImageSize, 64);
  ft = proc->FTCreateImage(rkitRGB, -1, -1);
  // With both sides at -1 the original 200 x 100 is kept, and 256 is the first power of two that
  // holds 200.
  EXPECT_EQ(ft->ImageSize, 256);
  EXPECT_EQ(proc->FTCreateImage(rkitRGB, kMaxFtImageSize * 2, -1), nullptr);
  Attach(20, 20, rk8g);
  EXPECT_EQ(proc->FTCreateImage(rkitGrayscale, -1, -1), nullptr);
}

// A transform of no pixels is never made, and one made empty elsewhere replaces nothing.
TEST_F(DocumentOps, FTOfNoPixelsIsRefused) {
  Attach(30, 20, rk24RGB);
  // A zero side is refused even when the other is -1, which would otherwise be worked out from the
  // picture.
  for (const auto& [w, h] : {std::pair{0, 0}, {0, -1}, {-1, 0}, {0, 5}, {5, 0}})
    EXPECT_EQ(proc->FTCreateImage(rkitRGB, w, h), nullptr) << w << " x " << h;
  const TRKFtImage empty;
  proc->FTConvertFrom(&empty);
  proc->FTDisplayFrom(&empty);
  EXPECT_EQ(raster.Width, 30);
  EXPECT_EQ(raster.Height, 20);
  EXPECT_EQ(raster.GetPixels_rk24RGB(3, 3).g, 0xC0);
  Attach(0, 0, rk24RGB);
  EXPECT_EQ(proc->FTCreateImage(rkitRGB, -1, -1), nullptr);
}

TEST_F(DocumentOps, FTConvertAndDisplayWriteTheWorkingRaster) {
  Attach(30, 20, rk24RGB);
  // The left 15 columns turn white and the rest stay grey, so the way back can be checked on both
  // levels.
  raster.FillRect(0, 0, 14, 19, 0x00FFFFFF);
  auto ft = proc->FTCreateImage(rkitGrayscale, -1, -1);
  proc->FTDisplayFrom(ft.get());
  // The 30 x 20 picture is padded to a 32 x 32 square, and the display shows that whole square.
  EXPECT_EQ(raster.Width, 32);
  EXPECT_EQ(raster.Height, 32);
  // The middle of the square is 32 / 2 = 16. The zero frequency, the strongest term of a picture
  // without negative values, is shown there.
  const TRGB centre = raster.GetPixels_rk24RGB(16, 16);
  EXPECT_EQ(centre.r, 255);
  // The transform object keeps its own data, so showing it first does not spoil the conversion
  // back to 30 x 20.
  proc->FTConvertFrom(ft.get());
  EXPECT_EQ(raster.Width, 30);
  // Back within one level; the black of the square's padding keeps the grey at its level.
  EXPECT_NEAR(raster.GetPixels_rk24RGB(0, 0).g, 255, 1);
  EXPECT_NEAR(raster.GetPixels_rk24RGB(29, 19).g, 0xC0, 1);
  EXPECT_EQ(proc->UndoCount(), 0);
}

}  // namespace
