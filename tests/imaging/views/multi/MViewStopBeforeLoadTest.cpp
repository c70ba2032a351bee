// A loader's load stopped after the loader took its request and before the load began: the
// load's start clears its component's Aborting, and a stop that came before must survive it.
// The loader is held where it opens the picture's file (as on a slow network file system),
// the view stops its loads, and only then does the open go on: the load must end at its
// reader's first look at the stop, reading next to nothing of the file. A progressive JPEG
// takes in all its scans before its first progress report. A later paint may load the
// picture again; that load is not held.

#include <gtest/gtest.h>

#include <string>

#include "tests/imaging/views/multi/MViewFixture.h"
#include "tests/support/HeldOpen.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

class MViewStopBeforeLoad : public MViewFixture {
 protected:
  void TearDown() override { held_open::Stop(); }
};

TEST_F(MViewStopBeforeLoad, AStopWhileTheLoaderOpensTheFileEndsTheLoadAtOnce) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("convert -size 1000x1200 plasma:fractal -quality 95 -interlace plane x.jpg")) << dir.Log();
  const std::string path = dir / "x.jpg";
  const std::int64_t size = static_cast<std::int64_t>(ReadFile(path).size());
  view->ThreadPoolSize = 1;
  view->SetImageFileName(view->AppendImage(), path);
  held_open::Hold(path);
  ASSERT_TRUE(view->ObtainImageThreaded(0));
  ASSERT_TRUE(held_open::AwaitOpen()) << "the loader never opened the file";
  view->ClearThreadsAndRequests();
  held_open::Release();
  Settle();
  EXPECT_LT(held_open::ReadAfterRelease(), size / 8) << "the load read the picture after the stop";
}

}  // namespace
