// Asynchronous loads into a single-image view from a host whose name lookup gets no answer:
// every way of stopping (detaching the view or attaching another one among them) ends them
// while the lookup is still held, running or queued, and however soon after the load's start
// the stop comes. Each ends failed, once, with the image kept.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "imaging/io/component/RastekIO.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/support/Gate.h"
#include "tests/support/HeldLookup.h"

namespace {

const std::string kHeldURL = std::string("http://") + HeldLookup::kHost + "/image.png";

class URLLookupStop : public ViewFixture {
 protected:
  // A component loading on its workers into a view of its own with a 3 x 2 image, its
  // finish-work steps counted.
  void Attach() {
    single = new TRastekView(form);
    single->SetParent(form);
    single->GetRKBitmap()->Allocate(3, 2, rk24RGB);
    io = new TRastekIO(form);
    io->SetAttachedRastek(single);
    io->RunAsync = true;
    finished = 0;
    io->OnFinishWork = [this](TObject*) { ++finished; };
  }

  TRastekView* single = nullptr;
  TRastekIO* io = nullptr;
  std::atomic<int> finished{0};
};

TEST_F(URLLookupStop, EveryStopEndsALoadDuringItsLookup) {
  const struct {
    const char* name;
    std::function<void()> stop;
    bool viewStays;
    bool componentStays;
  } ways[] = {
      {"WaitThreads(true)", [this] { io->WaitThreads(true); }, true, true},
      {"freeing the component", [this] { delete io; }, true, false},
      {"closing the view", [this] { delete single; }, false, true},
      {"detaching the view", [this] { io->SetAttachedRastek(nullptr); }, true, true},
      {"attaching another view", [this] { io->SetAttachedRastek(new TRastekView(form)); }, true, true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    HeldLookup hold;
    Attach();
    io->LoadFromURL(kHeldURL);
    hold.AwaitLookup();
    way.stop();
    EXPECT_FALSE(hold.Guarded()) << "the stop waited for the lookup";
    EXPECT_EQ(finished, 1);
    if (way.componentStays) {
      EXPECT_TRUE(io->Aborting);
      EXPECT_EQ(io->GetAsyncRunning(), 0);
      delete io;
    }
    if (way.viewStays) {
      EXPECT_EQ(single->GetRKBitmap()->Width, 3);
      delete single;
    }
  }
}

TEST_F(URLLookupStop, ClosingTheViewEndsTheQueuedLoadToo) {
  HeldLookup hold;
  Attach();
  io->LoadFromURL(kHeldURL);
  io->LoadFromURL(kHeldURL);
  hold.AwaitLookup();
  delete single;
  EXPECT_FALSE(hold.Guarded()) << "the close waited for a lookup";
  EXPECT_EQ(hold.Begun(), 1) << "the queued load ran";
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(io->Aborting);
}

// The stop comes anywhere from before the worker has its turn to after the load has begun.
// The view is painting while the stop is asked for, which keeps a worker that has its turn
// from beginning its load until the stop has been asked for.
TEST_F(URLLookupStop, AStopRightAfterTheStartIsNeverLost) {
  HeldLookup hold;
  Attach();
  std::minstd_rand random(94);
  std::uniform_int_distribution<int> microseconds(0, 5000);
  for (int run = 0; run < 20 && !hold.Guarded(); ++run) {
    SCOPED_TRACE(run);
    io->Aborting = false;
    Gate painting;
    std::thread painter([&] {
      const std::lock_guard<std::recursive_mutex> paint(single->ImageWriteLock);
      painting.Open();
      while (!io->Aborting) std::this_thread::yield();
    });
    painting.Pass();
    io->LoadFromURL(kHeldURL);
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
    io->WaitThreads(true);
    painter.join();
    EXPECT_FALSE(hold.Guarded()) << "the stop was lost";
    EXPECT_TRUE(io->Aborting);
    EXPECT_EQ(finished, run + 1);
  }
  EXPECT_EQ(single->GetRKBitmap()->Width, 3);
}

}  // namespace
