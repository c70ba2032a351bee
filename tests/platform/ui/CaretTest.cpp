// The caret over a custom control: the surface's pixels inverted in its cell and nowhere
// else, only while it is shown, its window has the focus and its blink is in the visible
// half, which a virtual clock steps.

#include <gtest/gtest.h>

#include <QApplication>
#include <climits>
#include <string>

#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Caret.h"
#include "platform/ui/controls/CustomControl.h"
#include "tests/support/AppArgs.h"
#include "tests/support/CaretPicture.h"
#include "tests/support/VirtualClockScope.h"

namespace {

// Every pixel a different colour, so that an inverted pixel cannot pass for another.
class PatternedControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    for (int y = 0; y < ClientHeight(); ++y) {
      for (int x = 0; x < ClientWidth(); ++x) Canvas()->SetPixels(x, y, static_cast<TColor>(x * 6 + y * 0x0700 + 0x300000));
    }
  }
};

class CaretTest : public ::testing::Test {
 protected:
  CaretTest() {
    control->SetBounds(10, 10, 40, 30);
    control->SetParent(form);
    other->SetBounds(60, 10, 20, 20);
    other->SetParent(form);
    form->Show();
    form->Widget()->activateWindow();
    control->Widget()->setFocusPolicy(Qt::StrongFocus);
    other->Widget()->setFocusPolicy(Qt::StrongFocus);
    control->SetFocus();
    QCoreApplication::processEvents();
  }
  ~CaretTest() override { DestroyCaret(); }

  std::string CaretSeen() { return ::CaretSeen(*control, 0); }

  VirtualClockScope clock;
  TApplication app{app_args::argc, app_args::argv};
  TForm* form = new TForm(&app);
  PatternedControl* control = new PatternedControl(form);
  PatternedControl* other = new PatternedControl(form);
};

TEST_F(CaretTest, TheCaretInvertsItsCellAndNothingElse) {
  const struct {
    const char* name;
    int x, y, width, height;
    const char* seen;
  } rows[] = {
      {"inside", 5, 4, 2, 12, "5,4 2x12"},
      {"one pixel wide", 0, 0, 1, 30, "0,0 1x30"},
      {"cut at the right and bottom", 38, 25, 4, 12, "38,25 2x5"},
      {"cut at the left and top", -1, -3, 3, 6, "0,0 2x3"},
      {"a width below one is one", 12, 7, 0, 5, "12,7 1x5"},
      {"as large as can be", 10, 5, INT_MAX, INT_MAX, "10,5 30x25"},
      {"as far off as can be", INT_MAX, INT_MIN, 2, 2, "none"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(CreateCaret(control->Handle(), nullptr, row.width, row.height));
    ASSERT_TRUE(SetCaretPos(row.x, row.y));
    EXPECT_EQ(CaretSeen(), "none") << "a new caret is hidden";
    ASSERT_TRUE(ShowCaret(control->Handle()));
    EXPECT_EQ(CaretSeen(), row.seen);
    ASSERT_TRUE(DestroyCaret());
    EXPECT_EQ(CaretSeen(), "none");
  }
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(SetCaretPos(1, 1));
}

TEST_F(CaretTest, TheCaretBlinksOnTheClockAndAMoveShowsItAtOnce) {
  const UINT half = GetCaretBlinkTime();
  ASSERT_GT(half, 0u);
  ASSERT_TRUE(CreateCaret(control->Handle(), nullptr, 2, 10));
  ASSERT_TRUE(SetCaretPos(3, 4));
  ASSERT_TRUE(ShowCaret(control->Handle()));
  const std::string shownAt3 = "3,4 2x10";
  clock->Advance(half - 1);
  EXPECT_EQ(CaretSeen(), shownAt3);
  clock->Advance(1);
  EXPECT_EQ(CaretSeen(), "none");
  clock->Advance(half);
  EXPECT_EQ(CaretSeen(), shownAt3);
  clock->Advance(half);
  EXPECT_EQ(CaretSeen(), "none");
  // Moved in the hidden half, it shows at once and for a whole half again.
  ASSERT_TRUE(SetCaretPos(20, 8));
  clock->Advance(half - 1);
  EXPECT_EQ(CaretSeen(), "20,8 2x10");
  clock->Advance(1);
  EXPECT_EQ(CaretSeen(), "none");
}

TEST_F(CaretTest, OnlyTheOwnerShowsTheCaretAndOnlyWhileFocused) {
  EXPECT_FALSE(ShowCaret(control->Handle())) << "no caret yet";
  EXPECT_FALSE(CreateCaret(control->Handle(), reinterpret_cast<HBITMAP>(1), 2, 10)) << "bitmap carets are not drawn";
  ASSERT_TRUE(CreateCaret(control->Handle(), nullptr, 2, 10));
  EXPECT_FALSE(ShowCaret(other->Handle()));
  ASSERT_TRUE(ShowCaret(control->Handle()));
  ASSERT_TRUE(SetCaretPos(6, 6));
  const std::string shown = "6,6 2x10";
  EXPECT_EQ(CaretSeen(), shown);

  other->SetFocus();
  QCoreApplication::processEvents();
  ASSERT_FALSE(control->Focused());
  EXPECT_EQ(CaretSeen(), "none");
  control->SetFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(control->Focused());
  EXPECT_EQ(CaretSeen(), shown);

  // A caret created for another window takes the caret from this one.
  ASSERT_TRUE(CreateCaret(other->Handle(), nullptr, 2, 10));
  EXPECT_EQ(CaretSeen(), "none");
  EXPECT_FALSE(ShowCaret(control->Handle()));
}

TEST_F(CaretTest, AWindowThatGoesTakesItsCaretAlong) {
  ASSERT_TRUE(CreateCaret(control->Handle(), nullptr, 2, 10));
  ASSERT_TRUE(ShowCaret(control->Handle()));
  delete control;
  control = nullptr;
  EXPECT_FALSE(DestroyCaret());
  // The blink timer went with it: stepping the clock touches nothing that is gone.
  clock->Advance(5 * GetCaretBlinkTime());
}

}  // namespace
