// Loads of the multi-image I/O component that fail: a read error at a damaged spot, a page
// chain that leaves the file, an AVI whose index lists fewer chunks than its movie list. Each
// is told once (Aborting set, one finish-work step that sees it, the stream's error with the
// file and the reason), and every image left in the view has its picture.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/multi/RastekMIO.h"
#include "tests/imaging/io/component/CutFiles.h"
#include "tests/imaging/views/multi/MViewFixture.h"
#include "tests/support/FailingReads.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

class MultiLoadFailures : public MViewFixture {
 protected:
  void SetUp() override {
    cut_files::InstallLzwCoders();
    mio->SetAttachedMView(view);
    mio->OnFinishWork = [this](TObject*) {
      ++finished;
      finishSawFailure = mio->Aborting;
    };
  }
  void TearDown() override { failing_reads::Stop(); }
  // Calls the load; the exception's message, empty when none.
  std::string Load(const std::string& path) {
    view->Clear();
    finished = 0;
    finishSawFailure = false;
    try {
      mio->LoadFromFile(path);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  // Every image of the view has a picture.
  void ExpectWholeImages() {
    for (std::int32_t i = 0; i < view->GetImageCount(); ++i) {
      TRKBitmap picture;
      view->CopyToRKBitmap(i, &picture);
      EXPECT_GT(picture.Width, 0) << "image " << i;
    }
  }

  ToolDir dir;
  TRastekMIO* mio = new TRastekMIO(form);
  int finished = 0;
  bool finishSawFailure = false;
};

TEST_F(MultiLoadFailures, AReadErrorIsToldAndLeavesOnlyWholeFrames) {
  ASSERT_TRUE(dir.Run("/usr/bin/convert -size 96x64 -seed 5 plasma:fractal -depth 8 p.ppm && "
                      "/usr/bin/convert p.ppm p.ppm p.ppm p.ppm -compress lzw pages.tif && "
                      "/usr/bin/convert p.ppm p.ppm p.ppm p.ppm -colors 64 frames.gif && "
                      "ffmpeg -v error -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 6 -c:v rawvideo "
                      "-pix_fmt bgr24 six.avi"))
      << dir.Log();
  for (const char* name : {"pages.tif", "frames.gif", "six.avi"}) {
    const std::string path = dir / name;
    ASSERT_EQ(Load(path), "");
    const std::int32_t whole = view->GetImageCount();
    ASSERT_EQ(whole, std::string(name) == "six.avi" ? 6 : 4);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    for (const long spot : {static_cast<long>(status.st_size) / 3, static_cast<long>(status.st_size) * 2 / 3}) {
      SCOPED_TRACE(std::string(name) + ", damaged at " + std::to_string(spot));
      failing_reads::FailAtByte(path, spot);
      const std::string raised = Load(path);
      ASSERT_TRUE(failing_reads::Failed());
      failing_reads::Stop();
      EXPECT_EQ(raised, "Cannot read file \"" + path + "\". Input/output error");
      EXPECT_TRUE(mio->Aborting);
      EXPECT_EQ(finished, 1);
      EXPECT_TRUE(finishSawFailure);
      EXPECT_LT(view->GetImageCount(), whole);
      ExpectWholeImages();
    }
  }
}

// Page 1 names page 2 at byte 37604 of a file that ends long before: page 1 stays, the load
// fails.
TEST_F(MultiLoadFailures, AMultiPageTIFFCutAfterItsFirstPageIsTold) {
  ASSERT_TRUE(dir.Run("/usr/bin/convert -size 96x64 -seed 5 plasma:fractal -depth 8 p.ppm && "
                      "/usr/bin/convert p.ppm p.ppm -compress none two.tif"))
      << dir.Log();
  const std::string two = ReadFile(dir / "two.tif");
  ASSERT_EQ(Load(dir / "two.tif"), "");
  ASSERT_EQ(view->GetImageCount(), 2);
  // Each page's directory follows its pixels: the cut keeps the first page whole.
  const std::size_t cutAt = two.size() * 3 / 4;
  WriteFile(dir / "cut.tif", two.substr(0, cutAt));
  EXPECT_EQ(Load(dir / "cut.tif"), "");
  EXPECT_TRUE(mio->Aborting);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(finishSawFailure);
  EXPECT_EQ(view->GetImageCount(), 1);
  ExpectWholeImages();
}

// ffmpeg's six frames with an index cut from 96 to 32 bytes, or with one entry renamed: the
// movie list still holds all six.
TEST_F(MultiLoadFailures, NoAVIFrameTheMovieListHoldsIsLost) {
  ASSERT_TRUE(dir.Run("ffmpeg -v error -f lavfi -i testsrc=size=16x12:rate=10 -frames:v 6 -c:v rawvideo "
                      "-pix_fmt bgr24 six.avi"))
      << dir.Log();
  const std::string file = ReadFile(dir / "six.avi");
  const std::size_t index = file.rfind("idx1");
  ASSERT_NE(index, std::string::npos);
  ASSERT_EQ(static_cast<unsigned char>(file[index + 4]), 96u);
  std::string shortIndex = file.substr(0, index + 8 + 32);
  shortIndex[index + 4] = 32;
  // The RIFF size follows the cut.
  const std::uint32_t riff = static_cast<std::uint32_t>(shortIndex.size() - 8);
  for (int i = 0; i < 4; ++i) shortIndex[4 + i] = static_cast<char>(riff >> (8 * i));
  std::string renamed = file;
  renamed.replace(index + 8 + 16 * 3, 4, "00dd");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"index cut to two entries", shortIndex}, {"fourth entry names 00dd", renamed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "x.avi", c.bytes);
    EXPECT_EQ(Load(dir / "x.avi"), "");
    EXPECT_FALSE(mio->Aborting);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(view->GetImageCount(), 6);
    ExpectWholeImages();
    TRastekIO io(nullptr);
    EXPECT_EQ(io.OpenAVIFile(dir / "x.avi"), 6);
    EXPECT_FALSE(io.Aborting);
  }
}

}  // namespace
