// A stop that stays (StopForGood), asked for just before a call starts: the call's start
// clears Aborting, and must not lose the stop with it. Each call ends failed at its reader's
// first look at the stop, before any set-up, with the image as it was; a reader that makes
// no report before its long set-ups (GIF, TIFF) or none at all (icons) would otherwise
// read the whole picture.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imaging/io/component/RastekIO.h"
#include "imaging/model/raster/RKBitmap.h"
#include "tests/imaging/io/component/CutFiles.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

struct StoppedCall {
  const char* name;
  std::function<void(TRastekIO&, const ToolDir&)> call;
};

const StoppedCall kCalls[] = {
    {"GIF file", [](TRastekIO& io, const ToolDir& dir) { io.LoadFromFile(dir / "x.gif"); }},
    {"TIFF file", [](TRastekIO& io, const ToolDir& dir) { io.LoadFromFile(dir / "x.tif"); }},
    {"icon file", [](TRastekIO& io, const ToolDir& dir) { io.LoadFromFile(dir / "x.ico"); }},
    {"PNG stream",
     [](TRastekIO& io, const ToolDir& dir) {
       TMemoryStream stream;
       LoadStream(stream, ReadFile(dir / "x.png"));
       io.LoadFromStream(stream);
     }},
};

TEST(StopForGood, AStopJustBeforeACallEndsItAtItsFirstLook) {
  cut_files::InstallLzwCoders();
  ToolDir dir;
  ASSERT_TRUE(dir.Run("convert -size 64x300 gradient:red-blue -depth 8 src.ppm && convert src.ppm x.gif && "
                      "convert src.ppm -alpha set -compress none x.tif && "
                      "convert src.ppm -resize 64x256! x.ico && convert src.ppm x.png"))
      << dir.Log();
  for (const StoppedCall& c : kCalls) {
    SCOPED_TRACE(c.name);
    {
      // The file loads whole without the stop.
      TRastekIO io(nullptr);
      c.call(io, dir);
      ASSERT_FALSE(io.Aborting);
      ASSERT_EQ(io.GetRKBitmap()->Width, 64);
    }
    TRastekIO io(nullptr);
    io.GetRKBitmap()->Allocate(3, 2, rk24RGB);
    int finished = 0;
    io.OnFinishWork = [&](TObject*) { ++finished; };
    io.StopForGood();
    c.call(io, dir);
    EXPECT_TRUE(io.Aborting);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(io.GetRKBitmap()->Width, 3) << "the picture was read after the stop";
    // The stop stays for every later call.
    c.call(io, dir);
    EXPECT_TRUE(io.Aborting);
    EXPECT_EQ(io.GetRKBitmap()->Width, 3);
  }
}

}  // namespace
