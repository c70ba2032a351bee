// Asynchronous loads from a local server that is slow or silent, stopped a second in: by
// WaitThreads(true) and by freeing the component. Each stop returns within a second and
// leaves the load failed, with the image as it was and one finish-work step. Real time; a
// busy machine only makes the server slower, which keeps every load running at the stop.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "imaging/io/component/RastekIO.h"
#include "imaging/model/raster/RKBitmap.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;
using std::chrono::milliseconds;
using TClock = std::chrono::steady_clock;

constexpr milliseconds kStopWithin{1000};

milliseconds Took(const std::function<void()>& Step) {
  const auto start = TClock::now();
  Step();
  return std::chrono::duration_cast<milliseconds>(TClock::now() - start);
}

class URLStop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Run("convert -size 160x160 xc: +noise Random -depth 8 big.png")) << dir.Log();
    ASSERT_NE(server.Port(), 0);
  }
  // A component loading into its own raster (3 x 2) on a worker, with its finish-work steps
  // counted.
  std::unique_ptr<TRastekIO> AsyncLoader() {
    raster.Allocate(3, 2, rk24RGB);
    finished = 0;
    auto io = std::make_unique<TRastekIO>(nullptr);
    io->SetAttachedRKBitmap(&raster);
    io->RunAsync = true;
    io->OnFinishWork = [this](TObject*) { ++finished; };
    return io;
  }

  ToolDir dir;
  HttpTestServer server{dir / ""};
  TRKBitmap raster;
  std::atomic<int> finished{0};
};

// Silent, stalled after half the body, trickling without end, redirecting slowly into
// silence, and a body that would be whole 2 s in.
const char* const kSlowPaths[] = {"/__silent", "/__stall", "/__trickle", "/__slowredirect/4", "/__slow/big.png"};

TEST_F(URLStop, WaitThreadsTrueEndsEveryLoadWithinASecond) {
  for (const char* path : kSlowPaths) {
    SCOPED_TRACE(path);
    const auto io = AsyncLoader();
    io->LoadFromURL(server.Url(path));
    std::this_thread::sleep_for(milliseconds(1000));
    ASSERT_EQ(finished, 0) << "the load ended before the stop";
    EXPECT_LE(Took([&] { io->WaitThreads(true); }), kStopWithin);
    EXPECT_TRUE(io->Aborting);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(raster.Width, 3);
  }
}

TEST_F(URLStop, FreeingTheComponentEndsItsLoadWithinASecond) {
  for (const char* path : kSlowPaths) {
    SCOPED_TRACE(path);
    auto io = AsyncLoader();
    io->LoadFromURL(server.Url(path));
    std::this_thread::sleep_for(milliseconds(1000));
    ASSERT_EQ(finished, 0) << "the load ended before the stop";
    EXPECT_LE(Took([&] { io.reset(); }), kStopWithin);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(raster.Width, 3);
  }
}

}  // namespace
