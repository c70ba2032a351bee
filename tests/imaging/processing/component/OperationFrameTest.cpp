// The operation frame: progress steps, selection through the view's mask, format checks,
// attachment and detachment.

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "imaging/processing/component/OperationCaption.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/painting/Painting.h"
#include "imaging/views/single/RastekView.h"
#include "tests/imaging/views/ViewFixture.h"
#include "platform/gfx/Bitmap.h"
#include "tests/support/Colours.h"

namespace {

using test_colours::kRed;

// Checks the steps shared by the operations: reporting progress, cutting rectangles, building
// captions, applying the view's selection mask, and attaching or letting go of rasters. Plain
// tests call the workers and the caption function directly; tests on this fixture go through the
// component attached to a view. There the operation takes image and mask from the view, and the
// mask decides how much of the result reaches each pixel. Mask and HasSelection are separate, so a
// test that wants a selection sets both.
class ProcFixture : public ViewFixture {
 protected:
  TRastekProc* proc = new TRastekProc(form);
};

TEST(WorkerProgress, TenRowsReportTheirSteps) {
  TRKBitmap raster;
  raster.Allocate(4, 20, rk24RGB);
  std::vector<std::int32_t> seen;
  // The lower bound is exclusive, so rows 5 to 14 are painted, ten in all.
  _Fill(&raster, 0, 5, 4, 15, kRed, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  // Step k is k * 200 / 19 rounded down: 10, 21, up to 105. The last value passes 100, so a
  // listener must not take 100 as the limit.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{10, 21, 31, 42, 52, 63, 73, 84, 94, 105}));
}

TEST(WorkerProgress, OneRowReportsTwoHundred) {
  TRKBitmap raster;
  raster.Allocate(4, 4, rk24RGB);
  std::vector<std::int32_t> seen;
  _Fill(&raster, 0, 2, 4, 3, kRed, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  // The same rule, 200 / (2 * rows - 1), gives 200 / 1 for a single row.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{200}));
}

TEST(WorkerRect, RectanglesPastTheRasterAreCut) {
  TRKBitmap raster;
  raster.Allocate(3, 3, rk24RGB);
  // Cut to the raster this covers columns 0 to 2 and rows 0 to 1. Row 2 stays black because the
  // lower bound 2 is exclusive.
  _Fill(&raster, -5, -5, 99, 2, kRed, nullptr, nullptr);
  EXPECT_EQ(raster.GetPixels_rk24RGB(0, 0).r, 255);
  EXPECT_EQ(raster.GetPixels_rk24RGB(2, 1).r, 255);
  EXPECT_EQ(raster.GetPixels_rk24RGB(2, 2).r, 0);
}

TEST(OperationCaption, IntegersAndFractions) {
  EXPECT_EQ(OperationCaption("HSLvar", {10, 0, -5}), "HSLvar 10,0,-5");
  // Whole numbers are written without decimals and fractions with them; without values the name
  // stands alone, with no space after it.
  EXPECT_EQ(OperationCaption("Gamma", {1.5}), "Gamma 1.5");
  EXPECT_EQ(OperationCaption("Fill", {}), "Fill");
}

TEST_F(ProcFixture, WithoutSelectionTheWholeImageAndTheMaskComeBack) {
  view->GetRKBitmap()->Allocate(6, 4, rk24RGB);
  proc->SetAttachedRastek(view);
  // The outputs start at -1 so that any value the call fails to set is noticed.
  std::int32_t x1 = -1, y1 = -1, x2 = -1, y2 = -1, count = -1;
  TPoint* poly = nullptr;
  TRKMask* mask = nullptr;
  // False means that nothing is selected, yet the outputs are still filled: the rectangle covers
  // the image with exclusive right and lower edges, 6 and 4, and the mask is the view's own, not a
  // copy.
  EXPECT_FALSE(proc->GetReSel(x1, y1, x2, y2, poly, count, mask));
  EXPECT_EQ((std::vector<std::int32_t>{x1, y1, x2, y2}), (std::vector<std::int32_t>{0, 0, 6, 4}));
  EXPECT_EQ(mask, &view->SelectionMask);
}

// Mask rows as pictures: '#' selected.
void DrawMask(TRKMask& Mask, std::int32_t Bits, const std::vector<const char*>& Rows, std::int32_t Value) {
  // The width comes from the first row, so there must be at least one row and none may be longer
  // than the first. Value has to suit Bits: 1 for a hard mask, up to 255 for an 8-bit one.
  Mask.AllocateBits(static_cast<std::int32_t>(std::strlen(Rows[0])), static_cast<std::int32_t>(Rows.size()), Bits);
  for (std::size_t y = 0; y < Rows.size(); ++y) {
    for (std::int32_t x = 0; Rows[y][x]; ++x)
      if (Rows[y][x] == '#') Mask.SetPixel(x, static_cast<std::int32_t>(y), Value);
  }
}

TEST_F(ProcFixture, AHardMaskCopiesOnlySelectedPixels) {
  view->GetRKBitmap()->Allocate(4, 3, rk24RGB);
  DrawMask(view->SelectionMask, 1, {"....", ".#..", "..#."}, 1);
  // DrawMask changes only the mask; without this flag the fill would cover the whole image.
  view->HasSelection = true;
  proc->SetAttachedRastek(view);
  proc->Fill(kRed);
  std::string painted;
  for (std::int32_t y = 0; y < 3; ++y) {
    for (std::int32_t x = 0; x < 4; ++x) painted += view->GetRKBitmap()->GetPixels_rk24RGB(x, y).r ? '#' : '.';
    painted += '|';
  }
  EXPECT_EQ(painted, "....|.#..|..#.|");
  EXPECT_EQ(proc->UndoCaptions(0), "Fill");
}

TEST_F(ProcFixture, ASoftMaskBlendsByItsWeight) {
  view->GetRKBitmap()->Allocate(2, 1, rk24RGB);
  DrawMask(view->SelectionMask, 8, {"##"}, 128);
  view->HasSelection = true;
  proc->SetAttachedRastek(view);
  proc->Fill(kRed);
  // 255 x 128 / 256, rounded down.
  EXPECT_EQ(view->GetRKBitmap()->GetPixels_rk24RGB(0, 0).r, 127);
}

TEST_F(ProcFixture, SelectionEntriesGoBackIntoTheView) {
  SetImage(8, 2);
  DrawMask(view->SelectionMask, 1, {"..##....", "........"}, 1);
  view->HasSelection = true;
  proc->SetAttachedRastek(view);
  proc->SaveUndoCaptioned("Select", rkuSelection);
  ASSERT_EQ(proc->UndoPeekAt(0), rkuSelection);
  // Mask and flag are both wiped, so the checks below pass only if Undo restores both from the
  // entry.
  view->SelectionMask.AllocateBits(8, 2, 1);
  view->HasSelection = false;
  proc->Undo();
  EXPECT_TRUE(view->HasSelection);
  // Columns 2 and 3 were selected, so 3 is the last one inside and 4 the first outside.
  EXPECT_TRUE(view->SelectionMask.IsPointInside(3, 0));
  EXPECT_FALSE(view->SelectionMask.IsPointInside(4, 0));
}

TEST_F(ProcFixture, AnUnacceptedFormatLeavesImageAndStacksAlone) {
  view->GetRKBitmap()->Allocate(3, 3, rk8g);
  proc->SetAttachedRastek(view);
  // Filled with 7 beforehand: a refused format has to leave the caller's buffer untouched, not
  // zero it.
  std::vector<THistogramItem> hist(kHistogramLevels, THistogramItem{7, 7, 7, 7});
  proc->GetHistogram(hist.data());
  EXPECT_EQ(hist[0].R, 7u);
  // PaintMark takes any format into its frame and leaves what its worker cannot paint.
  proc->PaintMark(0, kRed);
  EXPECT_EQ(proc->UndoCount(), 1);
  EXPECT_EQ(view->GetRKBitmap()->GetPixels_rk8(0, 0), 0);
}

TEST_F(ProcFixture, DetachingAViewLeavesItsPictureAlone) {
  view->GetRKBitmap()->Allocate(3, 2, rk24RGB);
  proc->SetAttachedRastek(view);
  // The raster of an attached view is borrowed. After detaching, the component has an empty one of
  // its own and the view's picture keeps its size.
  EXPECT_FALSE(proc->OwnsBitmap());
  proc->SetAttachedRastek(nullptr);
  EXPECT_EQ(view->GetRKBitmap()->Width, 3);
  EXPECT_TRUE(proc->OwnsBitmap());
  EXPECT_EQ(proc->GetRKBitmap()->Width, 0);
}

TEST_F(ProcFixture, AViewGoingAwayLeavesAnEmptyOwnRaster) {
  view->GetRKBitmap()->Allocate(3, 2, rk24RGB);
  proc->SetAttachedRastek(view);
  // The view is destroyed while still attached. The component has to let go of the borrowed raster
  // and fall back to an empty one of its own, where Fill saves nothing.
  delete view;
  view = nullptr;
  EXPECT_EQ(proc->AttachedRastek(), nullptr);
  EXPECT_TRUE(proc->OwnsBitmap());
  proc->Fill(kRed);
  EXPECT_EQ(proc->UndoCount(), 0);
}

TEST_F(ProcFixture, BackgroundFollowsTheAttachedView) {
  EXPECT_EQ(proc->GetBackground(), 0);
  proc->SetAttachedRastek(view);
  // While a view is attached the colour is written to the view. The component does not keep it, so
  // after detaching it reads 0 again.
  proc->SetBackground(0x123456);
  EXPECT_EQ(view->Background, 0x123456);
  proc->SetAttachedRastek(nullptr);
  EXPECT_EQ(proc->GetBackground(), 0);
}

TEST_F(ProcFixture, SettingTheHeldRasterAgainKeepsIt) {
  TRKBitmap raster;
  raster.Allocate(2, 2, rk24RGB);
  proc->SetRKBitmap(&raster);
  // Setting the same raster twice must not release or empty it as though it were being replaced.
  proc->SetRKBitmap(&raster);
  proc->Fill(kRed);
  EXPECT_EQ(raster.GetPixels_rk24RGB(1, 1).r, 255);
}

TEST_F(ProcFixture, AFrameworkBitmapResizedFromOutsideIsSeen) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(2, 2);
  proc->SetAttachedBitmap(&bitmap);
  // Resized after attaching, so what the component knew of the size and the pixel memory is out of
  // date. The next operation has to notice this before it paints.
  bitmap.SetSize(5, 3);
  proc->Fill(kRed);
  EXPECT_EQ(proc->GetRKBitmap()->Width, 5);
  // The red byte of the last pixel, 4,2: its column starts at byte 12 and red is the third byte,
  // 14. It lies outside the old 2 x 2 size.
  EXPECT_EQ(static_cast<const std::uint8_t*>(bitmap.ScanLine(2))[3 * 4 + 2], 255);
}

// The dialog itself is tested with the dialogs; images it does not handle open nothing.
TEST_F(ProcFixture, PreviewsOfImagesTheDialogDoesNotHandleAnswerAsCancelled) {
  proc->SetAttachedRastek(view);
  // One image fails by its format, the other by its size, as a single pixel. Both must return
  // false and leave no undo entry.
  for (const auto& [width, height, format] : {std::tuple{3, 3, rk8g}, std::tuple{1, 1, rk24RGB}}) {
    view->GetRKBitmap()->Allocate(width, height, format);
    EXPECT_FALSE(proc->DoPreviews(0xFFFF));
    EXPECT_EQ(proc->UndoCount(), 0);
  }
}

}  // namespace
