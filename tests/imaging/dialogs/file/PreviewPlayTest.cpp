// The open dialog's preview of multi-frame files: every frame into the thumbnails, the
// first one's parameters shown, and playing stepped on a virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "imaging/dialogs/file/OpenRastekDialog.h"
#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/multi/RastekMIO.h"
#include "imaging/views/multi/RastekMView.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/StdCtrls.h"
#include "tests/imaging/dialogs/file/DialogScript.h"
#include "tests/support/ToolDir.h"
#include "tests/support/VirtualClockScope.h"

namespace {

// The clock comes first, so that the preview's timers run on it.
class PreviewPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GIF files are read once the host has installed a decoder.
    RKInstallGIFLZW();
    // ImageMagick writes a 3-page TIFF, a 3-frame GIF animation (200 ms a frame) and a TIFF
    // whose two pages differ in size.
    ASSERT_TRUE(dir_.Run("convert -size 20x10 xc:red xc:lime xc:blue pages.tif"
                         " && convert -delay 20 -size 20x10 xc:red xc:lime xc:blue anim.gif"
                         " && convert -size 20x10 xc:red -size 30x15 xc:lime mixed.tif"))
        << dir_.Log();
    dialog_.SetInitialDir(dir_ / "");
  }

  VirtualClockScope clock_;
  ToolDir dir_;
  TOpenRastekDialog dialog_{nullptr};
};

TEST_F(PreviewPlayTest, FramesLoadIntoTheThumbnailsAndPlayOnTheClock) {
  const struct {
    const char* name;
    std::int64_t delay;
  } cases[] = {{"pages.tif", 100}, {"anim.gif", 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunScripted(dialog_, [&](QFileDialog& running) {
      Select(running, dir_ / c.name);
      TRastekMView& view = *dialog_.RastekMView;
      EXPECT_TRUE(view.Visible());
      EXPECT_EQ(view.GetImageCount(), 3);
      EXPECT_EQ(dialog_.PreviewFrameCount, 3);
      EXPECT_EQ(dialog_.RastekMIO->GetParamsCount(), 3);
      EXPECT_EQ(view.SelectedImage(), 0);
      EXPECT_EQ(dialog_.PicLabel1->Caption(), "20 x 10 pixel , 3 frames");
      EXPECT_EQ(dialog_.ProgressBar->Position(), 100);
      EXPECT_FALSE(dialog_.ProgressBar->Visible());
      ASSERT_TRUE(dialog_.PlayButton->Enabled());
      EXPECT_FALSE(view.Playing);

      dialog_.PlayButton->Click();
      EXPECT_TRUE(view.Playing);
      EXPECT_FALSE(dialog_.PreviewButton->Enabled());
      // Each frame stays for its delay, then the next one follows.
      const std::int32_t next = view.VisibleFrame;
      clock_->Advance(c.delay - 1);
      EXPECT_EQ(view.VisibleFrame, next);
      clock_->Advance(1);
      EXPECT_EQ(view.VisibleFrame, (next + 1) % 3);

      dialog_.PlayButton->Click();
      EXPECT_FALSE(view.Playing);
      EXPECT_TRUE(dialog_.PreviewButton->Enabled());
    });
    EXPECT_FALSE(dialog_.RastekMView->Playing);
    EXPECT_EQ(dialog_.RastekMView->GetImageCount(), 0);
  }
}

TEST_F(PreviewPlayTest, SelectingAFrameShowsItsParameters) {
  RunScripted(dialog_, [&](QFileDialog& running) {
    Select(running, dir_ / "mixed.tif");
    EXPECT_EQ(dialog_.PicLabel1->Caption(), "20 x 10 pixel , 2 frames");
    dialog_.RastekMView->SetSelectedItem(1);
    EXPECT_EQ(dialog_.PicLabel1->Caption(), "30 x 15 pixel , 2 frames");
  });
}

TEST_F(PreviewPlayTest, AlwaysAnimatePlaysAnimationsAtOnce) {
  dialog_.AlwaysAnimate = true;
  const struct {
    const char* name;
    bool plays;
  } cases[] = {{"anim.gif", true}, {"pages.tif", false}};
  RunScripted(dialog_, [&](QFileDialog& running) {
    for (const auto& c : cases) {
      Select(running, dir_ / c.name);
      EXPECT_EQ(dialog_.RastekMView->Playing, c.plays) << c.name;
      EXPECT_EQ(dialog_.PlayButton->Down(), c.plays) << c.name;
    }
  });
}

}  // namespace
