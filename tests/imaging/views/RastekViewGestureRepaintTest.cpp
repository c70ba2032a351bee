// The single-image view under random mouse gestures (rectangles, grips, moves, polygons,
// lassos, ellipses, the magic wand, panning, click and wheel zoom), with the moves to the
// point the mouse is already at that mice and the platform send after a press: after every
// event the window shows exactly what a repaint of the whole client area shows. What the
// window shows is read from its backing store.

#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/imaging/views/MouseDriver.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/support/ShownPixels.h"

namespace {

// Rectangles come up three times as often: they have the most ways to change.
constexpr TRKMouseInteract kGestureModes[] = {miSelect,       miSelect,         miSelect, miSelectPolygon,
                                              miSelectCircle, miSelectLasso,    miScroll, miSelectMagicWand,
                                              miZoom,         miZoom | miScroll};
constexpr double kStartZooms[] = {33, 50, 100, 150, 200, 300, 2000.0 / 3};

class RastekViewGestureRepaint : public ClockedViewFixture {
 protected:
  RastekViewGestureRepaint() {
    view->SetBorderStyle(bsNone);
    view->SetBounds(0, 0, 260, 200);
    window.SetImage(300, 220);
    // The outline that waits out a scroll appears at a timer tick, which these steps never
    // reach; without the wait it shows at once, as in a repaint.
    view->DelayOutline = false;
    // The window gets its backing store when it is first exposed.
    QCoreApplication::processEvents();
  }

  // What the window shows once the pending paints have run, as the event loop runs them
  // after an event, against the same state rendered and copied again from scratch.
  void ExpectWholeRepaint(const std::string& steps) {
    ReadShownClientPixels(*view, shown_);
    view->UpdateRect(TRect{0, 0, view->ClientWidth(), view->ClientHeight()});
    ReadShownClientPixels(*view, repainted_);
    ASSERT_EQ(shown_.size(), repainted_.size()) << steps;
    // Rows are compared whole, and pixel by pixel (the unused byte left out) only where they
    // differ: thousands of events are checked.
    const std::size_t width = static_cast<std::size_t>(view->ClientWidth());
    const std::size_t rowBytes = width * 4;
    std::size_t differing = 0, first = 0;
    for (std::size_t row = 0; rowBytes != 0 && row < shown_.size(); row += rowBytes) {
      const std::uint8_t* before = shown_.data() + row;
      const std::uint8_t* after = repainted_.data() + row;
      if (std::memcmp(before, after, rowBytes) == 0) continue;
      for (std::size_t i = 0; i < rowBytes; i += 4) {
        if (std::equal(before + i, before + i + 3, after + i)) continue;
        if (differing++ == 0) first = (row + i) / 4;
      }
    }
    ASSERT_EQ(differing, 0u) << "first at (" << first % width << ", " << first / width << ") after\n" << steps;
  }

  // A point of the client area; now and then one on a grip or inside the selection, so that
  // resizing and moving happen as often as drawing anew.
  TPoint Pick() {
    const int choice = Below(10);
    if (view->HasSelection && choice < 4) {
      const std::int32_t x1 = view->XBmp2Scr(view->GetSelX1()), x2 = view->XBmp2Scr(view->GetSelX2() + 1);
      const std::int32_t y1 = view->YBmp2Scr(view->GetSelY1()), y2 = view->YBmp2Scr(view->GetSelY2() + 1);
      const TPoint spots[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, (y1 + y2) / 2}, {x2, (y1 + y2) / 2},
                              {(x1 + x2) / 2, y1}, {(x1 + x2) / 2, y2}, {(x1 + x2) / 2, (y1 + y2) / 2}};
      return spots[Below(std::size(spots))];
    }
    return TPoint{Below(view->ClientWidth()), Below(view->ClientHeight())};
  }

  int Below(std::size_t n) { return static_cast<int>(rng_() % n); }

  Qt::KeyboardModifiers Modifiers() {
    const int choice = Below(8);
    return choice == 0 ? Qt::ShiftModifier : choice == 1 ? Qt::AltModifier : Qt::NoModifier;
  }

  void Wheel(const TPoint& at, int delta) {
    const QPointF point(at.x, at.y);
    QWheelEvent wheel(point, view->Widget()->mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->Widget(), &wheel);
  }

  // One gesture, checked after each of its events; Log names every event.
  void RandomGesture(std::ostringstream& Log) {
    const auto check = [&](const char* event, const TPoint& p) {
      Log << event << " (" << p.x << ", " << p.y << ")\n";
      ExpectWholeRepaint(Log.str());
    };
    const int kind = Below(10);
    if (kind == 0) {
      const TPoint p = Pick();
      Wheel(p, Below(2) == 0 ? 120 : -120);
      Log << "zoom " << view->Zoom << ", ";
      check("wheel", p);
      return;
    }
    if (kind == 1) {
      const TRKMouseInteract mode = kGestureModes[Below(std::size(kGestureModes))];
      view->SetMouseInteract(0);
      view->SetMouseInteract(mode);
      Log << "mode " << int(mode) << "\n";
      return;
    }
    const Qt::KeyboardModifiers mods = Modifiers();
    if (mods != Qt::NoModifier) Log << (mods == Qt::ShiftModifier ? "shift " : "alt ");
    if (kind == 2) {
      const TPoint p = Pick();
      mouse.Move(p.x, p.y, mods);
      check("hover", p);
      return;
    }
    if (kind == 3) {
      const TPoint p = Pick();
      mouse.DoubleClick(p.x, p.y);
      check("double click", p);
      return;
    }
    const Qt::MouseButton button = Below(6) == 0 ? Qt::RightButton : Qt::LeftButton;
    TPoint p = Pick();
    mouse.Press(p.x, p.y, button, mods);
    check(button == Qt::LeftButton ? "press" : "right press", p);
    for (int moves = Below(5); moves > 0; --moves) {
      const bool samePoint = Below(3) == 0;
      if (!samePoint) p = Pick();
      mouse.Move(p.x, p.y, mods);
      check(samePoint ? "drag to the same point" : "drag", p);
    }
    mouse.Release(p.x, p.y, button, mods);
    check("release", p);
  }

  std::mt19937 rng_;
  MouseDriver mouse{*view};
  // What the window showed before and after the whole repaint, kept from event to event.
  std::vector<std::uint8_t> shown_, repainted_;
};

// Each run starts at one zoom; the wheel takes it to others on the way.
class RastekViewRandomGestures : public RastekViewGestureRepaint, public ::testing::WithParamInterface<double> {};

TEST_P(RastekViewRandomGestures, EveryEventLeavesWhatAWholeRepaintShows) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    rng_.seed(seed);
    view->DeSelect();
    view->SetZoom(GetParam());
    view->SetViewXY(0, 0);
    std::ostringstream log;
    log << "seed " << seed << ", zoom " << view->Zoom << ", mode " << int(view->GetMouseInteract()) << "\n";
    for (int gesture = 0; gesture < 60 && !HasFatalFailure(); ++gesture) RandomGesture(log);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(StartZooms, RastekViewRandomGestures, ::testing::ValuesIn(kStartZooms),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return "Zoom" + std::to_string(static_cast<int>(info.param));
                         });

// The case that showed the fault: each rectangle of a drag stayed until the release.
TEST_F(RastekViewGestureRepaint, ADraggedRectangleLeavesOnlyItsLastOutline) {
  view->SetMouseInteract(miSelect);
  std::ostringstream log;
  mouse.Press(130, 100);
  for (const TPoint p : {TPoint{150, 115}, TPoint{170, 125}, TPoint{140, 110}}) {
    mouse.Move(p.x, p.y);
    log << "drag to (" << p.x << ", " << p.y << ")\n";
    ExpectWholeRepaint(log.str());
  }
}

// A press inside a rectangle, then a move to the same point: the outline a paint draws
// becomes the one of a rectangle being moved, and the window shows it at once.
TEST_F(RastekViewGestureRepaint, AMoveToThePressedPointInsideASelectionShowsItsOutline) {
  view->SetMouseInteract(miSelect);
  for (const double zoom : {33.0, 100.0, 300.0}) {
    view->DeSelect();
    view->SetZoom(zoom);
    view->SetViewXY(0, 0);
    std::ostringstream log;
    log << "zoom " << zoom << "\n";
    mouse.Drag(100, 80, 160, 125);
    log << "rectangle (100, 80) to (160, 125)\n";
    ExpectWholeRepaint(log.str());
    mouse.Press(130, 100);
    log << "press (130, 100)\n";
    ExpectWholeRepaint(log.str());
    mouse.Move(130, 100);
    log << "drag to the same point\n";
    ExpectWholeRepaint(log.str());
    mouse.Release(130, 100);
    log << "release\n";
    ExpectWholeRepaint(log.str());
  }
}

}  // namespace
