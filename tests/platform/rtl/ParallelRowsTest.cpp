// The spreading of row work over threads.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/rtl/threads/ParallelRows.h"

namespace {

TEST(ParallelRows, EveryRowExactlyOnceInAscendingBands) {
  for (std::int32_t count : {0, 1, 15, 16, 17, 100, 4000}) {
    // The counters are atomic because bands may run at the same time.
    std::vector<std::atomic<std::int32_t>> visits(static_cast<std::size_t>(count));
    std::atomic<bool> badBand = false;
    ParallelRows(count, [&](std::int32_t first, std::int32_t last) {
      // Bands are half open, from first up to but not including last. An empty band is an error,
      // so a count of 0 must not call the body at all.
      if (first < 0 || first >= last || last > count) badBand = true;
      for (std::int32_t y = first; y < last; ++y) ++visits[y];
    });
    EXPECT_FALSE(badBand) << count;
    for (std::int32_t y = 0; y < count; ++y) ASSERT_EQ(visits[y], 1) << count << " row " << y;
  }
}

TEST(ParallelRows, AFailingBandReachesTheCallerOnlyAfterEveryBandEnded) {
  std::atomic<std::int32_t> running = 0;
  // The destructor lowers the count even when the band leaves by an exception, so the failing band
  // is not counted as running.
  struct Running {
    std::atomic<std::int32_t>& count;
    explicit Running(std::atomic<std::int32_t>& c) : count(c) { ++count; }
    ~Running() { --count; }
  };
  try {
    ParallelRows(4000, [&](std::int32_t first, std::int32_t last) {
      Running band(running);
      if (first <= 3999 && 3999 < last) throw std::runtime_error("last row");
    });
    ADD_FAILURE() << "the failure was lost";
  } catch (const std::runtime_error&) {
    // The bands use this function's locals by reference, so the exception may not arrive while one
    // of them is still at work.
    EXPECT_EQ(running, 0);
  }
}

TEST(ParallelRows, ASerialScopeKeepsEveryRowOnItsThreadUntilItEnds) {
  const std::thread::id caller = std::this_thread::get_id();
  auto bandsAndOwnThread = [&] {
    std::int32_t bands = 0;
    bool ownThread = true;
    ParallelRows(4000, [&](std::int32_t, std::int32_t) {
      ++bands;  // a plain count: under the scope nothing runs beside this thread
      ownThread = ownThread && std::this_thread::get_id() == caller;
    });
    return std::pair{bands, ownThread};
  };
  {
    const TSerialRowsScope outer;
    {
      const TSerialRowsScope inner;
    }
    // An inner scope's end leaves the outer one in force.
    EXPECT_EQ(bandsAndOwnThread(), (std::pair{1, true}));
  }
  // With a single thread there is nothing to split over, so more than one band is expected only if
  // threads are available.
  if (ParallelRowsMaxThreads() > 1) {
    std::atomic<std::int32_t> bands = 0;
    ParallelRows(4000, [&](std::int32_t, std::int32_t) { ++bands; });
    EXPECT_GT(bands, 1);
  }
}

// The waiting helpers serve one call at a time: a call from inside a block, or from another
// thread meanwhile, still covers its rows.
TEST(ParallelRows, CallsMadeWhileTheHelpersAreBusyCoverTheirRowsToo) {
  constexpr std::int32_t kOuter = 64, kInner = 200;
  // The 64 × 200 pairs give 12800 counters. Two threads run the same nest, so each counter must
  // end at exactly 2; a lost or repeated row shows as another number.
  std::vector<std::atomic<std::int32_t>> visits(static_cast<std::size_t>(kOuter * kInner));
  const auto nested = [&] {
    ParallelRows(kOuter, [&](std::int32_t first, std::int32_t last) {
      for (std::int32_t y = first; y < last; ++y) {
        ParallelRows(kInner, [&](std::int32_t a, std::int32_t b) {
          // The outer row picks a block of 200 counters and the inner row a place in it, so row 3,
          // 5 is counter 605.
          for (std::int32_t x = a; x < b; ++x) ++visits[static_cast<std::size_t>(y * kInner + x)];
        });
      }
    });
  };
  std::thread other(nested);
  nested();
  other.join();
  for (std::size_t i = 0; i < visits.size(); ++i) ASSERT_EQ(visits[i], 2) << i;
}

}  // namespace
