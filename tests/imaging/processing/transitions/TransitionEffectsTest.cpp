// Transitions driven by the view's timer on a virtual clock: the frames shown at given
// times, the view's paint lock, and how runs start, restart and end.

#include <gtest/gtest.h>

#include <cstring>

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/transitions/TransitionEffects.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/support/VirtualClockScope.h"

namespace {

// TRGB lists blue first, so this is blue 10, green 20, red 30. The two colours differ in each
// channel, so a swapped channel or picture shows up.
constexpr TRGB kEffectStart{10, 20, 30};
constexpr TRGB kEffectEnd{210, 120, 60};
constexpr std::int32_t kW = 6, kH = 4;

// Expects three bytes a pixel, in the order blue, green, red.
void Paint(TBitmap* b, TRGB c) {
  for (std::int32_t y = 0; y < b->Height(); ++y) {
    auto* row = static_cast<std::uint8_t*>(b->ScanLine(y));
    for (std::int32_t x = 0; x < b->Width(); ++x) row[3 * x] = c.b, row[3 * x + 1] = c.g, row[3 * x + 2] = c.r;
  }
}

TRGB FramePixel(TRKTransitionEffects& fx, std::int32_t x, std::int32_t y) {
  const auto* p = static_cast<const std::uint8_t*>(fx.FrameBitmap()->ScanLine(y)) + 3 * x;
  return TRGB{p[0], p[1], p[2]};
}

// Blends in fixed point with 1024 as the whole: from 10 to 210 at step 512 gives (10 * 512 + 210 *
// 512) >> 10 = 110. The shift drops the fraction, so the renderer has to round down as well to
// match exactly.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, std::int32_t s) {
  return static_cast<std::uint8_t>((a * (1024 - s) + b * s) >> 10);
}

// Each test calls Prepare, then Start, then AdvanceTo with times counted from that Start. Since
// the clock is virtual, the number of ticks and the step of each frame are exact.
class Transitions : public ViewFixture {
 protected:
  void Prepare(TRKTransitionType t, std::int32_t duration = 1000) {
    // Sizes come before the painting: Paint loops over the bitmaps' own width and height, and a
    // finished run leaves them shrunk.
    fx.SetSizes(kW, kH);
    Paint(fx.StartBitmap(), kEffectStart);
    Paint(fx.EndBitmap(), kEffectEnd);
    fx.Transition = t;
    fx.Duration = duration;
  }
  // Ticks until the clock stands `ms` after the run began (one tick per millisecond).
  void AdvanceTo(std::int64_t ms) { clock->Advance(ms - (clock->TickMs() - began)); }
  void Start(bool updateAtEnd = true) {
    // Taken before Run, so that the test and the effect count from the same millisecond.
    began = clock->TickMs();
    fx.Run(updateAtEnd);
  }

  // Declared before fx, so the virtual clock is in place when the effect is built and is still
  // there when it is destroyed.
  VirtualClockScope clock;
  TRKTransitionEffects fx{view};
  std::int64_t began = 0;
};

TEST_F(Transitions, CrossDissolveFramesFollowTheClock) {
  Prepare(rkttCrossDissolve);
  Start();
  EXPECT_EQ(view->PaintLock, 1);
  for (const std::int64_t at : {1, 300, 701, 999}) {
    AdvanceTo(at - 1);
    // Step() holds the value worked out at the last tick, and the next tick draws with it. It is
    // therefore read one millisecond early, then compared with the frame drawn at `at`.
    const std::int32_t step = fx.Step();  // what the next tick renders
    AdvanceTo(at);
    const TRGB px = FramePixel(fx, 2, 1);
    EXPECT_EQ(px.b, Mix(kEffectStart.b, kEffectEnd.b, step)) << at;
    EXPECT_EQ(px.g, Mix(kEffectStart.g, kEffectEnd.g, step)) << at;
    EXPECT_EQ(px.r, Mix(kEffectStart.r, kEffectEnd.r, step)) << at;
  }
  EXPECT_EQ(fx.FrameCount(), 999);
  // The frame shown is on the view's canvas too.
  const TRGB shown = TColor2TRGB(view->GetCanvas()->Pixels(2, 1));
  EXPECT_EQ(shown.b, FramePixel(fx, 2, 1).b);
  EXPECT_EQ(shown.r, FramePixel(fx, 2, 1).r);
}

TEST_F(Transitions, FirstFrameIsTheStartPicture) {
  Prepare(rkttCrossDissolve);
  Start();
  AdvanceTo(1);
  EXPECT_EQ(FramePixel(fx, 0, 0).g, kEffectStart.g);
  // The first tick draws step 0, then moves on to 1 * 1024 / 1000, which is 1 after rounding down.
  EXPECT_EQ(fx.Step(), 1);
}

TEST_F(Transitions, FadeOutInShowsTheBackgroundAtItsMiddle) {
  view->SetBackGround(static_cast<TColor>(0x00336699));  // red 0x99, green 0x66, blue 0x33
  Prepare(rkttFadeOutIn);
  Start();
  // 500 * 1024 / 1000 = 512 is set at tick 500 but drawn at tick 501, so the pixel is looked at
  // one tick later.
  AdvanceTo(500);
  ASSERT_EQ(fx.Step(), 512);
  AdvanceTo(501);
  const TRGB px = FramePixel(fx, 5, 3);
  EXPECT_EQ(px.r, 0x99);
  EXPECT_EQ(px.g, 0x66);
  EXPECT_EQ(px.b, 0x33);
}

TEST_F(Transitions, EndsAtTheFirstTickAfterTheDuration) {
  Prepare(rkttLeftRight1);
  Start();
  AdvanceTo(999);
  EXPECT_TRUE(fx.Running());
  AdvanceTo(1000);
  EXPECT_FALSE(fx.Running());
  EXPECT_EQ(view->PaintLock, 0);
  // The tick that ends the run is counted too, giving 1000 frames for 1000 ms.
  EXPECT_EQ(fx.FrameCount(), 1000);
  // Ending a run lets the big bitmaps go and leaves them one pixel wide.
  EXPECT_EQ(fx.FrameBitmap()->Width(), 1);
  AdvanceTo(1100);
  EXPECT_EQ(fx.FrameCount(), 1000);
}

TEST_F(Transitions, RunsThatDoNotStart) {
  Prepare(rkttNone);
  Start();
  EXPECT_FALSE(fx.Running());
  EXPECT_EQ(view->PaintLock, 0);
  fx.Transition = rkttCrossDissolve;
  // A picture of one pixel is refused even with a real transition set. The paint lock must stay
  // free in both refused cases, or the view would no longer paint.
  fx.SetSizes(1, 1);
  Start();
  EXPECT_FALSE(fx.Running());
  EXPECT_EQ(view->PaintLock, 0);
  AdvanceTo(50);
  EXPECT_EQ(fx.FrameCount(), 0);
}

TEST_F(Transitions, SecondRunRestartsWithTheLockHeldOnce) {
  Prepare(rkttCrossDissolve);
  Start();
  AdvanceTo(400);
  Start();
  // A restart must not take the lock a second time: the end of the run gives it back once, and a
  // count of 2 would leave the view locked.
  EXPECT_EQ(view->PaintLock, 1);
  EXPECT_EQ(fx.Step(), 0);
  EXPECT_EQ(fx.FrameCount(), 0);
  // Start has moved `began`, so this is 1000 ms after the second run began, not the first.
  AdvanceTo(1000);
  EXPECT_FALSE(fx.Running());
  EXPECT_EQ(view->PaintLock, 0);
}

TEST_F(Transitions, DurationZeroEndsAtOnce) {
  for (const std::int32_t duration : {0, -5}) {
    Prepare(rkttCrossDissolve, duration);
    Start();
    EXPECT_FALSE(fx.Running()) << duration;
    EXPECT_EQ(view->PaintLock, 0) << duration;
    AdvanceTo(10);
    EXPECT_EQ(fx.FrameCount(), 0) << duration;
  }
}

// With Transition set to none while running, Stop still ends the run.
TEST_F(Transitions, StopEndsWhateverTransitionHolds) {
  Prepare(rkttCrossDissolve);
  Start();
  AdvanceTo(10);
  fx.Transition = rkttNone;
  fx.Stop();
  EXPECT_FALSE(fx.Running());
  EXPECT_EQ(view->PaintLock, 0);
  const std::int32_t frames = fx.FrameCount();
  AdvanceTo(100);
  EXPECT_EQ(fx.FrameCount(), frames);
}

TEST_F(Transitions, RunAgainAfterStop) {
  Prepare(rkttCrossDissolve);
  Start();
  AdvanceTo(10);
  fx.Stop();
  // The views' way: sizes, pictures, run.
  Prepare(rkttUpDown1);
  Start();
  AdvanceTo(600);
  EXPECT_TRUE(fx.Running());
  // Tick 600 draws the step set at tick 599, 599 * 1024 / 1000 = 613. That reveals about 2.4 of
  // the 4 rows from the top, so the first row is the end picture and the last is still the start
  // picture.
  EXPECT_EQ(FramePixel(fx, 0, 0).r, kEffectEnd.r);
  EXPECT_EQ(FramePixel(fx, 0, kH - 1).r, kEffectStart.r);
  fx.Stop();
  // Without new sizes the bitmaps come back at the old size rather than being read short.
  Start();
  EXPECT_TRUE(fx.Running());
  EXPECT_EQ(fx.StartBitmap()->Height(), kH);
  AdvanceTo(2);
  EXPECT_EQ(fx.FrameCount(), 2);
  fx.Stop();
  EXPECT_EQ(view->PaintLock, 0);
}

TEST_F(Transitions, SetSizesStopsARun) {
  Prepare(rkttCrossDissolve);
  Start();
  AdvanceTo(5);
  // New sizes replace the bitmaps that a running timer would draw from, so the run has to end and
  // give back the lock first.
  fx.SetSizes(10, 10);
  EXPECT_FALSE(fx.Running());
  EXPECT_EQ(view->PaintLock, 0);
  EXPECT_EQ(fx.EndBitmap()->Width(), 10);
}

}  // namespace
