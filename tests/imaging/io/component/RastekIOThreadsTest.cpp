// Asynchronous calls of the I/O component: failures reported through Aborting on the
// worker, many calls in flight taking their turns, aborting, and destruction while
// workers run. Readers wait at gates the test opens, so nothing depends on how fast
// threads are scheduled; CI runs these under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/imaging/io/component/HostFormat.h"
#include "tests/support/Gate.h"

namespace {

// Runs loads and saves on the component's workers and counts the finish-work steps, in atomics
// because the handler runs on those workers. Most tests hold a reader through the DuringRead hook,
// look at the component meanwhile, then open the gate and wait for the calls to end. The raster
// has to be attached for this: with one of its own, the component works on the caller's thread
// even when RunAsync is set.
class IOThreads : public HostFormatTest {
 protected:
  IOThreads() {
    io->SetAttachedRKBitmap(&target);
    io->RunAsync = true;
    io->OnFinishWork = [this](TObject*) {
      ++finishes;
      if (std::this_thread::get_id() == caller) ++finishesOnCaller;
    };
  }

  // Streams outlive the component's workers: they are members declared before it.
  TMemoryStream* NewStream(const std::string& Bytes) {
    // Each stream has its own allocation, so growing the vector does not move one that a worker is
    // still using.
    streams.push_back(std::make_unique<TMemoryStream>());
    PutBytes(*streams.back(), Bytes);
    return streams.back().get();
  }

  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::unique_ptr<TMemoryStream>> streams;
  TRKBitmap target;
  std::atomic<int> finishes{0};
  std::atomic<int> finishesOnCaller{0};
  // Declared last and so destroyed first: its workers are done before the raster, counters and
  // streams they use go away.
  std::unique_ptr<RegistryIO> io = std::make_unique<RegistryIO>(nullptr);
};

TEST_F(IOThreads, AMissingFileFailsOnTheWorkerThroughAborting) {
  EXPECT_NO_THROW(io->LoadFromFileType("/nonexistent/dir/x.hst", kHostFileType));
  io->WaitThreads(false);
  EXPECT_TRUE(io->Aborting);
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(finishesOnCaller, 0);
}

TEST_F(IOThreads, AnExceptionOfTheReaderStaysOnTheWorker) {
  // An exception leaving a thread's function would end the program through std::terminate, so it
  // has to be turned into Aborting on the worker.
  HostHooks().DuringRead = [](TRKBitmap&, TProgressRec&) { throw std::runtime_error("reader"); };
  EXPECT_NO_THROW(io->LoadFromStreamType(*NewStream(HostFile(2, 2, rk8g, 1)), kHostFileType));
  io->WaitThreads(false);
  EXPECT_TRUE(io->Aborting);
  EXPECT_EQ(finishes, 1);
}

TEST_F(IOThreads, AWorkerIsListedUntilItsCallHasReturned) {
  Gate gate;
  std::atomic<bool> insideOnWorker{false};
  HostHooks().DuringRead = [&](TRKBitmap&, TProgressRec&) {
    insideOnWorker = io->IsInsideAsyncThreads();
    gate.Pass();
  };
  io->LoadFromStreamType(*NewStream(HostFile(3, 1, rk8g, 1)), kHostFileType);
  // The reader is held at the gate, so the call cannot end before these counts are taken.
  EXPECT_EQ(io->GetAsyncRunning(), 1);
  EXPECT_EQ(io->GetThreadsCount(), 1);
  EXPECT_FALSE(io->IsInsideAsyncThreads());
  gate.Open();
  io->WaitThreads(false);
  EXPECT_EQ(io->GetAsyncRunning(), 0);
  EXPECT_TRUE(insideOnWorker);
  EXPECT_FALSE(io->Aborting);
  EXPECT_EQ(target.Width, 3);
  EXPECT_EQ(finishesOnCaller, 0);
}

TEST_F(IOThreads, ManyCallsInFlightTakeTurnsInTheOrderOfTheCalls) {
  std::atomic<int> reading{0};
  std::atomic<int> mostAtOnce{0};
  std::vector<std::int32_t> widths;  // written by one worker at a time, read after the wait
  HostHooks().DuringRead = [&](TRKBitmap& Raster, TProgressRec&) {
    const int now = ++reading;
    if (now > mostAtOnce) mostAtOnce = now;
    widths.push_back(Raster.Width);
    --reading;
  };
  constexpr int kCalls = 24;
  for (int i = 1; i <= kCalls; ++i) {
    // Calls 3, 6, 9 and so on are saves, so the order has to hold across both kinds. Saves add no
    // width, which leaves 1, 2, 4, 5, 7 up to 23.
    if (i % 3 == 0) {
      io->SaveToStreamType(*NewStream(""), kHostFileType);
    } else {
      io->LoadFromStreamType(*NewStream(HostFile(static_cast<std::uint8_t>(i), 2, rk8g, 1)), kHostFileType);
    }
  }
  io->WaitThreads(false);
  EXPECT_EQ(mostAtOnce, 1);
  EXPECT_EQ(finishes, kCalls);
  std::vector<std::int32_t> expected;
  for (int i = 1; i <= kCalls; ++i) {
    if (i % 3 != 0) expected.push_back(i);
  }
  EXPECT_EQ(widths, expected);
  // Call 24 is a save, so the last raster loaded is 23 wide.
  EXPECT_EQ(target.Width, kCalls - 1);
  EXPECT_EQ(HostHooks().WrittenFormat, rk24RGB);
}

TEST_F(IOThreads, AnAbortStopsTheRunningReaderAndDropsTheWaitingCalls) {
  Gate entered;
  Gate gate;
  bool readerSawAbort = false;
  HostHooks().DuringRead = [&](TRKBitmap&, TProgressRec& Progress) {
    entered.Open();
    gate.Pass();
    Progress.OnProgress(Progress.Sender, 60);
    readerSawAbort = *Progress.Aborting;
  };
  io->LoadFromStreamType(*NewStream(HostFile(5, 1, rk8g, 1)), kHostFileType);
  io->LoadFromStreamType(*NewStream(HostFile(6, 1, rk8g, 1)), kHostFileType);
  io->LoadFromStreamType(*NewStream(HostFile(7, 1, rk8g, 1)), kHostFileType);
  entered.Pass();
  // WaitThreads(true) waits for the held reader to end; called on this thread, it would keep the
  // gate from being opened.
  std::thread aborter([&] { io->WaitThreads(true); });
  // Aborting is set after the waiting calls are dropped.
  while (!io->Aborting) std::this_thread::yield();
  // Opened any sooner, the first load could end and a waiting one start before it was dropped.
  gate.Open();
  aborter.join();
  EXPECT_TRUE(readerSawAbort);
  EXPECT_TRUE(io->Aborting);
  // The two dropped calls get their finish-work step too, though neither was read: the width stays
  // that of the first load.
  EXPECT_EQ(finishes, 3);
  EXPECT_EQ(target.Width, 5);
  EXPECT_EQ(io->GetAsyncRunning(), 0);
}

TEST_F(IOThreads, DestructionWaitsForTheRunningWorkers) {
  Gate gate;
  HostHooks().DuringRead = [&](TRKBitmap&, TProgressRec&) { gate.Pass(); };
  for (std::uint8_t w = 1; w <= 3; ++w) io->LoadFromStreamType(*NewStream(HostFile(w, 1, rk8g, 1)), kHostFileType);
  // reset() empties the pointer before the destructor runs, so the hook here must not use io.
  // Whichever comes first, the reset or the gate, the queued loads are still carried out, and the
  // last leaves width 3.
  std::thread destroyer([&] { io.reset(); });
  gate.Open();
  destroyer.join();
  EXPECT_EQ(finishes, 3);
  EXPECT_EQ(target.Width, 3);
}

// Attaching something else waits until the workers are done with the raster they were
// given.
TEST_F(IOThreads, AttachingAnotherRasterWaitsForTheWorkers) {
  Gate gate;
  HostHooks().DuringRead = [&](TRKBitmap&, TProgressRec&) { gate.Pass(); };
  io->LoadFromStreamType(*NewStream(HostFile(11, 1, rk8g, 1)), kHostFileType);
  TRKBitmap other;
  // The attach below blocks this thread until the worker is done, so another thread has to open
  // the gate.
  std::thread opener([&] { gate.Open(); });
  io->SetAttachedRKBitmap(&other);
  opener.join();
  EXPECT_EQ(io->GetAsyncRunning(), 0);
  EXPECT_EQ(target.Width, 11);
  EXPECT_EQ(other.Width, 0);
}

TEST_F(IOThreads, WithARasterOfItsOwnTheComponentWorksOnTheCallersThread) {
  RegistryIO own(nullptr);
  own.RunAsync = true;
  bool finishedHere = false;
  own.OnFinishWork = [&](TObject*) { finishedHere = std::this_thread::get_id() == caller; };
  TMemoryStream s;
  PutBytes(s, HostFile(4, 4, rk8g, 1));
  own.LoadFromStreamType(s, kHostFileType);
  // Checked without a wait, since the load has ended by the time the call returns.
  EXPECT_TRUE(finishedHere);
  EXPECT_EQ(own.GetRKBitmap()->Width, 4);
  EXPECT_EQ(own.GetAsyncRunning(), 0);
}

TEST_F(IOThreads, ASynchronousCallWaitsForTheAsynchronousOnesBeforeIt) {
  Gate gate;
  HostHooks().DuringRead = [&](TRKBitmap&, TProgressRec&) {
    // Just the worker's read stops at the gate. A synchronous load that did not wait its turn
    // would go straight through here, and the held one would then finish last and leave width 9.
    if (!io->IsInsideAsyncThreads()) return;
    gate.Pass();
  };
  io->LoadFromStreamType(*NewStream(HostFile(9, 1, rk8g, 1)), kHostFileType);
  io->RunAsync = false;
  std::thread opener([&] { gate.Open(); });
  io->LoadFromStreamType(*NewStream(HostFile(2, 1, rk8g, 1)), kHostFileType);
  opener.join();
  EXPECT_EQ(target.Width, 2);
  EXPECT_EQ(finishes, 2);
}

}  // namespace
