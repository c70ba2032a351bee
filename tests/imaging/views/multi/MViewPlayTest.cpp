// Playing the images of the multi-image view on a virtual clock: the frame shown, each
// frame's delay, looping, what stopping restores, and the transition between two frames.

#include <vector>

#include "imaging/processing/transitions/TransitionEffects.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "tests/imaging/views/multi/MViewFixture.h"
#include "tests/support/VirtualClockScope.h"

namespace {

// Plays frames of solid colours on a clock moved by hand and tells from the colour in the middle
// of the cell which frame is up. AddFrames appends the pictures with their delays, SetPlaying
// shows the first one and starts the timer, and Advance lets the timer bring on the next. The
// frames have to be added before playing starts, because inserting an image stops it. The last
// test uses the same clock to run a transition between two frames.
constexpr TColor kColours[] = {0x0000C0, 0x00C000, 0xC00000, 0x00C0C0, 0xC000C0};

// The clock comes first, so that the view's timers run on it.
class MViewPlay : public ::testing::Test {
 protected:
  // Frames of the view's cell size, each a solid colour of its own.
  void AddFrames(std::initializer_list<std::int32_t> Delays) {
    for (const std::int32_t delay : Delays) {
      const std::int32_t index = view->AppendImage();
      TRKBitmap picture;
      // The colour follows from the index, so a test can name the expected frame as
      // kColours[index]; a sixth frame would repeat the first colour.
      SolidRaster(picture, 100, 100, kColours[index % 5]);
      view->SetRKBitmap(index, &picture);
      view->SetImageDelayTime(index, delay);
    }
    // Whatever appending left selected is cleared, so that a test starts from a known selection.
    view->Deselect();
  }
  // The colour in the middle of the single cell, as the surface holds it now.
  TColor Shown() { return view->Canvas()->Pixels(50, 50); }
  bool TimerRuns() const { return view->PlayTimer()->Enabled(); }

  // Members are destroyed in reverse order, so the window and its timers also go before the clock
  // does.
  VirtualClockScope clock;
  MViewWindow window;
  // Reads window, so it must be declared after it.
  TRastekMView* view = window.view;
};

TEST_F(MViewPlay, EachFrameStaysForItsDelayAndPlayingLoops) {
  AddFrames({100, 5, 0});
  view->SetPlaying(true);
  EXPECT_EQ(view->DisplayMode, mdSingle);
  const struct {
    std::int64_t advance;
    TColor shown;
    // While playing, VisibleFrame already names the frame that comes next, not the one on the
    // surface.
    std::int32_t nextFrame;
    unsigned interval;
  } steps[] = {
      {0, kColours[0], 1, 100},
      {99, kColours[0], 1, 100},  // not yet
      {1, kColours[1], 2, 10},    // 5 ms are raised to 10
      {10, kColours[2], 0, 10},   // no delay: 10 ms
      {10, kColours[0], 1, 100},  // and round again
  };
  for (const auto& step : steps) {
    // The advances add up: the checks are made at 0, 99, 100, 110 and 120 ms.
    clock->Advance(step.advance);
    EXPECT_EQ(Shown(), step.shown) << "after " << step.advance;
    EXPECT_EQ(view->VisibleFrame, step.nextFrame) << "after " << step.advance;
    EXPECT_TRUE(TimerRuns());
    EXPECT_EQ(view->PlayTimer()->Interval(), step.interval) << "after " << step.advance;
  }
  EXPECT_TRUE(view->Playing);
}

TEST_F(MViewPlay, TheEndOfAPlayWithoutLoopRestoresModeAndSelection) {
  AddFrames({20, 20, 20, 20, 20});
  view->PlayLoop = false;
  view->SetSelectedItem(4);
  std::vector<std::int32_t> announced;
  // Set after image 4 was selected, so that selection is not in the list and a 4 found there comes
  // from the end of the play.
  view->OnImageSelect = [&](TObject*, std::int32_t idx) { announced.push_back(idx); };
  view->SetPlaying(true);
  EXPECT_EQ(view->SelectedImage(), -1) << "playing clears the selection";
  view->SetSelectedItem(2);
  EXPECT_EQ(view->SelectedImage(), -1) << "nothing is selected while playing";
  view->SetDisplayMode(mdGrid);
  EXPECT_EQ(view->DisplayMode, mdSingle) << "kept for when playing stops";
  // The first frame is painted by SetPlaying itself, before the clock moves.
  std::vector<TColor> shown{Shown()};
  for (int i = 0; i < 4; ++i) {
    clock->Advance(20);
    // Shown reads the surface without painting, so the last frame is still found there although
    // the view is back in grid mode by then.
    shown.push_back(Shown());
  }
  EXPECT_EQ(shown, (std::vector<TColor>(std::begin(kColours), std::end(kColours))));
  // The play is over as soon as the fifth frame appears, at 80 ms; that frame's own delay is not
  // waited for.
  EXPECT_FALSE(view->Playing);
  EXPECT_FALSE(TimerRuns());
  EXPECT_EQ(view->DisplayMode, mdGrid);
  EXPECT_EQ(view->SelectedImage(), 4);
  EXPECT_EQ(announced, (std::vector<std::int32_t>{4})) << "the restored selection is announced";
  // More time must not start it again or move the selection.
  clock->Advance(100);
  EXPECT_EQ(view->VisibleFrame, 0);
  EXPECT_EQ(view->SelectedImage(), 4);
}

TEST_F(MViewPlay, StoppingRestoresModeAndSelectionAndListOperationsStop) {
  AddFrames({50, 50, 50});
  view->SetDisplayMode(mdGrid);
  view->SetSelectedItem(1);
  view->SetPlaying(true);
  // Takes the place of the grid mode remembered when playing began, so stopping leaves the view in
  // single mode.
  view->SetDisplayMode(mdSingle);
  clock->Advance(50);
  view->SetPlaying(false);
  EXPECT_FALSE(TimerRuns());
  EXPECT_EQ(view->DisplayMode, mdSingle) << "the mode asked for while playing";
  EXPECT_EQ(view->SelectedImage(), 1);

  view->SetDisplayMode(mdGrid);
  view->SetPlaying(true);
  // Inserting at 0 first ends the play, which brings back selection 1, and the new image in front
  // moves it to 2.
  view->InsertImageEx(0);
  EXPECT_FALSE(view->Playing);
  EXPECT_FALSE(TimerRuns());
  EXPECT_EQ(view->DisplayMode, mdGrid);
  EXPECT_EQ(view->SelectedImage(), 2) << "the same image, moved by the insertion";
}

TEST_F(MViewPlay, AnEmptyViewPlaysTheImagesThatComeLater) {
  view->SetPlaying(true);
  // With no images the view counts as playing, but there is no frame to time and the timer stays
  // off.
  EXPECT_TRUE(view->Playing);
  EXPECT_FALSE(TimerRuns());
  AddFrames({30, 30});
  EXPECT_FALSE(view->Playing) << "inserting stopped it";
  view->SetPlaying(true);
  EXPECT_EQ(Shown(), kColours[0]);
  EXPECT_TRUE(TimerRuns());
  clock->Advance(30);
  EXPECT_EQ(Shown(), kColours[1]);
}

TEST_F(MViewPlay, ChangingTheFrameRunsTheTransition) {
  AddFrames({0, 0, 0});
  view->SetDisplayMode(mdSingle);
  view->SetVisibleFrame(1);
  EXPECT_EQ(view->VisibleFrame, 1) << "without an effect the frame changes at once";
  EXPECT_FALSE(view->GetTransitionRunning());

  view->TransitionEffect = rkttCrossDissolve;
  view->TransitionDuration = 200;
  view->SetVisibleFrame(2);
  const TRKTransitionEffects& effects = view->TransitionEffects();
  EXPECT_TRUE(view->GetTransitionRunning());
  EXPECT_EQ(effects.Duration, 200);
  // The transition works on its own copies of both frames: the one being left and the one asked
  // for.
  EXPECT_EQ(effects.StartBitmap()->Canvas()->Pixels(50, 50), kColours[1]);
  EXPECT_EQ(effects.EndBitmap()->Canvas()->Pixels(50, 50), kColours[2]);
  // Raised by one while the transition runs and back at 0 when it ends.
  EXPECT_EQ(view->PaintLock, 1);
  clock->Advance(100);
  // Halfway through the 200 ms the pixel is a mix and equals neither frame.
  const TColor between = Shown();
  EXPECT_NE(between, kColours[1]);
  EXPECT_NE(between, kColours[2]);
  clock->Advance(100);
  EXPECT_FALSE(view->GetTransitionRunning());
  EXPECT_EQ(view->PaintLock, 0);
  // The lock is off again, so this reads the frame as the view itself paints it.
  window.Repaint();
  EXPECT_EQ(Shown(), kColours[2]);
  // Frames run from 0 to 2, so 3 and -1 lie just outside on either side.
  view->SetVisibleFrame(3);
  view->SetVisibleFrame(-1);
  EXPECT_FALSE(view->GetTransitionRunning()) << "frames out of range change nothing";
  EXPECT_EQ(view->VisibleFrame, 2);
}

}  // namespace
