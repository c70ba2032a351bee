// Selecting in the single-image view: rectangles, ellipses, free polygons and the magic
// wand on the outline and the mask, resizing by the grips, moving, and the marching outline.

#include <vector>

#include "platform/ui/controls/ExtCtrls.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/imaging/views/ViewTestValues.h"

namespace {

using view_test::kBreak;

class RastekViewSelect : public ViewFixture {
 protected:
  // With the bitmap as the base, the coordinates given to Select are image pixels, whatever the
  // zoom or the image's place in the client area.
  RastekViewSelect() {
    SetImage(100, 100);
    view->SelectionBase = rksbBitmap;
  }
  // Returns a copy, so an outline taken before an operation can be compared with the one after it.
  std::vector<TPoint> Points() {
    return {view->GetPolySelArray(), view->GetPolySelArray() + view->GetPolySelCount()};
  }
  // Both corners are inclusive pixels, whereas the outline's far edges lie one further: box 10 to
  // 50 goes with outline 10 to 51.
  std::array<std::int32_t, 4> SelBox() { return {view->GetSelX1(), view->GetSelY1(), view->GetSelX2(), view->GetSelY2()}; }
};

// Equal columns count as no width, not as a selection one pixel wide, even though the far corner
// is otherwise inclusive.
TEST_F(RastekViewSelect, AZeroWidthRectangleSelectsNothing) {
  view->Select(10, 10, 10, 50, rkspReplace);
  EXPECT_FALSE(view->HasSelection);
  EXPECT_EQ(view->GetPolySelCount(), 0);
}

TEST_F(RastekViewSelect, ARectangleIsOrderedAndItsFarEdgesAreExclusive) {
  // The corners arrive in reverse and are sorted. The outline runs along pixel borders, so the
  // inclusive corner (50, 40) becomes (51, 41).
  view->SelectEx(50, 40, 10, 10, rkspReplace, false);
  EXPECT_TRUE(view->HasSelection);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{10, 10}, {51, 10}, {51, 41}, {10, 41}}));
  view->RectangleDrag = true;  // while a gesture edits it the box is the outline's
  EXPECT_EQ(SelBox(), (std::array{10, 10, 50, 40}));
  view->RectangleDrag = false;
  EXPECT_TRUE(view->SelectionMask.IsEmpty());  // SelectEx leaves the mask alone
}

TEST_F(RastekViewSelect, SelectFillsTheMaskWithEveryPixelOfTheRectangle) {
  view->Select(50, 40, 10, 10, rkspReplace);
  EXPECT_EQ(SelBox(), (std::array{10, 10, 50, 40}));
  EXPECT_TRUE(view->IsPointInsideSelection(50, 40));
  EXPECT_FALSE(view->IsPointInsideSelection(51, 40));
  EXPECT_FALSE(view->IsPointInsideSelection(9, 10));
}

// The height follows the width: 10 to 30 across gives 10 to 30 down, with the far edge at 31, and
// the row 90 is ignored.
TEST_F(RastekViewSelect, ASquareIsAsTallAsItIsWide) {
  view->SelectEx(10, 10, 30, 90, rkspReplace, true);
  EXPECT_EQ(Points()[2], (TPoint{31, 31}));
}

TEST_F(RastekViewSelect, AddedRectanglesAreSeparatedAndBothInTheMask) {
  view->Select(10, 10, 20, 20, rkspAdd);
  view->Select(60, 60, 70, 70, rkspAdd);
  const std::vector<TPoint> p = Points();
  // Four corners, one break marker and four corners make nine points. The marker keeps the two
  // outlines from being joined, so (40, 40) between them stays unselected.
  ASSERT_EQ(p.size(), 9u);
  EXPECT_EQ(p[4], kBreak);
  EXPECT_TRUE(view->IsPointInsideSelection(15, 15));
  EXPECT_TRUE(view->IsPointInsideSelection(65, 65));
  EXPECT_FALSE(view->IsPointInsideSelection(40, 40));
  view->Select(30, 30, 35, 35, rkspReplace);
  EXPECT_EQ(view->GetPolySelCount(), 4);
  EXPECT_FALSE(view->IsPointInsideSelection(15, 15));
}

TEST_F(RastekViewSelect, AnEllipseHasAQuarterOfItsCircumferenceInPoints) {
  const struct {
    std::int32_t size;
    std::int32_t points;
  } cases[] = {{6, 4}, {40, 31}};  // Trunc(r x 2 pi) div 4: 18 div 4, 125 div 4
  for (const auto& k : cases) {
    // The sizes are diameters, so 6 means a radius of 3. The points start at the right-hand end
    // and go on through the bottom, as y grows downwards.
    view->SelectEllipse(50, 50, k.size, k.size, rkspReplace);
    EXPECT_EQ(view->GetPolySelCount(), k.points) << k.size;
  }
  view->SelectEllipse(50, 50, 6, 6, rkspReplace);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{53, 50}, {50, 53}, {47, 50}, {50, 47}}));
  EXPECT_TRUE(view->IsPointInsideSelection(50, 50));
  view->SelectEllipse(50, 50, 0, 6, rkspReplace);  // changes nothing
  EXPECT_EQ(view->GetPolySelCount(), 4);
}

// An index of -1 or one equal to the count is answered with (0, 0), which a caller cannot tell
// from a real point at the origin.
TEST_F(RastekViewSelect, OutsideThePointsThePointIsTheOrigin) {
  view->Select(10, 10, 20, 20, rkspReplace);
  EXPECT_EQ(view->GetPolySel(view->GetPolySelCount()), (TPoint{0, 0}));
  EXPECT_EQ(view->GetPolySel(-1), (TPoint{0, 0}));
  EXPECT_EQ(view->GetPolySel(1), (TPoint{21, 10}));
}

TEST_F(RastekViewSelect, AFreePolygonFillsTheMaskFromItsThirdPoint) {
  view->AddSelPoint(10, 10);
  view->AddSelPoint(30, 10);
  EXPECT_TRUE(view->SelectionMask.IsEmpty());
  // The limit is 100, the image width, and not the last column 99, because points lie on pixel
  // borders. On row 15 the clamped triangle covers about columns 25 to 41; without the clamp it
  // would start near 41 and miss (30, 15).
  view->AddSelPoint(200, 40);  // kept inside the image
  EXPECT_EQ(Points()[2], (TPoint{100, 40}));
  EXPECT_FALSE(view->SelectionMask.IsEmpty());
  EXPECT_TRUE(view->IsPointInsideSelection(30, 15));
}

TEST_F(RastekViewSelect, TheMagicWandSelectsTheConnectedArea) {
  TRKBitmap* raster = view->GetRKBitmap();
  // A black ground with one grey patch of columns 40 to 59 and rows 20 to 29. With a single patch
  // of that colour, the three modes must agree on the box.
  raster->Fill(0);
  for (int y = 20; y < 30; ++y) {
    for (int x = 40; x < 60; ++x) raster->SetPixels_rk24RGB(x, y, TRGB{200, 200, 200});
  }
  for (const TRKMagicWandMode mode : {rkwInclusive, rkwExclusive, rkwGlobal}) {
    view->MagicWandMode = mode;
    view->SelectMagicWand(45, 25, rkspReplace);
    EXPECT_TRUE(view->HasSelection) << mode;
    EXPECT_EQ(SelBox(), (std::array{40, 20, 59, 29})) << mode;
  }
  // Column 100 is one past the last. The old selection survives although the mode is replace.
  view->SelectMagicWand(100, 25, rkspReplace);  // outside: nothing changes
  EXPECT_EQ(SelBox(), (std::array{40, 20, 59, 29}));
}

TEST_F(RastekViewSelect, DeselectAndInvert) {
  view->Select(10, 10, 20, 20, rkspReplace);
  view->InvertSelection();
  EXPECT_FALSE(view->IsPointInsideSelection(15, 15));
  EXPECT_TRUE(view->IsPointInsideSelection(50, 50));
  // Deselecting has to clear the flag, the mask and the outline together, since each is read
  // separately.
  view->DeSelect();
  EXPECT_FALSE(view->HasSelection);
  EXPECT_TRUE(view->SelectionMask.IsEmpty());
  EXPECT_EQ(view->GetPolySelCount(), 0);
  view->Select(0, 0, 99, 99, rkspReplace);
  view->InvertSelection();  // the inverse of everything is nothing
  EXPECT_FALSE(view->HasSelection);
}

// Grips are dragged in client pixels.
TEST_F(RastekViewSelect, AGripDraggedAcrossTheOppositeSideFlips) {
  // Grips 0 to 3 are the corners clockwise from the top-left; 4 to 7 are left, right, top and
  // bottom. The start outline is 10, 10 to 51, 41. A right or bottom edge lands one past the
  // pixel, a left or top edge on it: the top-right grip at column 5 puts its edge at 6, left of
  // the old left side 10, which becomes the right side. The returned grip is the one the pointer
  // now holds, here 0, so a drag can carry on with it.
  const struct {
    const char* name;
    std::int32_t grip;
    std::int32_t x, y;  // bitmap pixel the grip is dragged to
    std::int32_t next;
    std::array<std::int32_t, 4> box;  // the outline's box afterwards
  } cases[] = {
      {"bottom-right inside", 2, 30, 30, 2, {10, 10, 31, 31}},
      {"top-right across the left side", 1, 5, 15, 0, {6, 15, 10, 41}},
      {"bottom-right across both", 2, 4, 3, 0, {5, 4, 10, 10}},
      {"left side across the right", 4, 60, 20, 5, {51, 10, 60, 41}},
      {"top side across the bottom", 6, 30, 50, 7, {10, 41, 51, 50}},
      {"bottom-left across the top", 3, 20, 5, 0, {20, 6, 51, 10}},
  };
  for (const auto& k : cases) {
    // Each case starts from a fresh rectangle, as the resize edits the outline in place.
    view->SelectEx(10, 10, 50, 40, rkspReplace, false);
    const std::int32_t next = view->SelectResizeEx(k.grip, view->XBmp2Scr(k.x), view->YBmp2Scr(k.y), false);
    EXPECT_EQ(next, k.next) << k.name;
    const std::vector<TPoint> p = Points();
    ASSERT_EQ(p.size(), 4u) << k.name;
    EXPECT_EQ((std::array{p[0].x, p[0].y, p[2].x, p[2].y}), k.box) << k.name;
  }
}

TEST_F(RastekViewSelect, AConstrainedCornerKeepsTheShapeOfTheBoxAtTheDragStart) {
  view->SelectEx(10, 10, 29, 19, rkspReplace, false);  // 20 x 10
  // No mouse gesture runs here, so the start box is set by hand. Its ratio is 2 to 1: dragging to
  // column 49 makes the width 40, hence the height 20, and row 90 has no say.
  view->SelectionDragStart = {10, 10, 29, 19};
  view->SelectResizeEx(2, view->XBmp2Scr(49), view->YBmp2Scr(90), true);
  const std::vector<TPoint> p = Points();
  EXPECT_EQ(p[2], (TPoint{50, 30}));  // 40 x 20, the row from the column
}

TEST_F(RastekViewSelect, AResizeOfAnythingButARectangleChangesNothing) {
  view->SelectEllipse(50, 50, 20, 20, rkspReplace);
  const std::vector<TPoint> before = Points();
  // The grip comes back unchanged, so the caller carries on with the one it had.
  EXPECT_EQ(view->SelectResizeEx(2, 0, 0, false), 2);
  EXPECT_EQ(Points(), before);
}

TEST_F(RastekViewSelect, MovingClampsWithoutCuttingAndCutsWithIt) {
  view->Select(10, 10, 50, 40, rkspReplace);
  // The outline is 41 wide and would end at 131. It is held at 100 with its width kept, so the box
  // starts at 59.
  view->MoveSelection(80, 0);
  EXPECT_EQ(Points()[1], (TPoint{100, 10}));  // x2 stops at the image width
  EXPECT_EQ(SelBox(), (std::array{59, 10, 99, 40}));

  view->SetSelectionOptions(view->SelectionOptions() | rksoCutBorders);
  // Selected anew because the first move shifted it. Moved by 70 it would span 80 to 121, and
  // cutting leaves the 20 columns 80 to 99.
  view->Select(10, 10, 50, 40, rkspReplace);
  view->MoveSelection(70, 0);
  EXPECT_EQ(SelBox(), (std::array{80, 10, 99, 40}));  // the part beyond the edge is cut
}

TEST_F(RastekViewSelect, MovingAPolygonMovesItsMask) {
  view->SelectEllipse(50, 50, 20, 20, rkspReplace);
  const std::array<std::int32_t, 4> before = SelBox();
  std::int32_t dx = 5, dy = -7;
  view->SelectMoveEx(0, dx, dy);
  // Outside a drag the box comes from the mask, so this shows that the mask moved along with the
  // points. The ellipse stays well inside the image, so no clamping alters the offset.
  EXPECT_EQ(SelBox(), (std::array{before[0] + 5, before[1] - 7, before[2] + 5, before[3] - 7}));
}

TEST_F(RastekViewSelect, ASavedSelectionComesBackAndTheStackEmpties) {
  view->Select(10, 10, 20, 20, rkspReplace);
  view->SaveSelection();
  view->Select(60, 60, 70, 70, rkspReplace);
  EXPECT_TRUE(view->RestoreSelection());
  EXPECT_EQ(SelBox(), (std::array{10, 10, 20, 20}));
  // The first restore took the only saved entry, so the second reports failure.
  EXPECT_FALSE(view->RestoreSelection());
}

TEST_F(RastekViewSelect, TheOutlineIsDashedFourAndFourInTheSelectionColours) {
  view->SetBorderStyle(bsNone);
  view->SetScrollBars(ssNone);
  view->SetBounds(0, 0, 100, 100);
  view->SetSelColor1(clRed);
  view->SetSelColor2(clLime);
  view->SetSelectionOptions(rksoAnimated);  // no grips
  view->TCustomControl::Update();
  // With two points, closing would draw back along the same row, over the dashes checked below.
  view->PolygonInProgress = true;  // an open polygon: drawn as it stands, not closed
  view->AddSelPointEx(10, 50);
  view->AddSelPointEx(60, 50);
  TCanvas& canvas = *view->Canvas();
  const std::int32_t y = view->YBmp2Scr(50);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(canvas.Pixels(view->XBmp2Scr(10) + i, y), i % 8 < 4 ? clRed : clLime) << i;
}

TEST_F(RastekViewSelect, AGripIsDrawnAtEachCornerAndSideOfARectangle) {
  view->SetBorderStyle(bsNone);
  view->SetScrollBars(ssNone);
  view->SetBounds(0, 0, 100, 100);
  view->SetSelectionGripStyle(clBlack, clRed, bsSolid, 3, true);
  view->Select(20, 20, 59, 39, rkspReplace);
  TCanvas& canvas = *view->Canvas();
  // Looked at beside the outline, which the marching ants draw over the grips.
  const struct {
    // The far corner is (60, 40) because the outline lies one past the selected pixel (59, 39).
    // The side grips sit at the midpoints: (20 + 60) / 2 = 40 across and (20 + 40) / 2 = 30 down.
    std::int32_t x, y, dx, dy;
  } grips[] = {{20, 20, -2, -2}, {60, 40, 1, 1}, {40, 20, 0, -2}, {20, 30, -2, 0}};
  for (const auto& g : grips) {
    EXPECT_EQ(canvas.Pixels(view->XBmp2Scr(g.x) + g.dx, view->YBmp2Scr(g.y) + g.dy), clRed) << g.x << ", " << g.y;
  }
}

TEST_F(RastekViewSelect, EachSelectionEventFiresItsOwnHandlerWithTheView) {
  // Member pointers pair each handler with the method that fires it, so one loop can cross-check
  // them all.
  struct Event {
    TNotifyEvent TRastekView::*handler;
    void (TRastekView::*fire)();
  };
  const Event events[] = {{&TRastekView::OnBeforeSelectionChange, &TRastekView::DoBeforeSelectionChange},
                          {&TRastekView::OnSelectionChanging, &TRastekView::DoSelectionChanging},
                          {&TRastekView::OnSelectionChange, &TRastekView::DoSelectionChange}};
  for (const Event& fired : events) {
    (view->*fired.fire)();  // unassigned: nothing happens
    std::vector<TObject*> senders;
    view->*fired.handler = [&](TObject* sender) { senders.push_back(sender); };
    // All three are fired with one handler assigned; a single sender shows that the other two do
    // not reach it.
    for (const Event& e : events) (view->*e.fire)();
    EXPECT_EQ(senders, std::vector<TObject*>{view});
    // The lambda refers to senders, which dies with this pass of the loop, so the handler has to
    // go before the next pass fires it.
    view->*fired.handler = nullptr;
  }
}

TEST_F(RastekViewSelect, AnOutlineOfTheViewsOwnIsDrawnBesideTheSelectionUntilDeleted) {
  view->SetBorderStyle(bsNone);
  view->SetScrollBars(ssNone);
  view->SetBounds(0, 0, 100, 100);
  SetImage(100, 100);
  view->SelectionBase = rksbBitmap;
  view->Select(5, 5, 20, 20, rkspReplace);
  TRKAnimPoly* own = view->AnimPolygonNew(clBlue, clLime, false, false);
  ASSERT_EQ(view->AnimPolygonCount(), 2u);
  // The selection's outline keeps index 0 and the new one is appended after it.
  EXPECT_EQ(view->AnimPolygon(0), view->SelectionPolygon());
  EXPECT_EQ(view->AnimPolygon(1), own);
  // A triangle: drawn dashed from its first point, closed back to it.
  view->AnimPolygonAddPtEx(own, 30, 60);
  view->AnimPolygonAddPtEx(own, 80, 60);
  // The third point lies off row 60, so the closing sides do not run over the dashes checked
  // there.
  view->AnimPolygonAddPt(own, 55, 90);
  TCanvas& canvas = *view->Canvas();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(canvas.Pixels(view->XBmp2Scr(30) + i, view->YBmp2Scr(60)), i % 8 < 4 ? clBlue : clLime) << i;
  view->AnimPolygonDel(own);
  view->AnimPolygonDel(view->SelectionPolygon());  // the selection's outline stays
  ASSERT_EQ(view->AnimPolygonCount(), 1u);
  // The image pixel (30, 60) again: blue 30, green 60, red 90.
  EXPECT_EQ(canvas.Pixels(view->XBmp2Scr(30), view->YBmp2Scr(60)), static_cast<TColor>(90 | (60 << 8) | (30 << 16)));
}

using RastekViewOutlineTimer = ClockedViewFixture;

TEST_F(RastekViewOutlineTimer, TheOutlineMarchesOnTheTimerWhileThereIsOne) {
  window.SetImage(50, 50);
  view->SelectionBase = rksbBitmap;
  clock->Advance(1000);
  EXPECT_FALSE(view->AnimationTimer()->Enabled());  // nothing to march
  view->Select(5, 5, 20, 20, rkspReplace);
  EXPECT_TRUE(view->AnimationTimer()->Enabled());
  // Taken as a starting value, so the test does not depend on where the phase begins.
  const std::int32_t phase = view->AnimationPhase;
  // One step every 210 ms, so 630 ms gives three.
  clock->Advance(210 * 3);
  EXPECT_EQ(view->AnimationPhase, phase + 3);
  view->RectangleDrag = true;  // a gesture holds the dashes still
  clock->Advance(210);
  EXPECT_EQ(view->AnimationPhase, phase + 3);
  view->RectangleDrag = false;
  view->DeSelect();
  // Checked without advancing the clock: deselecting itself stops the timer.
  EXPECT_FALSE(view->AnimationTimer()->Enabled());
}

}  // namespace
