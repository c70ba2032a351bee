// The single-image view under the mouse and keys: which gestures may be combined, click
// zoom, rectangles, polygons, hit tests and cursors, and scrolling while a drag is beyond
// the painted area.

#include <QTest>
#include <vector>

#include "platform/gfx/Point.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "tests/imaging/views/MouseDriver.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

// A 100 x 100 image at 100 % in a 200 x 200 client area: bitmap (x, y) is client
// (x + 50, y + 50).
class RastekViewMouse : public ViewFixture {
 protected:
  // Without a border the client area is the full 200 x 200, so the image is centred with (200 -
  // 100) / 2 = 50 pixels on each side. A frame would shift the coordinates in the tests that add
  // kOffset.
  RastekViewMouse() {
    view->SetBorderStyle(bsNone);
    view->SetBounds(0, 0, 200, 200);
    SetImage(100, 100);
  }
  static constexpr int kOffset = 50;
  // Takes bitmap coordinates, so kOffset is not added here, whereas the mouse calls need client
  // coordinates.
  bool Selected(int bx, int by) { return view->SelectionMask.IsPointInside(bx, by); }
  // Initialised after the ViewFixture base and before the constructor body, so the base must
  // already have set view.
  MouseDriver mouse{*view};
};

// The result depends on which flags are new compared with the current mode. Adding miSelectCircle
// to miSelect leaves the circle, but setting both from 0 leaves miSelect. Zoom and scroll may stay
// together, and so may zoom and miSelectZoom.
TEST_F(RastekViewMouse, ANewlyChosenModeDecidesWhatMayStayWithIt) {
  const struct {
    TRKMouseInteract from, value, expected;
  } rows[] = {
      {0, miZoom | miScroll | miSelect, miZoom | miScroll},
      {0, miSelect | miSelectCircle, miSelect},
      {miZoom | miSelect, miZoom | miSelect | miSelectPolygon, miSelectPolygon},
      {miSelect, miSelect | miSelectCircle, miSelectCircle},
      {miScroll, miScroll | miSelectLasso, miSelectLasso},
      {0, miZoom | miSelectZoom, miZoom | miSelectZoom},
      {0, miZoom | miSelectMagicWand, miZoom},
      {miZoom, miZoom | miSelectMagicWand, miSelectMagicWand},
      {miZoom | miScroll, miZoom, miZoom},
      {miSelectPolygon, miSelectPolygon | miSelectMagicWand, miSelectMagicWand},
  };
  for (const auto& row : rows) {
    // Clearing first keeps the previous row's mode from deciding which flags of row.from count as
    // new.
    view->SetMouseInteract(0);
    view->SetMouseInteract(row.from);
    // The starting combination must itself be accepted unchanged, or the expected value would
    // describe another transition.
    ASSERT_EQ(view->GetMouseInteract(), row.from);
    view->SetMouseInteract(row.value);
    EXPECT_EQ(view->GetMouseInteract(), row.expected) << int(row.from) << " + " << int(row.value);
  }
}

// A left click goes up a step and a right click goes down one: 33 becomes 50, 250 becomes 150 and
// 150 becomes 100. A right click at 2 stays there, and the row then expects no view change at all.
TEST_F(RastekViewMouse, ClicksZoomByStepsAroundThePointer) {
  SetImage(1000, 1000);
  view->SetMouseInteract(miZoom);
  const struct {
    double from;
    Qt::MouseButton button;
    double expected;
  } rows[] = {
      {33, Qt::LeftButton, 50},  {250, Qt::RightButton, 150}, {2, Qt::RightButton, 2},   {100, Qt::LeftButton, 200},
      {75, Qt::LeftButton, 100}, {150, Qt::RightButton, 100}, {3, Qt::RightButton, 2},   {200, Qt::RightButton, 100},
      {2, Qt::LeftButton, 5},
  };
  for (const auto& row : rows) {
    view->SetZoom(row.from);
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    // The scroll limits depend on the zoom, so they are read after SetZoom. Starting from the
    // middle leaves room to scroll either way.
    view->GetMaxViewXY(maxX, maxY);
    view->SetViewXY(maxX / 2, maxY / 2);
    // A click counts only inside the painted area.
    const int x = view->OffsetX + view->ExtentX / 3;
    // A third across and a quarter down is off centre, so the later centring check has a real
    // movement to see, and the two axes get different values.
    const int y = view->OffsetY + view->ExtentY / 4;
    // The bitmap position is taken before the click, because the click changes both the zoom and
    // the scroll position used by the conversion.
    const std::int32_t bx = view->XScr2Bmp(x);
    const std::int32_t by = view->YScr2Bmp(y);
    int viewChanges = 0;
    // Set only after SetZoom and SetViewXY, so that the count covers the click alone.
    view->OnViewChange = [&](TObject*, std::int32_t) { ++viewChanges; };
    mouse.Click(x, y, row.button);
    // The handler refers to viewChanges, which ends with this iteration. Left in place, it could
    // be called by the next row's SetZoom with a dangling reference.
    view->OnViewChange = nullptr;
    EXPECT_EQ(view->Zoom, row.expected) << row.from;
    if (row.expected == row.from) {
      EXPECT_EQ(viewChanges, 0) << row.from;
      continue;
    }
    // The clicked pixel comes to the middle of the client area where the image reaches.
    view->GetMaxViewXY(maxX, maxY);
    const double f = view->Zoom / 100;
    // Centring column bx needs the scroll position f * bx - ClientWidth() / 2, which can be
    // reached only between 0 and maxX. From 2 % to 5 % the image is 50 pixels wide, so the value
    // is at most 50 - 100 = -50 and the check is skipped.
    if (f * bx - view->ClientWidth() / 2 >= 0 && f * bx - view->ClientWidth() / 2 <= maxX) {
      // Scroll positions and pixel conversions are whole numbers, and at 50 % one screen pixel
      // already spans two bitmap pixels, hence the tolerance of 2.
      EXPECT_NEAR(view->XScr2Bmp(view->ClientWidth() / 2), bx, 2) << row.from;
    }
    if (f * by - view->ClientHeight() / 2 >= 0 && f * by - view->ClientHeight() / 2 <= maxY) {
      EXPECT_NEAR(view->YScr2Bmp(view->ClientHeight() / 2), by, 2) << row.from;
    }
  }
}

TEST_F(RastekViewMouse, TheZoomEventsMayChangeTheZoom) {
  view->SetMouseInteract(miZoom);
  // The handler gets the proposed zoom by reference. A plain left click at 100 would give 200, so
  // 400 can only come from the handler.
  view->OnZoomIn = [](TObject*, double& z) { z = 400; };
  mouse.Click(100, 100);
  EXPECT_EQ(view->Zoom, 400);
  view->OnZoomOut = [](TObject*, double& z) { z = 400; };  // no change: no zoom
  mouse.Click(100, 100, Qt::RightButton);
  EXPECT_EQ(view->Zoom, 400);
}

TEST_F(RastekViewMouse, DraggedRectanglesReplaceOrWithShiftAdd) {
  view->SetMouseInteract(miSelect);
  int changes = 0;
  view->OnSelectionChange = [&](TObject*) { ++changes; };
  mouse.Drag(kOffset + 10, kOffset + 10, kOffset + 30, kOffset + 30);
  // The whole drag reports one change, not one for each mouse event.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Selected(10, 10));
  EXPECT_TRUE(Selected(29, 29));
  EXPECT_FALSE(Selected(31, 31));
  mouse.Drag(kOffset + 50, kOffset + 50, kOffset + 70, kOffset + 60, Qt::ShiftModifier);
  EXPECT_TRUE(Selected(20, 20)) << "the first rectangle stays";
  EXPECT_TRUE(Selected(60, 55));
  // This pixel lies between the two rectangles, so Shift must add the new shape itself and not
  // select the bounding box of both.
  EXPECT_FALSE(Selected(40, 40));
  mouse.Drag(kOffset + 80, kOffset + 5, kOffset + 90, kOffset + 15);
  EXPECT_FALSE(Selected(20, 20)) << "without Shift the new rectangle replaces";
  EXPECT_FALSE(Selected(60, 55));
  EXPECT_TRUE(Selected(85, 10));
}

TEST_F(RastekViewMouse, AClickWithoutMovementDeselects) {
  view->SetMouseInteract(miSelect);
  mouse.Drag(kOffset + 10, kOffset + 10, kOffset + 30, kOffset + 30);
  ASSERT_TRUE(view->HasSelection);
  // The click lands outside the rectangle, away from its grips, so it is taken neither as a resize
  // nor as a move.
  mouse.Click(kOffset + 60, kOffset + 60);
  EXPECT_FALSE(view->HasSelection);
  // The flag, the mask and the polygon points each describe the selection, so all three must be
  // cleared together.
  EXPECT_TRUE(view->SelectionMask.IsEmpty());
  EXPECT_EQ(view->GetPolySelCount(), 0);
}

TEST_F(RastekViewMouse, GripsResizeAndTheInsideMovesTheRectangle) {
  view->SetMouseInteract(miSelect);
  mouse.Drag(kOffset + 10, kOffset + 10, kOffset + 30, kOffset + 30);
  // Corners, sides, inside and outside, with the cursors the pointer shows there.
  const struct {
    // Grips 0 to 3 are the corners clockwise from the top left, and 4 to 7 are left, right, top
    // and bottom. The right and bottom grips are probed at 31 or 32, just past the last selected
    // pixel, so the moving grip is -1 there. At (10, 10) both a resize and a move are possible,
    // and the cursor shows that the resize wins.
    int x, y;
    std::int32_t grip, moving;
    TCursor cursor;
  } rows[] = {
      {kOffset + 10, kOffset + 10, 0, 0, crRKMoveNWSE}, {kOffset + 31, kOffset + 10, 1, -1, crRKMoveNESW},
      {kOffset + 31, kOffset + 31, 2, -1, crRKMoveNWSE}, {kOffset + 10, kOffset + 31, 3, -1, crRKMoveNESW},
      {kOffset + 10, kOffset + 20, 4, 0, crRKMoveWE},    {kOffset + 31, kOffset + 20, 5, -1, crRKMoveWE},
      {kOffset + 20, kOffset + 10, 6, 0, crRKMoveNS},    {kOffset + 20, kOffset + 32, 7, -1, crRKMoveNS},
      {kOffset + 20, kOffset + 20, -1, 0, crRKMove},     {kOffset + 60, kOffset + 60, -1, -1, crRKCross3},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(view->GetResizingGrip(row.x, row.y, 0), row.grip) << row.x << ", " << row.y;
    // With Shift held no grip is offered, because a Shift drag adds a new rectangle and must not
    // catch the old one.
    EXPECT_EQ(view->GetResizingGrip(row.x, row.y, ssShift), -1);
    EXPECT_EQ(view->GetMovingGrip(row.x, row.y, 0), row.moving) << row.x << ", " << row.y;
    mouse.Move(row.x, row.y);
    EXPECT_EQ(view->TempCursor(), row.cursor) << row.x << ", " << row.y;
  }
  // The bottom-right corner dragged out by 10 pixels.
  mouse.Drag(kOffset + 31, kOffset + 31, kOffset + 41, kOffset + 41);
  // The corner moves from 30 to 40, so 38 is now inside and 42 is still outside, while the top
  // left corner stays at 10.
  EXPECT_TRUE(Selected(38, 38));
  EXPECT_TRUE(Selected(10, 10));
  EXPECT_FALSE(Selected(42, 42));
  // Dragged from inside: the whole rectangle moves.
  mouse.Drag(kOffset + 20, kOffset + 20, kOffset + 25, kOffset + 22);
  // The drag moves the rectangle by (5, 2), so 10..40 in both directions becomes 15..45 across and
  // 12..42 down. The pixel (12, 11) is left behind and (15, 12) is the new top left corner.
  EXPECT_FALSE(Selected(12, 11));
  EXPECT_TRUE(Selected(15, 12));
  EXPECT_TRUE(Selected(44, 42));
  // Both grips return to -1 on release, so that the next press does not carry on the finished
  // drag.
  EXPECT_EQ(view->ResizeGrip, -1);
  EXPECT_EQ(view->MoveGrip, -1);
}

TEST_F(RastekViewMouse, ADoubleClickEndsThePolygonWithoutItsDuplicatePoint) {
  view->SetMouseInteract(miSelectPolygon);
  mouse.Click(kOffset + 10, kOffset + 10);
  mouse.Click(kOffset + 60, kOffset + 10);
  EXPECT_TRUE(view->PolygonInProgress);
  mouse.DoubleClick(kOffset + 60, kOffset + 60);
  EXPECT_FALSE(view->PolygonInProgress);
  // The count is asserted before the points are read by index.
  ASSERT_EQ(view->GetPolySelCount(), 3);
  EXPECT_EQ(view->GetPolySel(0), (TPoint{10, 10}));
  EXPECT_EQ(view->GetPolySel(1), (TPoint{60, 10}));
  EXPECT_EQ(view->GetPolySel(2), (TPoint{60, 60}));
  // The closing edge runs from (60, 60) back to (10, 10) along x = y. Points with x greater than y
  // are inside, so (50, 30) is selected and (20, 50) is not.
  EXPECT_TRUE(Selected(50, 30));
  EXPECT_FALSE(Selected(20, 50));
}

TEST_F(RastekViewMouse, AltSnapsTheNextEdgeAtAnyZoom) {
  SetImage(60, 60);
  // At 200 % a client position converts as (client - 40) / 2, so the first click at 60 becomes
  // bitmap 10.
  view->SetZoom(200);  // 120 x 120 at (40, 40)
  ASSERT_EQ(view->OffsetX, 40);
  view->SetMouseInteract(miSelectPolygon);
  mouse.Click(40 + 20, 40 + 20);
  // Unsnapped, this click would be bitmap (50, 12). Alt pulls it to the row of the previous point,
  // y = 10.
  mouse.Click(40 + 100, 40 + 24, Qt::LeftButton, Qt::AltModifier);  // almost level: made level
  ASSERT_EQ(view->GetPolySelCount(), 2);
  EXPECT_EQ(view->GetPolySel(0), (TPoint{10, 10}));
  EXPECT_EQ(view->GetPolySel(1), (TPoint{50, 10}));
  // Has the effect of a held Alt key, as the next click passes no modifier.
  view->ForceAltKey = true;
  mouse.Click(40 + 60, 40 + 64);  // almost diagonal from (100, 20): made diagonal
  ASSERT_EQ(view->GetPolySelCount(), 3);
  // Unsnapped, the point would be (30, 32). This check is needed because an edge of zero length,
  // ending at (50, 10) again, would also satisfy the equality below.
  EXPECT_GT(view->GetPolySel(2).y, 25);
  EXPECT_EQ(50 - view->GetPolySel(2).x, view->GetPolySel(2).y - 10);
}

TEST_F(RastekViewMouse, ChangingTheModeDropsThePolygonBeingClicked) {
  view->SetMouseInteract(miSelectPolygon);
  mouse.Click(kOffset + 10, kOffset + 10);
  mouse.Click(kOffset + 60, kOffset + 10);
  mouse.Click(kOffset + 60, kOffset + 60);
  mouse.Click(kOffset + 10, kOffset + 60);
  // Leaving the polygon mode ends the polygon but keeps what was already fixed: the triangle (10,
  // 10), (60, 10), (60, 60) stays selected.
  view->SetMouseInteract(miSelect);
  EXPECT_FALSE(view->PolygonInProgress);
  EXPECT_EQ(view->GetPolySelCount(), 3);  // the last click is dropped
  EXPECT_TRUE(Selected(50, 30));
}

TEST_F(RastekViewMouse, EllipsesGrowFromTheirCentreAndLassosFollowTheButton) {
  view->SetMouseInteract(miSelectCircle);
  mouse.Press(kOffset + 50, kOffset + 50);
  mouse.Move(kOffset + 60, kOffset + 55);
  EXPECT_TRUE(view->CircleDrag);
  mouse.Move(kOffset + 70, kOffset + 60);
  mouse.Release(kOffset + 70, kOffset + 60);
  EXPECT_FALSE(view->CircleDrag);
  EXPECT_TRUE(Selected(50, 50));
  // The radii come from the last position, 70 - 50 = 20 and 60 - 50 = 10. With the first move's
  // radii of 10 and 5 this pixel would be outside.
  EXPECT_TRUE(Selected(67, 50));
  EXPECT_FALSE(Selected(72, 50));
  EXPECT_FALSE(Selected(50, 62)) << "radii 20 and 10";

  view->SetMouseInteract(miSelectLasso);
  mouse.Press(kOffset + 10, kOffset + 10);
  // Each move with the button held extends the outline, and the release closes it from (10, 60)
  // back to (10, 10).
  for (const TPoint& p : {TPoint{60, 10}, TPoint{60, 60}, TPoint{10, 60}}) mouse.Move(kOffset + p.x, kOffset + p.y);
  EXPECT_TRUE(view->LassoInProgress);
  mouse.Release(kOffset + 10, kOffset + 60);
  EXPECT_FALSE(view->LassoInProgress);
  EXPECT_FALSE(view->PolygonInProgress);
  EXPECT_TRUE(Selected(30, 30));
  EXPECT_FALSE(Selected(67, 50)) << "the lasso replaced the ellipse";
}

TEST_F(RastekViewMouse, AMagicWandClickSelectsTheRegionAndTheSelectionReportsThePointer) {
  TRKBitmap* raster = view->GetRKBitmap();
  for (std::int32_t y = 0; y < 100; ++y) {
    for (std::int32_t x = 0; x < 100; ++x) {
      // A black square covering 10..29 on white gives the wand a region with sharp edges, (29, 29)
      // being its last pixel.
      const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
      const std::uint8_t v = inside ? 0 : 255;
      raster->SetPixels_rk24RGB(x, y, TRGB{v, v, v});
    }
  }
  view->SetMouseInteract(miSelectMagicWand);
  mouse.Click(kOffset + 15, kOffset + 15);
  EXPECT_TRUE(Selected(15, 15));
  EXPECT_TRUE(Selected(29, 29));
  EXPECT_FALSE(Selected(35, 35));
  // The pointer is inside the new selection, yet the cursor stays a cross: in this mode the region
  // is not offered for moving.
  EXPECT_EQ(view->TempCursor(), crRKCross3);
  int inside = 0;
  std::vector<std::int32_t> grips;
  // The handlers are attached after the click, so they see only the two moves.
  view->OnMouseInSel = [&](TObject*) { ++inside; };
  view->OnMouseInResizingGrip = [&](TObject*, std::int32_t g) { grips.push_back(g); };
  mouse.Move(kOffset + 20, kOffset + 20);
  mouse.Move(kOffset + 60, kOffset + 60);
  EXPECT_EQ(inside, 1);
  // The grip event fires on both moves, inside and outside the selection, and -1 means that no
  // grip is under the pointer.
  EXPECT_EQ(grips, (std::vector<std::int32_t>{-1, -1}));
}

TEST_F(RastekViewMouse, ADraggedZoomRectangleFillsTheView) {
  SetImage(400, 400);
  view->SetZoom(50);
  view->SetMouseInteract(miSelectZoom);
  const int x1 = view->OffsetX + 10;
  const int y1 = view->OffsetY + 10;
  // At 50 % the 40 x 20 drag covers 80 x 40 bitmap pixels. Showing 80 columns in a client area
  // about 200 wide takes roughly 250 %, so the check below leaves room for rounding.
  mouse.Drag(x1, y1, x1 + 40, y1 + 20);
  EXPECT_GT(view->Zoom, 200);
  EXPECT_FALSE(view->HasSelection) << "the selection before the drag is back: none";
  EXPECT_FALSE(view->RectangleDrag);
}

TEST_F(RastekViewMouse, TheRubberBandIsAnInvertingLineThatADoubleDrawRemoves) {
  view->SetMouseInteract(miSelectPolygon);
  mouse.Click(kOffset + 10, kOffset + 10);
  view->Update();
  TCustomControl* control = view;
  // The qualified call runs the base class's Update, which carries out the pending paint. Without
  // it the colour read below might not be that of the painted image.
  control->TCustomControl::Update();
  TCanvas* canvas = view->Canvas();
  const TColor before = canvas->Pixels(kOffset + 30, kOffset + 10);
  mouse.Move(kOffset + 50, kOffset + 10);  // the band runs from the pointer to the last point
  // The mask removes the high byte that ~ sets, so 0x102030 is expected to become 0xEFDFCF.
  EXPECT_EQ(canvas->Pixels(kOffset + 30, kOffset + 10), static_cast<TColor>(~before & 0xFFFFFF));
  // Drawing the same line again inverts it back. The draws must therefore come in pairs, or a
  // trace of the band stays on the control.
  view->PolyDraw1();
  EXPECT_EQ(canvas->Pixels(kOffset + 30, kOffset + 10), before);
}

TEST_F(RastekViewMouse, ShiftShowsTheAddingCursor) {
  QTest::keyPress(view->Widget(), Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(view->TempCursor(), crRKCross3Plus);
  QTest::keyRelease(view->Widget(), Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(view->TempCursor(), crRKCross3);
  // The cursor shown with Shift follows the one that was set: crRKCross2 gets its own plus form.
  view->SetCursor(crRKCross2);
  QTest::keyPress(view->Widget(), Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(view->TempCursor(), crRKCross2Plus);
  QTest::keyRelease(view->Widget(), Qt::Key_Shift, Qt::NoModifier);
  view->SetCursor(crRKZoomIn);
  EXPECT_EQ(view->Cursor(), crRKZoomIn);
  EXPECT_TRUE(HasScreenCursor(crRKZoomIn));
  EXPECT_TRUE(HasScreenCursor(crRKCross2Minus));
}

TEST_F(RastekViewMouse, AScrollDragMovesTheImageAndShowsTheHand) {
  SetImage(400, 400);
  view->SetMouseInteract(miScroll);
  ASSERT_TRUE(view->RequiresScrollBars());
  mouse.Press(100, 100);
  EXPECT_EQ(view->TempCursor(), crRKHand);
  mouse.Move(80, 90);
  // The image follows the pointer, so moving 20 left and 10 up raises ViewX by 20 and ViewY by 10.
  EXPECT_EQ(view->ViewX, 20);
  EXPECT_EQ(view->ViewY, 10);
  mouse.Release(70, 60);
  // The release position counts too, measured from the press: 100 - 70 = 30 and 100 - 60 = 40.
  EXPECT_EQ(view->ViewX, 30);
  EXPECT_EQ(view->ViewY, 40);
  EXPECT_EQ(view->TempCursor(), crRKCross3);
}

// With DelayZoomFilter every gesture but a scroll drag draws without the zoom filter until
// the button is released; then the filtered picture is drawn again.
TEST_F(RastekViewMouse, GesturesOtherThanScrollDragsDrawUnfilteredUntilMouseUp) {
  SetImage(400, 400);
  // The zoom must differ from 100 %, where the filter has nothing to do. At 50 % the image is 200
  // x 200 and fills the client area.
  view->SetZoom(50);
  view->SetZoomFilter(rfFastLinear);
  const struct {
    TRKMouseInteract mode;
    bool delay;
    TResampleFilter during;
  } rows[] = {
      {miSelect, true, rfNone},       {miZoom | miSelect, true, rfNone}, {miSelectCircle, true, rfNone},
      {miSelectLasso, true, rfNone},  {miScroll, true, rfFastLinear},    {miSelect, false, rfFastLinear},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.mode));
    view->SetMouseInteract(0);
    view->SetMouseInteract(row.mode);
    view->DelayZoomFilter = row.delay;
    mouse.Press(kOffset + 10, kOffset + 10);
    mouse.Move(kOffset + 20, kOffset + 25);
    EXPECT_EQ(view->ZoomFilter(), row.during);
    mouse.Release(kOffset + 30, kOffset + 30);
    EXPECT_EQ(view->ZoomFilter(), rfFastLinear);
    // Without this the next row's press would land on the corner of the rectangle just drawn and
    // resize it.
    view->DeSelect();
  }
  // The picture left on the control is the filtered one, outside the outline of the rectangle.
  const auto picture = [&](TResampleFilter filter) {
    // This changes the view's own filter, so the order of the calls matters: picture(rfFastLinear)
    // comes last and leaves the filter set for the drag.
    view->SetZoomFilter(filter);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(view->ClientWidth(), view->ClientHeight());
    view->PaintToEx(&bitmap, nullptr, nullptr);
    std::vector<TColor> colours;
    for (int y = 0; y < bitmap.Height(); ++y) {
      const auto* p = static_cast<std::uint8_t*>(bitmap.ScanLine(y));
      // The bitmap stores blue, green, red, while TColor keeps red in the lowest byte, so the
      // order is reversed to match Pixels().
      for (int x = 0; x < bitmap.Width(); ++x, p += 3) colours.push_back(p[2] | (p[1] << 8) | (p[0] << 16));
    }
    return colours;
  };
  const std::vector<TColor> plain = picture(rfNone);
  const std::vector<TColor> filtered = picture(rfFastLinear);
  view->SetMouseInteract(miSelect);
  view->DelayZoomFilter = true;
  mouse.Drag(kOffset + 10, kOffset + 10, kOffset + 30, kOffset + 30);
  TCustomControl* control = view;
  control->TCustomControl::Update();  // the paint that the event loop runs after the release
  int unlikePlain = 0, unlikeFiltered = 0;
  for (int y = 0; y < view->ClientHeight(); ++y) {
    for (int x = 0; x < view->ClientWidth(); ++x) {
      // The drag runs from client 60 to 80. Leaving out 50..90 gives the outline and grips a
      // margin of 10 pixels.
      if (x >= kOffset && x <= kOffset + 40 && y >= kOffset && y <= kOffset + 40) continue;  // near the outline
      const std::size_t i = static_cast<std::size_t>(y) * view->ClientWidth() + x;
      unlikePlain += view->Canvas()->Pixels(x, y) != plain[i];
      unlikeFiltered += view->Canvas()->Pixels(x, y) != filtered[i];
    }
  }
  // Shows that the two pictures can be told apart here. If they were equal, the next check would
  // pass without proving anything.
  EXPECT_GT(unlikePlain, 0);
  EXPECT_EQ(unlikeFiltered, 0);
}

// 400 x 400 at 100 % in a 200 x 200 view with both bars.
class RastekViewAutoScroll : public ClockedViewFixture {
 protected:
  RastekViewAutoScroll() {
    view->SetBorderStyle(bsNone);
    view->SetBounds(0, 0, 200, 200);
    window.SetImage(400, 400);
  }
  // A timer tick brings no mouse event, so the system cursor has to be placed as well as the
  // driver's events sent.
  void PointerAt(int x, int y) {
    const QPoint global = view->Widget()->mapToGlobal(QPoint(x, y));
    SetCursorPos(global.x(), global.y());
  }
  MouseDriver mouse{*view};
};

TEST_F(RastekViewAutoScroll, ADragBeyondThePaintedAreaScrollsOnTheTimerUntilTheLimit) {
  view->SetMouseInteract(miSelect);
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
  view->GetMaxViewXY(maxX, maxY);
  // Leaves enough distance that the first scroll step does not already reach the limit.
  ASSERT_GT(maxX, 100);
  TPoint at;
  PointerAt(50, 50);
  ASSERT_TRUE(GetCursorPos(&at));
  EXPECT_EQ(view->ScreenToClient(at), (TPoint{50, 50}));
  mouse.Press(50, 50);
  const int beyond = view->ClientWidth() + 10;
  PointerAt(beyond, 100);
  mouse.Move(beyond, 100);
  const std::int32_t first = view->ViewX;
  EXPECT_GT(first, 0);
  // The pointer is beyond the right edge only. Its y of 100 is within the painted area, so nothing
  // scrolls vertically.
  EXPECT_EQ(view->ViewY, 0);
  EXPECT_TRUE(view->AutoScrollTimer()->Enabled());
  clock->Advance(50);
  EXPECT_GT(view->ViewX, first) << "the pointer stays beyond: the timer scrolls on";
  // A hundred more intervals are ample to reach maxX, where the timer must switch itself off
  // although the button is still down.
  clock->Advance(50 * 100);
  EXPECT_EQ(view->ViewX, maxX);
  EXPECT_FALSE(view->AutoScrollTimer()->Enabled());
  mouse.Release(beyond, 100);
  // The rectangle reaches from where the drag began, carried along by the scrolling, to the
  // pointer at the painted area's right edge.
  EXPECT_TRUE(view->SelectionMask.IsPointInside(50, 50));
  // The column is converted with the final scroll position. Row 60 lies between the press at 50
  // and the release at 100.
  EXPECT_TRUE(view->SelectionMask.IsPointInside(view->XScr2Bmp(view->ClientWidth() - 1), 60));
}

TEST_F(RastekViewAutoScroll, TheTimerStopsWithTheButton) {
  view->SetMouseInteract(miSelect);
  mouse.Press(50, 50);
  PointerAt(-20, 50);
  // Scrolling right first gives the drag past the left edge somewhere to go. At ViewX 0 the view
  // would already be at its limit.
  view->SetViewXY(100, 0);
  mouse.Move(-20, 50);
  EXPECT_TRUE(view->AutoScrollTimer()->Enabled());
  mouse.Release(-20, 50);
  EXPECT_FALSE(view->AutoScrollTimer()->Enabled());
  const std::int32_t x = view->ViewX;
  // The pointer is still beyond the edge, so an unchanged ViewX shows that the release alone ended
  // the scrolling.
  clock->Advance(500);
  EXPECT_EQ(view->ViewX, x);
}

}  // namespace
