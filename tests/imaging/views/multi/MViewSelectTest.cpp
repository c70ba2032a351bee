// Selecting images of the multi-image view with the mouse, the keys and by program; the hit
// tests behind the clicks; scrolling with the bars and the wheel.
//
// The grid here has 3 columns of the default 100 x 100 cells 4 pixels apart: cell i lies at
// x = 4 + 104 (i mod 3), y = 4 + 104 (i div 3).

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <initializer_list>
#include <vector>

#include "tests/imaging/views/MouseDriver.h"
#include "tests/imaging/views/multi/MViewFixture.h"

namespace {

using Indexes = std::vector<std::int32_t>;

// Sends mouse, key, wheel and scroll bar input to the view and compares the resulting selection or
// scroll origin with worked-out values. Image indexes are turned into client points through the
// view's own layout and origin, so a click finds its cell after scrolling too. Keys, the wheel and
// scroll messages are delivered directly, without a queue, and their effect can be read on the
// next line. Images added through the fixture get their index as ID, which lets a test name the
// survivors after others were deleted or inserted.
class MViewSelect : public MViewFixture {
 protected:
  MViewSelect() {
    // Client coordinates are the widget's.
    view->SetBorderStyle(bsNone);
    // A fixed count keeps the columns at 3 whatever width a scroll bar leaves.
    view->SetGridWidth(3);
    AddImages(9);
  }
  void AddImages(std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) {
      view->InsertImageEx(view->GetImageCount());
      // The new image is the last one, so its ID is its index. An image inserted without this step
      // reports -1.
      view->SetImageID(view->GetImageCount() - 1, view->GetImageCount() - 1);
    }
  }
  // The IDs of the images left, which name the images as they were first numbered.
  Indexes IDs() const {
    Indexes ids;
    for (std::int32_t i = 0; i < view->GetImageCount(); ++i) ids.push_back(view->GetImageID(i));
    return ids;
  }
  void Click(std::int32_t Index, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    mouse.Click(CentreX(Index), CentreY(Index), Qt::LeftButton, Mods);
  }
  // Layout positions belong to the scrolled content; taking off the origin gives client
  // coordinates, and 50 is half a cell.
  int CentreX(std::int32_t Index) const { return view->GetImageX(Index) - view->ViewX + 50; }
  int CentreY(std::int32_t Index) const { return view->GetImageY(Index) - view->ViewY + 50; }
  void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, QtKey, Mods);
    // sendEvent returns after the event was handled, so a local event object is enough.
    QCoreApplication::sendEvent(view->Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, QtKey, Mods);
    QCoreApplication::sendEvent(view->Widget(), &release);
  }
  void Wheel(int Delta) {
    // The pixel delta is left empty and Delta goes in as the angle delta, where a usual wheel
    // gives 120 a notch. A negative value scrolls down.
    QWheelEvent wheel(QPointF(10, 10), view->Widget()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, Delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->Widget(), &wheel);
  }
  void Scroll(UINT Msg, WORD Code, WORD Pos = 0) {
    // As in the Windows scroll messages, the code is in the low word and the thumb position in the
    // high word, which limits the position to 16 bits.
    TMessage m{Msg, MAKEWPARAM(Code, Pos), 0, 0};
    view->Dispatch(m);
  }

  MouseDriver mouse{*view};
};

struct Press {
  std::int32_t index;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
};

TEST_F(MViewSelect, ClicksSelectOneImageOrBuildTheMultiSelection) {
  const struct {
    const char* name;
    bool multi;
    TRKMultiSelectionOptions options;
    std::vector<Press> clicks;
    // The order counts: images are listed as they were picked. For a range this runs from the
    // starting image to the clicked one. For a region from 7 to 0 it covers columns 0 and 1 of
    // rows 0 to 2, with 7 first and the clicked 0 last.
    Indexes expected;
    // -1 stands for no single selected image, as after Ctrl took one out.
    std::int32_t selected;
  } rows[] = {
      {"a click replaces the selection", false, 0, {{2}, {5}}, {}, 5},
      {"Ctrl without multi-select still selects one", false, 0, {{2}, {5, Qt::ControlModifier}}, {}, 5},
      {"Ctrl adds", true, 0, {{2}, {5, Qt::ControlModifier}, {7, Qt::ControlModifier}}, {2, 5, 7}, 7},
      {"Ctrl again removes and selects none",
       true,
       0,
       {{2}, {5, Qt::ControlModifier}, {7, Qt::ControlModifier}, {5, Qt::ControlModifier}},
       {2, 7},
       -1},
      {"a plain click starts afresh", true, 0, {{2}, {5, Qt::ControlModifier}, {4}}, {4}, 4},
      {"Shift adds the range up", true, 0, {{2}, {6, Qt::ShiftModifier}}, {2, 3, 4, 5, 6}, 6},
      {"Shift adds the range down", true, 0, {{6}, {2, Qt::ShiftModifier}}, {6, 5, 4, 3, 2}, 2},
      {"Shift from nothing starts at 0", true, 0, {{2, Qt::ShiftModifier}}, {0, 1, 2}, 2},
      {"Shift adds the region", true, rkmoRegion, {{1}, {8, Qt::ShiftModifier}}, {1, 2, 4, 5, 7, 8}, 8},
      {"the region upwards and to the left", true, rkmoRegion, {{7}, {0, Qt::ShiftModifier}}, {7, 1, 3, 4, 6, 0}, 0},
  };
  for (const auto& row : rows) {
    view->SetEnableMultiSelect(row.multi);
    view->MultiSelectionOptions = row.options;
    // Clears what the row before left, and does so before the handler is set, so that it is not
    // counted among the announcements.
    view->Deselect();
    std::vector<std::int32_t> announced;
    view->OnImageSelect = [&](TObject*, std::int32_t idx) { announced.push_back(idx); };
    for (const Press& click : row.clicks) Click(click.index, click.mods);
    // The handler refers to announced, which ends with this pass of the loop, so it must be taken
    // off first.
    view->OnImageSelect = nullptr;
    EXPECT_EQ(view->MultiSelection(), row.expected) << row.name;
    EXPECT_EQ(view->SelectedImage(), row.selected) << row.name;
    // One announcement a click, including a Ctrl click that removes an image and announces -1.
    EXPECT_EQ(announced.size(), row.clicks.size()) << row.name;
    EXPECT_EQ(announced.back(), row.selected) << row.name;
    // IsSelected follows the multi-selection: with multi-select off the expected list is empty,
    // and it must be false even for the image SelectedImage names.
    for (std::int32_t i = 0; i < view->GetImageCount(); ++i)
      EXPECT_EQ(view->IsSelected(i), std::find(row.expected.begin(), row.expected.end(), i) != row.expected.end())
          << row.name << " image " << i;
  }
}

TEST_F(MViewSelect, HitTestsFindTheCellUnderAPoint) {
  const struct {
    const char* name;
    // image is -1 over a border or outside the grid, while inserting still gives a place: right of
    // the last column it is the start of the next row, and below the last row the image count.
    std::int32_t viewY, x, y, image, inserting;
  } rows[] = {
      {"top left pixel of cell 0", 0, 4, 4, 0, 0},
      {"last pixel of cell 0", 0, 103, 103, 0, 0},
      {"the border right of cell 0", 0, 104, 50, -1, 1},
      {"the border above cell 0", 0, 50, 2, -1, 0},
      {"cell 4", 0, 160, 160, 4, 4},
      {"right of the last column", 0, 330, 50, -1, 3},
      {"far right of the last column", 0, 600, 50, -1, 3},
      {"below the last row", 0, 50, 320, -1, 9},
      {"cell 7 scrolled into view", 16, 160, 200, 7, 7},
  };
  for (const auto& row : rows) {
    view->SetViewY(row.viewY);
    // Three rows are 316 pixels high, so 16 is as far as a client height of 300 lets the view
    // scroll. Were the origin cut back, the points would be checked against the wrong cells.
    ASSERT_EQ(view->ViewY, row.viewY) << row.name;
    // In the scrolled row, y = 200 is 216 in the content and so in row 2, which starts at 212.
    // Unscrolled, the same point would be in cell 4.
    EXPECT_EQ(view->ImageAtPos(row.x, row.y), row.image) << row.name;
    EXPECT_EQ(view->InsertingPoint(row.x, row.y), row.inserting) << row.name;
  }
  // Row comes first, then column: 2 * 3 + 1 = 7, and 5 * 3 + 0 = 15 although there are 9 images.
  EXPECT_EQ(view->ImageAtGridPos(2, 1), 7);
  EXPECT_EQ(view->ImageAtGridPos(5, 0), 15) << "no range check";
  // Clicks in a border select nothing; the last pixel row of a cell selects it.
  view->SetViewY(0);
  // Cell 0 covers 4 to 103 both ways, so 104 is the first pixel past it.
  mouse.Click(104, 50);
  EXPECT_EQ(view->SelectedImage(), -1);
  mouse.Click(50, 103);
  EXPECT_EQ(view->SelectedImage(), 0);
}

TEST_F(MViewSelect, CellsThatTakeNoRoomHoldNoPoint) {
  view->SetHorizBorder(0);
  // With no border either, the step from one column to the next is 0, so neither the column count
  // nor a hit test can be had by dividing by it.
  view->SetThumbWidth(0);
  view->SetGridWidth(-1);
  Repaint();
  EXPECT_EQ(view->ImageAtPos(0, 10), -1);
  EXPECT_EQ(view->InsertingPoint(0, 10), 9) << "dropped images go to the end";
  view->SetSelectedItem(0);
  // A page cannot be measured in such cells, and the selection stays where it is.
  Key(Qt::Key_PageDown);
  EXPECT_EQ(view->SelectedImage(), 0);
}

TEST_F(MViewSelect, DraggingSelectsTheRangeAndReleasingClicksNothingMore) {
  view->SetEnableMultiSelect(true);
  mouse.Drag(CentreX(1), CentreY(1), CentreX(4), CentreY(4));
  // The release at the end of the drag must not act as a plain click, which would leave {4}.
  EXPECT_EQ(view->MultiSelection(), (Indexes{1, 2, 3, 4}));
  EXPECT_EQ(view->SelectedImage(), 4);
  // Back to a smaller range, the range is made anew.
  mouse.Press(CentreX(2), CentreY(2));
  mouse.Move(CentreX(3), CentreY(3));
  mouse.Move(CentreX(0), CentreY(0));
  mouse.Release(CentreX(0), CentreY(0));
  // Image 3, covered on the way, is gone again: the range runs from the pressed image to the one
  // last reached.
  EXPECT_EQ(view->MultiSelection(), (Indexes{2, 1, 0}));
  EXPECT_EQ(view->SelectedImage(), 0);
}

TEST_F(MViewSelect, DraggingWithScrollInteractionMovesTheContent) {
  view->SetMouseInteract(mmiScroll);
  view->SetViewY(10);
  // The content follows the pointer: 6 pixels up move the origin from 10 to 16, which is also its
  // maximum.
  mouse.Drag(50, 100, 60, 94);
  EXPECT_EQ(view->ViewY, 16);
  EXPECT_EQ(view->ViewX, 0) << "nothing to scroll sideways";
  EXPECT_EQ(view->SelectedImage(), -1);
}

TEST_F(MViewSelect, SelectingByProgram) {
  view->SetEnableMultiSelect(false);
  view->SelectAll();
  EXPECT_EQ(view->SelectedImage(), -1) << "only with multi-select";
  view->SetEnableMultiSelect(true);
  view->SelectAll();
  EXPECT_EQ(view->MultiSelection(), (Indexes{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // The last image of the list becomes the single selected one.
  EXPECT_EQ(view->SelectedImage(), 8);

  int announced = 0;
  view->OnImageSelect = [&](TObject*, std::int32_t) { ++announced; };
  // Until EndSelectImages the choices are just collected. Ending the batch makes the last one the
  // selected image, and none of it is announced.
  view->BeginSelectImages();
  view->SetSelectedItem(3);
  view->SetSelectedItem(1);
  EXPECT_EQ(view->SelectedImage(), -1) << "a batch selects nothing single";
  view->EndSelectImages();
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(view->MultiSelection(), (Indexes{3, 1}));
  EXPECT_EQ(view->SelectedImage(), 1);
  EXPECT_EQ(view->GetMultiSelectedImagesCount(), 2);
  EXPECT_EQ(view->GetMultiSelectedImages(0), 3);
  // An index past the end of the list gives -1.
  EXPECT_EQ(view->GetMultiSelectedImages(2), -1);
  view->MultiSelectSortList();
  EXPECT_EQ(view->MultiSelection(), (Indexes{1, 3}));

  view->UnSelectImage(1);
  EXPECT_EQ(view->MultiSelection(), (Indexes{3}));
  // Image 1 was the single selected one, and taking it out does not pass that on to image 3.
  EXPECT_EQ(view->SelectedImage(), -1);
  view->SetSelectedItem(42);
  EXPECT_EQ(announced, 1) << "fired also when nothing changed";
  view->Deselect();
  EXPECT_TRUE(view->MultiSelection().empty());
}

TEST_F(MViewSelect, DeletingTheSelectedImagesDeletesExactlyThose) {
  view->SetEnableMultiSelect(true);
  std::vector<std::int32_t> deleted;
  view->RegisterBitmapChangeEvent([&](TObject*, bool Destroying) {
    // A call with Destroying set stops here and does not reach the local vector.
    if (!Destroying && view->GetLastOp() == 2) deleted.push_back(view->GetLastOpIdx());
  });
  Click(5);
  Click(1, Qt::ControlModifier);
  Click(3, Qt::ControlModifier);
  view->DeleteSelectedImages();
  // Chosen as 5, 1, 3 but deleted from the highest index down, so that no deletion shifts an image
  // still to be deleted.
  EXPECT_EQ(deleted, (Indexes{5, 3, 1}));
  EXPECT_EQ(IDs(), (Indexes{0, 2, 4, 6, 7, 8}));

  // Images inserted in front after the choice (as a loader of frames does) leave the
  // choice on the same images.
  Click(1);
  // Indexes 1 and 4 now hold the images with IDs 2 and 7.
  Click(4, Qt::ControlModifier);
  view->InsertImageEx(0);
  // The first insertion moves the choice to 2 and 5; this one, at 3, moves just the 5 on to 6. IDs
  // 2 and 7 are still the ones that go.
  view->InsertImageEx(3);
  view->DeleteSelectedImages();
  EXPECT_EQ(IDs(), (Indexes{-1, 0, -1, 4, 6, 8}));
}

TEST_F(MViewSelect, SeekKeysMoveTheSelection) {
  const struct {
    const char* name;
    // A grid width of 0 puts the images in one row, and from = -1 starts with nothing selected.
    std::int32_t gridWidth, count, from;
    int key;
    // Two whole rows fit the client height, so a page in 3 columns is 6 images: 1 becomes 7 and 10
    // becomes 4. Up and Down stop at the ends, 8 + 4 becoming 9, but a page up from 4 would pass
    // the start and does not move.
    std::int32_t expected;
  } rows[] = {
      {"right", 3, 10, 4, Qt::Key_Right, 5},
      {"right from nothing", 3, 10, -1, Qt::Key_Right, 0},
      {"right at the end stays", 3, 10, 9, Qt::Key_Right, 9},
      {"left", 3, 10, 4, Qt::Key_Left, 3},
      {"left at the start stays", 3, 10, 0, Qt::Key_Left, 0},
      {"left from nothing selects nothing", 3, 10, -1, Qt::Key_Left, -1},
      {"down a row", 4, 10, 1, Qt::Key_Down, 5},
      {"down stops at the last", 4, 10, 8, Qt::Key_Down, 9},
      {"up a row", 3, 10, 7, Qt::Key_Up, 4},
      {"up stops at the first", 3, 10, 2, Qt::Key_Up, 0},
      {"down in one row is right", 0, 10, 3, Qt::Key_Down, 4},
      {"up in one row is left", 0, 10, 3, Qt::Key_Up, 2},
      {"home", 3, 10, 7, Qt::Key_Home, 0},
      {"end", 3, 10, 2, Qt::Key_End, 9},
      {"page down: columns times rows per page", 3, 20, 1, Qt::Key_PageDown, 7},
      {"page up", 3, 20, 10, Qt::Key_PageUp, 4},
      {"page up past the start stays", 3, 20, 4, Qt::Key_PageUp, 4},
      {"page down in one row does not move", 0, 10, 3, Qt::Key_PageDown, 3},
  };
  int relayouts = 0;
  view->RegisterBitmapChangeEvent([&](TObject*, bool Destroying) {
    if (!Destroying) ++relayouts;
  });
  for (const auto& row : rows) {
    // Each row starts from an empty list, because the number of images differs from row to row.
    view->Clear();
    AddImages(row.count);
    view->SetGridWidth(row.gridWidth);
    view->SetSelectedItem(row.from);
    // Taken after the setup, which changes the view too, so that just the key's own events are
    // counted.
    const int relayoutsBefore = relayouts;
    Key(row.key);
    const int repaints = relayouts - relayoutsBefore;
    EXPECT_EQ(view->SelectedImage(), row.expected) << row.name;
    // Required also of keys that leave the selection where it is.
    EXPECT_GT(repaints, 0) << row.name << ": the key re-lays out the view";
    // With nothing selected there is no cell to look for.
    if (row.expected >= 0) {
      EXPECT_EQ(view->GetImageVisibility(row.expected), 2) << row.name << ": scrolled into view";
    }
  }
}

TEST_F(MViewSelect, SeekKeysScrollTheSelectedCellIntoView) {
  AddImages(21);  // 30 images, 10 rows
  view->SetSelectedItem(0);
  Key(Qt::Key_End);
  EXPECT_EQ(view->SelectedImage(), 29);
  EXPECT_EQ(view->ViewY, view->GetMaximumViewY()) << "the last row with its border";
  Key(Qt::Key_Up);
  // One row up from 29 in 3 columns is 26.
  EXPECT_EQ(view->SelectedImage(), 26);
  EXPECT_EQ(view->ViewY, view->GetMaximumViewY()) << "still wholly visible: no scrolling";
  Key(Qt::Key_PageUp);
  Key(Qt::Key_PageUp);
  Key(Qt::Key_PageUp);
  // Three pages of two rows of 3 images are 18, which leaves image 8.
  EXPECT_EQ(view->SelectedImage(), 26 - 3 * 2 * 3);
  // Image 8 is in row 2 at y = 212, so the origin becomes 208, with the border above the cell
  // still in sight.
  EXPECT_EQ(view->ViewY, view->GetImageY(8) - 4) << "scrolled up to the cell's top border";
  Key(Qt::Key_Home);
  EXPECT_EQ(view->ViewY, 0);
  // Scrolls away from the selected cell first, so that CenterSelected has something to do.
  view->SetViewY(500);
  view->CenterSelected();
  EXPECT_EQ(view->ViewY, 0) << "cell 0 centred is limited to the top";
}

TEST_F(MViewSelect, CtrlAndShiftWithTheKeysBuildTheMultiSelection) {
  view->SetEnableMultiSelect(true);
  view->SetSelectedItem(2);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  // With the keys Shift adds just the image reached: from 3 down to 6, images 4 and 5 are left
  // out, unlike a Shift click.
  EXPECT_EQ(view->MultiSelection(), (Indexes{2, 3, 6}));
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(view->MultiSelection(), (Indexes{2, 6, 3})) << "kept, moved to the end";
  EXPECT_EQ(view->SelectedImage(), 3);
  // Without a modifier the list is replaced by the image reached.
  Key(Qt::Key_Left);
  EXPECT_EQ(view->MultiSelection(), (Indexes{2}));
  view->SetKeyInteract(0);
  Key(Qt::Key_Right);
  EXPECT_EQ(view->SelectedImage(), 2) << "the keys move nothing without mkiMoveSelected";
}

TEST_F(MViewSelect, ScrollBarsAndWheelMoveTheOrigin) {
  AddImages(21);  // 10 rows: a grid 1044 pixels high
  const std::int32_t maxY = view->GetMaximumViewY();
  // Ten rows of 104 and the closing border of 4 make 1044.
  ASSERT_EQ(maxY, 1044 - view->ClientHeight());
  const struct {
    const char* name;
    std::int32_t from;
    WORD code, pos;
    // -1 leaves a step to the view, which takes a row of 104 for a line and the client height for
    // a page; another value is used as pixels.
    std::int32_t lineStep, pageStep;
    // Without tracking the view ignores the thumb while it is dragged and follows just its final
    // position.
    bool tracking;
    std::int32_t expected;
  } rows[] = {
      {"line down is a row", 200, SB_LINEDOWN, 0, -1, -1, true, 304},
      {"line up is a row", 200, SB_LINEUP, 0, -1, -1, true, 96},
      {"own line step", 200, SB_LINEDOWN, 0, 7, -1, true, 207},
      {"page down is the client height", 200, SB_PAGEDOWN, 0, -1, -1, true, 200 + view->ClientHeight()},
      {"own page step", 200, SB_PAGEUP, 0, -1, 150, true, 50},
      {"page up stops at 0", 200, SB_PAGEUP, 0, -1, -1, true, 0},
      {"top", 200, SB_TOP, 0, -1, -1, true, 0},
      {"bottom", 200, SB_BOTTOM, 0, -1, -1, true, maxY},
      {"thumb position", 0, SB_THUMBPOSITION, 32768, -1, -1, true,
       static_cast<std::int32_t>(32768 * view->VertScale)},
      {"thumb track", 0, SB_THUMBTRACK, 32768, -1, -1, true, static_cast<std::int32_t>(32768 * view->VertScale)},
      {"thumb track without tracking", 0, SB_THUMBTRACK, 32768, -1, -1, false, 0},
      {"thumb position without tracking", 0, SB_THUMBPOSITION, 32768, -1, -1, false,
       static_cast<std::int32_t>(32768 * view->VertScale)},
      {"end scroll", 200, SB_ENDSCROLL, 0, -1, -1, true, 200},
  };
  for (const auto& row : rows) {
    view->VScrollBarParams.LineStep = row.lineStep;
    view->VScrollBarParams.PageStep = row.pageStep;
    view->VScrollBarParams.Tracking = row.tracking;
    // Each row starts from its own origin, so a row does not depend on where the one before ended.
    view->SetViewY(row.from);
    Scroll(WM_VSCROLL, row.code, row.pos);
    EXPECT_EQ(view->ViewY, row.expected) << row.name;
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    GetScrollInfo(view->Handle(), SB_VERT, &info);
    // The bar holds its box inside its range.
    const int lastPos = info.nMax - static_cast<int>(info.nPage) + 1;
    // The position is the origin divided by VertScale, the same factor that turns a thumb position
    // into pixels above. Near the end it is held at the last position that keeps the box in the
    // range.
    EXPECT_EQ(info.nPos, std::min(static_cast<int>(view->ViewY / view->VertScale), lastPos)) << row.name;
  }
  // Default parameters again, so that the wheel does not depend on the steps of the last table
  // row.
  view->VScrollBarParams = TRKScrollBarParams();
  view->SetViewY(300);
  Wheel(-120);
  // A row down from 300 is 404.
  EXPECT_EQ(view->ViewY, 404);
  Wheel(-360);
  EXPECT_EQ(view->ViewY, 508) << "one row a message, however far the wheel turned";
  Wheel(120);
  EXPECT_EQ(view->ViewY, 404);
}

TEST_F(MViewSelect, TheOriginStaysInItsRangeAndTheBarsFollowTheStyle) {
  // Nine steps of 104 and the border of 4 make the 940.
  view->SetGridWidth(0);  // one row of 9: 940 pixels wide
  view->SetViewX(-5);
  // An origin below zero is raised to 0, and one past the end is cut back to the width less the
  // client width.
  EXPECT_EQ(view->ViewX, 0);
  view->SetViewX(10000);
  EXPECT_EQ(view->ViewX, view->GetMaximumViewX());
  EXPECT_EQ(view->ViewX, 940 - view->ClientWidth());
  EXPECT_TRUE(view->ScrollBarVisible(SB_HORZ));
  // The content is still wider than the client area; the style alone takes the bar away, and
  // allowing both brings it back.
  view->SetScrollBars(ssVertical);
  EXPECT_FALSE(view->ScrollBarVisible(SB_HORZ));
  view->SetScrollBars(ssBoth);
  EXPECT_TRUE(view->ScrollBarVisible(SB_HORZ));
}

}  // namespace
