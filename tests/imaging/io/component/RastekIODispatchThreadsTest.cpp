// Loads and saves by name, type and content handed to the component's workers: each runs
// once there, with one finish-work step, and the caller's raster holds the result once the
// workers are done.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "imaging/io/formats/BuiltInFileTypes.h"
#include "tests/imaging/io/component/HostFormat.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::ToolDir;
using image_tools::WriteFile;

class DispatchThreads : public HostFormatTest {
 protected:
  DispatchThreads() {
    callers.Allocate(1, 1, rk24RGB);
    io.SetAttachedRKBitmap(&callers);
    io.RunAsync = true;
    io.OnFinishWork = [this](TObject*) { ++finishes; };
  }
  ~DispatchThreads() override { io.WaitThreads(false); }

  TRKBitmap callers;
  TRastekIO io{nullptr};
  std::atomic<int> finishes{0};
  ToolDir dir;
};

TEST_F(DispatchThreads, EveryDispatcherRunsOnAWorker) {
  WriteFile(dir / "h.hst", HostFile(5, 2, rk24RGB, 4));
  TMemoryStream host;
  PutBytes(host, HostFile(6, 2, rk24RGB, 4));
  TMemoryStream png;

  io.LoadFromFile(dir / "h.hst");
  io.WaitThreads(false);
  EXPECT_EQ(callers.Width, 5);
  io.SaveToStream(png, rkftPNG);
  io.WaitThreads(false);
  png.SetPosition(0);
  io.LoadFromStreamFormat(host, kHostFileType);
  io.WaitThreads(false);
  EXPECT_EQ(callers.Width, 6);
  io.LoadFromStream(png);
  io.WaitThreads(false);
  EXPECT_EQ(callers.Width, 5);
  io.SaveToFile(dir / "a.tif");
  EXPECT_EQ(io.LoadFromFileTIFF(dir / "a.tif"), -1);
  io.WaitThreads(false);
  EXPECT_FALSE(io.Aborting);
  EXPECT_EQ(io.IOParams->FileType, rkftTIFF);
  EXPECT_EQ(finishes, 6);
}

}  // namespace
