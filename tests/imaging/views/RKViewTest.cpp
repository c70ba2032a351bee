// The base view: observers with handles, resolution setters, the operations each kind of
// view supplies, and the screen values.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "imaging/views/base/RKView.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/desktop/WinUser.h"
#include "tests/support/AppArgs.h"

namespace {

// Observers made here write into the fixture's call list, so a view must not outlive the fixture.
// The views are locals of the test bodies or belong to a form there, and the list is still alive
// when their destructors report to it.
class RKViewTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before the other members and destroyed after them.
  TApplication app{app_args::argc, app_args::argv};
  std::vector<std::string> calls;
  TRKBitmapChangeEvent Recorder(const std::string& name) {
    // The name is captured by value because the callback is called long after Recorder has
    // returned. The suffix separates a destructor's call from an ordinary change.
    return [this, name](TObject*, bool destroying) { calls.push_back(name + (destroying ? " destroying" : "")); };
  }
};

TEST_F(RKViewTest, ObserversAreCalledInRegistrationOrderOncePerRegistration) {
  TRKView view(nullptr);
  const std::int32_t a = view.RegisterBitmapChangeEvent(Recorder("a"));
  const std::int32_t b1 = view.RegisterBitmapChangeEvent(Recorder("b"));
  const std::int32_t b2 = view.RegisterBitmapChangeEvent(Recorder("b"));
  EXPECT_NE(a, kNoObserver);
  EXPECT_NE(a, b1);
  // Equal observers still get handles of their own, so that one registration can be removed
  // without the other.
  EXPECT_NE(b1, b2);
  view.CallBitmapChangeEvents();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
  calls.clear();
  // Of these four removals only this one names a live registration. The others must be ignored,
  // which leaves one "a" and one "b".
  view.RemoveBitmapChangeEvent(b1);
  view.RemoveBitmapChangeEvent(kNoObserver);
  view.RemoveBitmapChangeEvent(-7);
  view.RemoveBitmapChangeEvent(b2 + 1000);  // never handed out
  view.CallBitmapChangeEvents();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RKViewTest, AHandleOfAnotherViewRemovesNothing) {
  TRKView first(nullptr);
  TRKView second(nullptr);
  const std::int32_t handle = first.RegisterBitmapChangeEvent(Recorder("first"));
  second.RegisterBitmapChangeEvent(Recorder("second"));
  // Each view has exactly one registration. If handles were counted separately in each view, the
  // two would be equal and this call would remove the wrong observer.
  second.RemoveBitmapChangeEvent(handle);
  second.CallBitmapChangeEvents();
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

TEST_F(RKViewTest, DestroyingTellsEachObserverOnceEntryZeroFirst) {
  {
    // The inner block ends the view's life before the check, so the list holds just the calls made
    // by its destructor.
    TRKView view(nullptr);
    view.RegisterBitmapChangeEvent(Recorder("a"));
    view.RegisterBitmapChangeEvent(Recorder("b"));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"a destroying", "b destroying"}));
}

TEST_F(RKViewTest, ResolutionSettersKeepTheOldValueForZero) {
  const struct {
    const char* name;
    std::int32_t x, y;
    std::int32_t dpix, dpiy;
  } rows[] = {
      {"both", 300, 200, 300, 200},
      {"x kept", 0, 150, 72, 150},
      {"y kept", 150, 0, 150, 72},
      {"both kept", 0, 0, 72, 72},
      {"negative stored", -5, 600, -5, 600},
  };
  for (const auto& row : rows) {
    TRKView view(nullptr);
    EXPECT_EQ(view.DPIX, 0);
    // A new view holds 0, so a known 72 is set first; a kept value can then be told from one that
    // was never set.
    view.SetDPI(72, 72);
    // Each axis is decided alone, and only zero means keep: (0, 150) gives 72 and 150, while -5 is
    // stored as it is.
    view.SetDPI(row.x, row.y);
    EXPECT_EQ(view.DPIX, row.dpix) << row.name;
    EXPECT_EQ(view.DPIY, row.dpiy) << row.name;
  }
}

TEST_F(RKViewTest, TheBaseViewHasNoImageAndNoPaintLock) {
  TRKView view(nullptr);
  EXPECT_EQ(view.GetFBitmap(), nullptr);
  EXPECT_EQ(view.GetRKBitmap(), nullptr);
  EXPECT_EQ(view.Background, clBtnFace);
  EXPECT_EQ(view.BorderStyle(), bsSingle);
  // Asking the base view for its bitmaps answers null, but paint locking and alpha operations
  // throw, so calling them needs a derived view that supplies them.
  EXPECT_THROW(view.LockPaint(), EAbstractError);
  EXPECT_THROW(view.NPUnLockPaint(), EAbstractError);
  EXPECT_THROW(view.UnLockPaint(), EAbstractError);
  EXPECT_THROW(view.GetAlphaChannel(), EAbstractError);
  EXPECT_THROW(view.GetHasAlphaChannel(), EAbstractError);
  EXPECT_THROW(view.RemoveAlphaChannel(true), EAbstractError);
}

// The single border is the sunken client edge; without it the client area is the control.
TEST_F(RKViewTest, TheBorderIsTheClientEdge) {
  TForm form(&app);
  auto* view = new TRKView(&form);
  view->SetParent(&form);
  view->SetBounds(0, 0, 80, 60);
  EXPECT_EQ(view->ClientWidth(), 80 - 2 * GetSystemMetrics(SM_CXEDGE));
  // Changing the style is enough to give the edge's pixels back to the client area; the bounds are
  // not set again.
  view->SetBorderStyle(bsNone);
  EXPECT_EQ(view->ClientWidth(), 80);
  EXPECT_EQ(view->ClientHeight(), 60);
}

TEST_F(RKViewTest, GetCanvasIsTheControlsCanvasAndLocks) {
  TRKView view(nullptr);
  TCanvas* canvas = view.GetCanvas();
  ASSERT_EQ(canvas, view.Canvas());
  canvas->Lock();
  // Locks nest: each Lock adds one to the count and needs an Unlock of its own.
  canvas->Lock();
  EXPECT_EQ(canvas->LockCount(), 2);
  canvas->Unlock();
  canvas->Unlock();
  EXPECT_EQ(canvas->LockCount(), 0);
}

TEST_F(RKViewTest, TheScreenValuesAreThePlatformsMetrics) {
  EXPECT_EQ(gSystemDPIX, 96);
  EXPECT_EQ(gSystemDPIY, 96);
  EXPECT_EQ(gEdgeX, GetSystemMetrics(SM_CXEDGE));
  EXPECT_EQ(gEdgeY, GetSystemMetrics(SM_CYEDGE));
  EXPECT_EQ(gVScrollWidth, GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(gHScrollHeight, GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(RKViewTest, MouseEnterAndLeaveFireTheirEvents) {
  TRKView view(nullptr);
  view.OnMouseEnter = [&](TObject* sender) { calls.push_back(sender == &view ? "enter" : "?"); };
  view.OnMouseLeave = [&](TObject* sender) { calls.push_back(sender == &view ? "leave" : "?"); };
  QEvent enter(QEvent::Enter);
  QEvent leave(QEvent::Leave);
  // sendEvent delivers before it returns and does not take ownership, so the events can live on
  // the stack and the handlers have run by the time of the check.
  QCoreApplication::sendEvent(view.Widget(), &enter);
  QCoreApplication::sendEvent(view.Widget(), &leave);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "leave"}));
}

}  // namespace
