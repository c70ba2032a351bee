// Where the caret is drawn, the Insert key's report of the changed mode, and the focus that a
// companion scroll bar hands to the memo.

#include <QApplication>
#include <functional>
#include <string>

#include "MemoFixture.h"
#include "platform/gfx/ScreenMetrics.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Caret.h"
#include "tests/support/CaretPicture.h"
#include "tests/support/KeyDriver.h"

namespace {

class MemoCaret : public MemoFixture {};

// The text is 53 characters long, which takes the caret past the edit area's last pixel column,
// 399. The assertion on CaretX makes sure that there is something to pull back.
TEST_F(MemoCaret, TheCaretIsPlacedInsideTheEditAreaWhenWordWrapPutsItAtTheEdge) {
  // Blanks hang past the right edge of a wrapped line instead of wrapping.
  for (const bool wordWrap : {true, false}) {
    SCOPED_TRACE(wordWrap);
    memo->setWordWrap(wordWrap);
    Load("abc" + std::string(50, ' '));
    memo->setSelStart(memo->GetTextLen());
    ASSERT_GE(memo->CaretX(), 400);
    memo->PlaceCaret();
    // Only the drawn position is held at the edge, and only with wrapping on. Without it the caret
    // is placed at CaretX, beyond the visible area.
    EXPECT_EQ(memo->PlacedCaret().x, wordWrap ? 399 : memo->CaretX());
    EXPECT_EQ(memo->PlacedCaret().y, memo->CaretY());
  }
}

TEST_F(MemoCaret, TheInsertKeyReportsTheChangedModeAsAStyleChange) {
  KeyDriver keys{*memo};
  int changes = 0;
  memo->OnStyleChange = [&](TObject*) { ++changes; };
  keys.Click(Qt::Key_Insert);
  EXPECT_TRUE(memo->Overwrite);
  EXPECT_EQ(changes, 1);
  // With the option gone the key is ignored, so Overwrite keeps the value from the first press and
  // no second change is reported.
  memo->Options &= ~lxoInsertKeyActive;
  keys.Click(Qt::Key_Insert);
  EXPECT_TRUE(memo->Overwrite);
  EXPECT_EQ(changes, 1);
}

TEST_F(MemoCaret, ACompanionScrollBarHandsTheFocusToTheMemo) {
  TForm* form = new TForm(nullptr);
  memo->SetParent(form);
  form->Show();
  form->Widget()->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->Widget()->isActiveWindow());
  // The memo must start without the focus, or the check after ScrollEvent would prove nothing.
  ASSERT_FALSE(memo->Focused());
  int pos = 3;
  // The position is passed as a variable the handler could alter; taking the focus must leave it
  // at 3.
  memo->ScrollEvent(nullptr, 0, pos);
  EXPECT_TRUE(memo->Focused());
  EXPECT_EQ(pos, 3);
  // The memo belongs to the fixture, so it leaves the form before the form is deleted.
  memo->SetParent(nullptr);
  delete form;
}

// A focused memo in a shown form, with its sunken edge.
class MemoShownCaret : public MemoFixture {
 protected:
  // The form exists already, since its member initializer runs before this body. The focus is set
  // once the form is shown and active, and the events are processed so that a test starts with the
  // caret in place.
  MemoShownCaret() {
    memo->setBorderStyle(bsSingle);
    memo->SetParent(form);
    form->Show();
    form->Widget()->activateWindow();
    memo->SetFocus();
    QCoreApplication::processEvents();
  }
  ~MemoShownCaret() override {
    memo->SetParent(nullptr);
    delete form;
  }

  // The leading :: picks the helper outside the class; without it the name would find this method.
  // The edge size accounts for the border set in the constructor.
  std::string CaretSeen() { return ::CaretSeen(*memo, kClientEdgeSize); }
  // Describes an expected caret in the same textual form that CaretSeen gives, so the two can be
  // compared as strings.
  std::string Cell(int left, int top, int width, int height) { return CaretCell(*memo, left, top, width, height); }

  TForm* form = new TForm(nullptr);
};

// With characters 10 pixels wide and a left margin of 8, the caret of column c on display
// line l stands at x = 8 + 10 c - DisplayLeft, y = l x line height - TopOrigin.
TEST_F(MemoShownCaret, TheCaretShowsWhereTheCaretIsAndNowhereElse) {
  KeyDriver keys{*memo};
  memo->setWordWrap(false);
  Load("alpha beta\r\ngamma\r\n" + LinesOf(40, "more"));
  // The rows run in order on one memo, each from the state the last one left, so they cannot be
  // reordered. After "xy" is typed the first line has 12 columns; Down then lands at column 5, the
  // end of "gamma".
  const struct {
    const char* name;
    std::function<void()> action;
    int column, line, width;  // width 0: no caret shows
  } rows[] = {
      {"focused at the start", [] {}, 0, 0, 1},
      {"typing", [&] { keys.Type("xy"); }, 2, 0, 1},
      {"to the line end", [&] { keys.Click(Qt::Key_End); }, 12, 0, 1},
      {"down to a shorter line", [&] { keys.Click(Qt::Key_Down); }, 5, 1, 1},
      {"selecting back", [&] { keys.Click(Qt::Key_Left, Qt::ShiftModifier, {}, 2); }, 3, 1, 1},
      {"overwrite with a selection keeps the thin caret", [&] { keys.Click(Qt::Key_Insert); }, 3, 1, 1},
      {"overwrite without one is a character wide", [&] { keys.Click(Qt::Key_Left); }, 2, 1, 10},
      {"overwrite typing", [&] { keys.Type("Z"); }, 3, 1, 10},
      {"overwrite with a selection set from code", [&] { memo->setSelLength(2); }, 3, 1, 1},
      {"overwrite with that selection cleared from code", [&] { memo->setSelLength(0); }, 3, 1, 10},
      {"insert mode again", [&] { keys.Click(Qt::Key_Insert); }, 3, 1, 1},
      {"Enter", [&] { keys.Click(Qt::Key_Return, Qt::NoModifier, "\r"); }, 0, 2, 1},
      {"Backspace", [&] { keys.Click(Qt::Key_Backspace); }, 3, 1, 1},
      {"set from code", [&] { memo->setSelStart(3); }, 3, 0, 1},
      {"a taller line", [&] { memo->setLineHeight(28); }, 3, 0, 1},
      {"the automatic width", [&] { memo->setCaretWidth(0); }, 3, 0, 28 / 14 + 1},
      {"a fixed width", [&] { memo->setCaretWidth(1); }, 3, 0, 1},
      {"focus out", [&] {
         // Giving the focus to the form's own widget takes it from the memo while the window stays
         // active.
         form->Widget()->setFocus();
         QCoreApplication::processEvents();
       }, 0, 0, 0},
      {"focus in", [&] {
         memo->SetFocus();
         QCoreApplication::processEvents();
       }, 3, 0, 1},
      {"scrolled to the end", [&] { keys.Click(Qt::Key_End, Qt::ControlModifier); }, 4, 41, 1},
      {"scrolled back by the bar", [&] { memo->setTopOrigin(memo->LineHeight() * 30); }, 4, 41, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.action();
    // Read after the action, because one row changes the line height to 28 and the rows below it
    // depend on that.
    const int lh = memo->LineHeight();
    EXPECT_EQ(CaretSeen(),
              Cell(8 + 10 * row.column - memo->DisplayLeft(), row.line * lh - memo->TopOrigin(), row.width, lh));
  }
}

TEST_F(MemoShownCaret, TheCaretBlinksOnTheClockAndTypingShowsItAtOnce) {
  KeyDriver keys{*memo};
  Load("alpha");
  memo->setSelStart(2);
  const UINT half = GetCaretBlinkTime();
  // With an interval of zero the clock would not move and the blink checks would mean nothing.
  ASSERT_GT(half, 0u);
  // Column 2 stands at 8 + 10 x 2 = 28.
  const std::string shown = Cell(28, 0, 1, memo->LineHeight());
  EXPECT_EQ(CaretSeen(), shown);
  clock->Advance(half);
  EXPECT_EQ(CaretSeen(), "none");
  clock->Advance(half);
  EXPECT_EQ(CaretSeen(), shown);
  // This third half period hides the caret again. The key must bring it back with no further
  // advance of the clock, now at column 3, x = 38.
  clock->Advance(half);
  keys.Type("q");
  EXPECT_EQ(CaretSeen(), Cell(38, 0, 1, memo->LineHeight()));
}

// A display-only memo has no caret; it gets one back when it may be edited again.
TEST_F(MemoShownCaret, ADisplayOnlyMemoHasNoCaret) {
  Load("alpha");
  memo->setSelStart(1);
  EXPECT_EQ(CaretSeen(), Cell(18, 0, 1, memo->LineHeight()));
  memo->setDisplayOnly(true);
  EXPECT_EQ(CaretSeen(), "none");
  // The caret position still moves while nothing is drawn: when editing is allowed again, the
  // caret appears at column 2, not at column 1 where it vanished.
  memo->setSelStart(2);
  EXPECT_EQ(CaretSeen(), "none");
  memo->setDisplayOnly(false);
  EXPECT_EQ(CaretSeen(), Cell(28, 0, 1, memo->LineHeight()));
}

}  // namespace
