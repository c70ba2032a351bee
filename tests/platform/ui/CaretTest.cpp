// The caret over a custom control: the surface's pixels inverted in its cell and nowhere
// else, only while it is shown, its window has the focus and its blink is in the visible
// half, which a virtual clock steps.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdint>

#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Caret.h"
#include "platform/ui/controls/CustomControl.h"
#include "tests/support/AppArgs.h"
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

  // Pixels the window shows that differ from the surface: '#' inverted, '?' otherwise
  // changed, '.' the surface's own.
  std::string Differences() {
    control->Update();
    const QImage shown = control->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::string rows;
    for (int y = 0; y < control->ClientHeight(); ++y) {
      for (int x = 0; x < control->ClientWidth(); ++x) {
        const TColor s = control->Canvas()->Pixels(x, y);
        const QRgb w = shown.pixel(x, y);
        const TColor seen = static_cast<TColor>(qRed(w) | (qGreen(w) << 8) | (qBlue(w) << 16));
        rows += seen == s ? '.' : seen == (s ^ 0xFFFFFF) ? '#' : '?';
      }
      rows += '\n';
    }
    return rows;
  }
  // The same picture for a caret cell: '#' inside it (cut to the client area), '.' outside.
  std::string CellAt(int left, int top, int width, int height) {
    std::string rows;
    for (int y = 0; y < control->ClientHeight(); ++y) {
      for (int x = 0; x < control->ClientWidth(); ++x) {
        rows += x >= left && x < left + width && y >= top && y < top + height ? '#' : '.';
      }
      rows += '\n';
    }
    return rows;
  }
  std::string NoCaret() { return CellAt(0, 0, 0, 0); }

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
  } rows[] = {
      {"inside", 5, 4, 2, 12},
      {"one pixel wide", 0, 0, 1, 30},
      {"cut at the right and bottom", 38, 25, 4, 12},
      {"cut at the left and top", -1, -3, 3, 6},
      {"a width below one is one", 12, 7, 0, 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(CreateCaret(control->Handle(), nullptr, row.width, row.height));
    ASSERT_TRUE(SetCaretPos(row.x, row.y));
    EXPECT_EQ(Differences(), NoCaret()) << "a new caret is hidden";
    ASSERT_TRUE(ShowCaret(control->Handle()));
    EXPECT_EQ(Differences(), CellAt(row.x, row.y, std::max(row.width, 1), row.height));
    ASSERT_TRUE(DestroyCaret());
    EXPECT_EQ(Differences(), NoCaret());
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
  const std::string shownAt3 = CellAt(3, 4, 2, 10);
  clock->Advance(half - 1);
  EXPECT_EQ(Differences(), shownAt3);
  clock->Advance(1);
  EXPECT_EQ(Differences(), NoCaret());
  clock->Advance(half);
  EXPECT_EQ(Differences(), shownAt3);
  clock->Advance(half);
  EXPECT_EQ(Differences(), NoCaret());
  // Moved in the hidden half, it shows at once and for a whole half again.
  ASSERT_TRUE(SetCaretPos(20, 8));
  clock->Advance(half - 1);
  EXPECT_EQ(Differences(), CellAt(20, 8, 2, 10));
  clock->Advance(1);
  EXPECT_EQ(Differences(), NoCaret());
}

TEST_F(CaretTest, OnlyTheOwnerShowsTheCaretAndOnlyWhileFocused) {
  EXPECT_FALSE(ShowCaret(control->Handle())) << "no caret yet";
  EXPECT_FALSE(CreateCaret(control->Handle(), reinterpret_cast<HBITMAP>(1), 2, 10)) << "bitmap carets are not drawn";
  ASSERT_TRUE(CreateCaret(control->Handle(), nullptr, 2, 10));
  EXPECT_FALSE(ShowCaret(other->Handle()));
  ASSERT_TRUE(ShowCaret(control->Handle()));
  ASSERT_TRUE(SetCaretPos(6, 6));
  const std::string shown = CellAt(6, 6, 2, 10);
  EXPECT_EQ(Differences(), shown);

  other->SetFocus();
  QCoreApplication::processEvents();
  ASSERT_FALSE(control->Focused());
  EXPECT_EQ(Differences(), NoCaret());
  control->SetFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(control->Focused());
  EXPECT_EQ(Differences(), shown);

  // A caret created for another window takes the caret from this one.
  ASSERT_TRUE(CreateCaret(other->Handle(), nullptr, 2, 10));
  EXPECT_EQ(Differences(), NoCaret());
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
