// The mouse, driven by synthetic mouse events: clicks, Shift-clicks, dragging a selection,
// double clicks and word dragging, the margin's line selection, column blocks with Alt, drag
// and drop of text with its keys, auto-scroll on the virtual clock, and the wheel.

#include <QGuiApplication>
#include <QStyleHints>
#include <QWheelEvent>

#include "MemoFixture.h"
#include "platform/gfx/ScreenMetrics.h"
#include "tests/imaging/views/MouseDriver.h"
#include "tests/support/KeyDriver.h"

namespace {

// Characters are 10 pixels wide after the left margin of 8; lines are 16 pixels high.
constexpr int kLine = 16;
int XBefore(int column) { return 8 + 10 * column + 1; }
int YOf(int line) { return kLine * line + kLine / 2; }

class MemoMouse : public MemoFixture {
 protected:
  MemoMouse() {
    memo->ScrollTime = 0;
    memo->setLineHeight(kLine);
  }
  void Wheel(int delta) {
    const QPointF at(50, 50);
    QWheelEvent event(at, memo->Widget()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(memo->Widget(), &event);
  }
  std::int32_t SelEnd() { return memo->getSelStart() + memo->SelLength(); }
  MouseDriver mouse{*memo};
  KeyDriver keys{*memo};
};

TEST_F(MemoMouse, AClickPutsTheCaretWhereItLands) {
  Load("abcdef\r\nghij");
  struct Case {
    const char* name;
    int x, y;
    std::int32_t caret;
  } cases[] = {
      {"inside the first line", XBefore(3), YOf(0), 3},
      {"on the second line", XBefore(2), YOf(1), 10},
      {"right of a line's end", 300, YOf(0), 6},
      {"below the last line", XBefore(1), 150, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo->setSelStart(0);
    mouse.Click(c.x, c.y);
    EXPECT_EQ(memo->getSelStart(), c.caret);
    EXPECT_EQ(memo->SelLength(), 0);
  }
}

// The sunken edge moves the client area in the window: a click is read from the client
// area's corner. The point lies 4 pixels into column 2 and at the foot of line 1, where
// reading it from the window's corner would give column 3 of line 2.
TEST_F(MemoMouse, AClickLandsOnTheTextUnderItWithOrWithoutTheEdge) {
  Load("abcdef\r\nghij\r\nklmn");
  for (const TBorderStyle border : {bsNone, bsSingle}) {
    SCOPED_TRACE(border);
    memo->setBorderStyle(border);
    const int edge = border == bsSingle ? kClientEdgeSize : 0;
    memo->setSelStart(0);
    mouse.Click(8 + 10 * 2 + 4 + edge, 2 * kLine - 1 + edge);
    EXPECT_EQ(memo->getSelStart(), 10);
  }
}

TEST_F(MemoMouse, DraggingAndShiftClickingSelectFromTheAnchor) {
  Load("abcdefgh\r\nijklmnop");
  mouse.Drag(XBefore(2), YOf(0), XBefore(6), YOf(0));
  EXPECT_EQ(memo->getSelText(), "cdef");
  EXPECT_EQ(memo->getSelStart(), 6);  // the caret follows the mouse
  mouse.Click(XBefore(3), YOf(1), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(memo->getSelText(), "cdefgh\r\nijk");
  mouse.Click(XBefore(1), YOf(0), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(memo->getSelText(), "b");
  EXPECT_EQ(memo->getSelStart(), 1);
  EXPECT_EQ(memo->SelLength(), 1);
}

TEST_F(MemoMouse, ADoubleClickSelectsAWordAndDraggingGoesOnByWords) {
  Load("one two three four");
  mouse.DoubleClick(XBefore(5), YOf(0));
  EXPECT_EQ(memo->getSelText(), "two");
  mouse.Click(XBefore(5), YOf(0));  // the word is dropped onto itself
  mouse.Press(XBefore(5), YOf(0));
  mouse.DoublePress(XBefore(5), YOf(0));
  mouse.Move(XBefore(10), YOf(0));
  EXPECT_EQ(memo->getSelText(), "two three");
  mouse.Move(XBefore(1), YOf(0));
  EXPECT_EQ(memo->getSelText(), "one two");
  mouse.Release(XBefore(1), YOf(0));
  EXPECT_EQ(memo->getSelStart(), 0);
}

TEST_F(MemoMouse, TheLeftMarginSelectsWholeLines) {
  Load("aaa\r\nbbb\r\nccc\r\nddd");
  EXPECT_TRUE(HasScreenCursor(crLxRightArrow) && HasScreenCursor(crLxDragCopy));
  mouse.Move(2, YOf(1));
  EXPECT_EQ(memo->Cursor(), crLxRightArrow);
  mouse.Press(2, YOf(1));
  EXPECT_EQ(memo->getSelText(), "bbb\r\n");
  mouse.Move(2, YOf(3));
  EXPECT_EQ(memo->getSelText(), "bbb\r\nccc\r\nddd");
  mouse.Move(2, YOf(0));
  EXPECT_EQ(memo->getSelText(), "aaa\r\nbbb\r\n");
  mouse.Release(2, YOf(0));
  mouse.Move(XBefore(1), YOf(3));
  EXPECT_EQ(memo->Cursor(), crIBeam);
}

TEST_F(MemoMouse, AltDragMakesAColumnBlock) {
  memo->Options |= lxoBlockSelection;
  memo->setWordWrap(false);
  Load("abcdef\r\nabcdef\r\nabcdef");
  mouse.Drag(XBefore(1), YOf(0), XBefore(4), YOf(2), Qt::AltModifier);
  ASSERT_TRUE(memo->ColumnBlock());
  EXPECT_EQ(memo->SelectedBlockText(), "bcd\r\nbcd\r\nbcd\r\n");
}

TEST_F(MemoMouse, DroppingTheSelectionMovesOrCopiesIt) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    int dropColumn;
    const char* text;
    std::int32_t selStart, selLength;
  } cases[] = {
      {"move", Qt::NoModifier, 9, "ab ghcdefi", 9, -4},
      {"copy with Ctrl", Qt::ControlModifier, 10, "abcdef ghicdef", 14, -4},
      {"onto itself", Qt::NoModifier, 3, "abcdef ghi", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("abcdef ghi");
    Select(2, 6);
    mouse.Move(XBefore(4), YOf(0));
    EXPECT_EQ(memo->Cursor(), crArrow);  // over the selection a drag may start
    mouse.Press(XBefore(4), YOf(0));
    ASSERT_TRUE(memo->Dragging());
    mouse.Move(XBefore(c.dropColumn), YOf(0), c.mods);
    mouse.Release(XBefore(c.dropColumn) + 5, YOf(0), Qt::LeftButton, c.mods);
    EXPECT_FALSE(memo->Dragging());
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(memo->getSelStart(), c.selStart);
    EXPECT_EQ(memo->SelLength(), c.selLength);
  }
  // The move is one step of the history.
  Load("abcdef ghi");
  Select(2, 6);
  mouse.Move(XBefore(4), YOf(0));
  mouse.Drag(XBefore(4), YOf(0), XBefore(10), YOf(0));
  ASSERT_EQ(Text(), "ab ghicdef");
  memo->Undo();
  EXPECT_EQ(Text(), "abcdef ghi");
}

TEST_F(MemoMouse, KeysAndLeavingTheControlDuringADrag) {
  Load("abcdef ghi");
  Select(2, 6);
  mouse.Move(XBefore(4), YOf(0));
  mouse.Press(XBefore(4), YOf(0));
  EXPECT_EQ(memo->Cursor(), crDrag);
  keys.Press(Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(memo->Cursor(), crLxDragCopy);
  keys.Release(Qt::Key_Control);
  EXPECT_EQ(memo->Cursor(), crDrag);
  mouse.Move(XBefore(4), -40);  // too far out to scroll
  EXPECT_EQ(memo->Cursor(), crNoDrop);
  mouse.Move(XBefore(8), YOf(0));
  EXPECT_EQ(memo->Cursor(), crDrag);
  keys.Click(Qt::Key_X, Qt::NoModifier, "x");  // typing does nothing while dragging
  keys.Click(Qt::Key_Escape);
  EXPECT_FALSE(memo->Dragging());
  EXPECT_EQ(memo->Cursor(), crIBeam);
  EXPECT_EQ(memo->getSelStart(), 8);
  mouse.Release(XBefore(8), YOf(0));
  EXPECT_EQ(Text(), "abcdef ghi");
}

TEST_F(MemoMouse, HoldingTheMouseAboveOrBelowScrollsOnTheClock) {
  Load(LinesOf(100));
  memo->setTopLine(10);
  mouse.Press(XBefore(1), YOf(2));
  mouse.Move(XBefore(1), -5);  // level 1: a line at once, then one every 400 ms
  EXPECT_EQ(memo->TopOrigin(), 9 * kLine);
  clock->Advance(399);
  EXPECT_EQ(memo->TopOrigin(), 9 * kLine);
  clock->Advance(1);
  EXPECT_EQ(memo->TopOrigin(), 8 * kLine);
  clock->Advance(800);
  EXPECT_EQ(memo->TopOrigin(), 6 * kLine);
  // The selection follows, to the line that shows partly above the window.
  EXPECT_EQ(memo->getSelStart(), memo->getParsOffset(5) + 1);
  EXPECT_EQ(SelEnd(), memo->getParsOffset(12) + 1);
  mouse.Move(XBefore(1), -25);  // level 8 from the next step on: a line every clock tick
  clock->Advance(400);
  EXPECT_EQ(memo->TopOrigin(), 5 * kLine);
  clock->Advance(3);
  EXPECT_EQ(memo->TopOrigin(), 2 * kLine);
  mouse.Move(XBefore(1), YOf(3));  // back inside: scrolling stops
  clock->Advance(1000);
  EXPECT_EQ(memo->TopOrigin(), 2 * kLine);
  mouse.Move(XBefore(1), memo->ClientHeight() + 7);  // below, level 2: every 300 ms
  const std::int32_t top = memo->TopOrigin();
  clock->Advance(600);
  EXPECT_EQ(memo->TopOrigin(), top + 2 * kLine);
  mouse.Release(XBefore(1), memo->ClientHeight() + 7);
  EXPECT_EQ(memo->AutoScrollDirection(), msNoScroll);
  const std::int32_t released = memo->TopOrigin();  // the caret's line is brought into view whole
  clock->Advance(1000);
  EXPECT_EQ(memo->TopOrigin(), released);
}

TEST_F(MemoMouse, HoldingTheMouseBesideScrollsSideways) {
  memo->setWordWrap(false);
  Load(std::string(100, 'x') + "\r\n" + std::string(100, 'y'));
  const int step = memo->ClientWidth() / 20 + 1;
  mouse.Press(XBefore(2), YOf(0));
  mouse.Move(memo->ClientWidth() + 10, YOf(0));  // level 3: every 200 ms
  EXPECT_EQ(memo->DisplayLeft(), step);
  clock->Advance(400);
  EXPECT_EQ(memo->DisplayLeft(), 3 * step);
  mouse.Move(-7, YOf(0));  // level 2: every 300 ms
  EXPECT_EQ(memo->DisplayLeft(), 2 * step);
  clock->Advance(600);
  EXPECT_EQ(memo->DisplayLeft(), 0);
  clock->Advance(600);  // nothing left to scroll
  EXPECT_EQ(memo->DisplayLeft(), 0);
  mouse.Release(-7, YOf(0));
  EXPECT_EQ(memo->getSelText(), "xx");
}

TEST_F(MemoMouse, AReadOnlyMemoOrTheOptionKeepTheSelectionFromBeingDragged) {
  struct Case {
    const char* name;
    bool readOnly;
    TlxOptions options;
  } cases[] = {{"read-only", true, 0}, {"no drag and drop", false, lxoNoDragnDrop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo->ReadOnly = c.readOnly;
    memo->Options |= c.options;
    Load("abcdef ghi");
    Select(2, 6);
    mouse.Move(XBefore(4), YOf(0));
    EXPECT_EQ(memo->Cursor(), crIBeam);
    mouse.Drag(XBefore(4), YOf(0), XBefore(9), YOf(0));
    EXPECT_FALSE(memo->Dragging());
    EXPECT_EQ(Text(), "abcdef ghi");
    EXPECT_EQ(memo->getSelText(), "ef gh");
    memo->ReadOnly = false;
    memo->Options &= ~c.options;
  }
}

TEST_F(MemoMouse, TheWheelScrollsByWholeLinesAndKeepsTheRest) {
  Load(LinesOf(100));
  memo->setTopLine(10);
  memo->MouseWheelFactor = 3;
  Wheel(60);  // 180: one line up, 60 left over
  EXPECT_EQ(memo->getTopLine(), 9);
  Wheel(60);  // 240: two lines
  EXPECT_EQ(memo->getTopLine(), 7);
  Wheel(-120);
  EXPECT_EQ(memo->getTopLine(), 10);
  memo->MouseWheelFactor = -1;  // the desktop's setting
  QStyleHints* hints = QGuiApplication::styleHints();
  const int saved = hints->wheelScrollLines();
  hints->setWheelScrollLines(2);
  Wheel(120);
  hints->setWheelScrollLines(saved);
  EXPECT_EQ(memo->getTopLine(), 8);
  memo->MouseWheelFactor = INT32_MAX;  // a huge factor neither overflows nor loops long
  Wheel(120);
  EXPECT_EQ(memo->getTopLine(), 0);
  Wheel(-120);
  const std::int32_t lastTop = 100 - memo->VisibleLineCount() + 1;
  EXPECT_EQ(memo->TopOrigin(), std::min(lastTop * kLine, 100 * kLine - memo->ClientHeight() + 3));
}

TEST_F(MemoMouse, AnAttributeWithAContextShowsItsCursorAndReportsAClick) {
  Load("see the link here");
  memo->SetDynStyle(8, 12, lxfsUnderline, false, 7, crHandPoint, kNoColor, kNoColor, false);
  mouse.Move(XBefore(9), YOf(0));
  EXPECT_EQ(memo->Cursor(), crHandPoint);  // the attribute's own cursor
  mouse.Move(XBefore(2), YOf(0));
  EXPECT_EQ(memo->Cursor(), crIBeam);
  struct Listener : IlxsNotify {
    void Notify(TLexmira*, TlxEvents e) override { events |= e; }
    TlxEvents events = 0;
  } listener;
  memo->NotifyList.push_back(&listener);
  std::vector<std::int32_t> reported;
  memo->OnContext = [&](TLexmira*, std::int32_t context, std::int32_t start, std::int32_t stop) {
    reported = {context, start, stop};
  };
  mouse.Click(XBefore(2), YOf(0));
  EXPECT_TRUE(reported.empty());
  mouse.Click(XBefore(10), YOf(0));
  EXPECT_EQ(reported, std::vector<std::int32_t>({7, 8, 12}));
  EXPECT_EQ(memo->LastContext, 7);
  EXPECT_TRUE(listener.events & lxEvent(lxeContext));
  reported.clear();
  mouse.Drag(XBefore(9), YOf(0), XBefore(11), YOf(0));  // a drag is no click
  EXPECT_TRUE(reported.empty());
  memo->NotifyList.clear();
}

}  // namespace
