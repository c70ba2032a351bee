// Screen capture through a desktop of the test's own (the machine has none to show) and on
// the toolkit's offscreen screen, and IPTC lists injected into a JPEG that exiftool reads.

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/component/RastekIO.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/ui/desktop/ScreenCapture.h"
#include "platform/ui/input/Cursors.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// A desktop whose pixels tell their own screen coordinates: red = x, green = y (modulo 256),
// blue 77.
class FakeDesktop final : public TScreenSource {
 public:
  TRect Screen{-100, -50, 400, 300};
  bool HasWindow = true;
  TRect Frame{-8, -8, 208, 158};
  TRect Client{0, 20, 200, 150};
  bool Maximized = false;
  TPoint Mouse{50, 60};

  TRect VirtualScreen() override { return Screen; }
  bool ForegroundWindow(TRect& F, TRect& C, bool& M) override {
    F = Frame;
    C = Client;
    M = Maximized;
    return HasWindow;
  }
  TPoint CursorPos() override { return Mouse; }
  bool Grab(const TRect& Area, TBitmap& Into) override {
    Into.SetPixelFormat(pf24bit);
    Into.SetSize(Area.Width(), Area.Height());
    for (int y = 0; y < Area.Height(); ++y)
      for (int x = 0; x < Area.Width(); ++x) {
        auto* p = static_cast<std::uint8_t*>(Into.ScanLine(y)) + 3 * x;
        p[0] = 77;
        p[1] = static_cast<std::uint8_t>(Area.Top + y);
        p[2] = static_cast<std::uint8_t>(Area.Left + x);
      }
    return true;
  }
};

class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenSource(&desktop);
    io.OnFinishWork = [this](TObject*) { ++finished; };
  }
  void TearDown() override { SetScreenSource(nullptr); }
  // The screen coordinates a captured pixel came from.
  std::pair<int, int> Origin(int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(io.GetRKBitmap()->GetScanLine(y)) + 3 * x;
    return {static_cast<std::int8_t>(p[2]), static_cast<std::int8_t>(p[1])};
  }

  FakeDesktop desktop;
  TRastekIO io{nullptr};
  int finished = 0;
};

TEST_F(Capture, AreasBySource) {
  const struct {
    TRKCSSource source;
    bool maximized;
    int width, height;
    int left, top;
  } cases[] = {{rkcsScreen, false, 500, 350, -100, -50},
               {rkcsForegroundWindow, false, 216, 166, -8, -8},
               // The overhang of a maximised frame is cut off on both sides.
               {rkcsForegroundWindow, true, 200, 150, 0, 0},
               {rkcsForegroundWindowClient, false, 200, 130, 0, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.source) * 10 + c.maximized);
    desktop.Maximized = c.maximized;
    finished = 0;
    io.CaptureFromScreen(c.source, crNone);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(io.GetRKBitmap()->Width, c.width);
    ASSERT_EQ(io.GetRKBitmap()->Height, c.height);
    EXPECT_EQ(io.GetRKBitmap()->PixelFormat, rk24RGB);
    EXPECT_EQ(Origin(0, 0), std::make_pair(c.left, c.top));
    EXPECT_EQ(Origin(c.width - 1, c.height - 1), std::make_pair(static_cast<int>(static_cast<std::int8_t>(c.left + c.width - 1)),
                                                                static_cast<int>(static_cast<std::int8_t>(c.top + c.height - 1))));
  }
}

TEST_F(Capture, TheCursorIsDrawnWhereTheMouseIsInTheArea) {
  // The virtual screen begins left of and above the primary monitor: the mouse at (50, 60)
  // lies at (150, 110) of the image.
  io.CaptureFromScreen(rkcsScreen, crArrow);
  const auto* tip = static_cast<const std::uint8_t*>(io.GetRKBitmap()->GetScanLine(110)) + 3 * 150;
  EXPECT_EQ(tip[0] + tip[1] + tip[2], 0);  // the arrow's black outline at its hot spot
  const auto* inside = static_cast<const std::uint8_t*>(io.GetRKBitmap()->GetScanLine(110 + 8)) + 3 * (150 + 2);
  EXPECT_EQ(inside[0] + inside[1] + inside[2], 3 * 255);
  io.CaptureFromScreen(rkcsScreen, crNone);
  EXPECT_EQ(Origin(150, 110), std::make_pair(50, 60));
}

TEST_F(Capture, NoWindowOrSourceLeavesTheImage) {
  desktop.HasWindow = false;
  for (const TRKCSSource source : {rkcsForegroundWindow, rkcsForegroundWindowClient, static_cast<TRKCSSource>(3)}) {
    io.GetRKBitmap()->Allocate(3, 2, rk24RGB);
    finished = 0;
    io.CaptureFromScreen(source, crNone);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(io.GetRKBitmap()->Width, 3);
  }
}

// The offscreen platform has one screen and no window has the focus: the screen is
// captured at its size, and a foreground window capture leaves the image.
TEST(CaptureOffscreen, TheScreenAtItsSizeAndNoForegroundWindow) {
  TRastekIO io(nullptr);
  const TRect screen = ScreenSource().VirtualScreen();
  ASSERT_GT(screen.Width(), 0);
  io.CaptureFromScreen(rkcsScreen, crNone);
  EXPECT_EQ(io.GetRKBitmap()->Width, screen.Width());
  EXPECT_EQ(io.GetRKBitmap()->Height, screen.Height());
  io.GetRKBitmap()->Allocate(3, 2, rk24RGB);
  io.CaptureFromScreen(rkcsForegroundWindowClient, crNone);
  EXPECT_EQ(io.GetRKBitmap()->Width, 3);
}

TEST(InjectJpegIPTC, TheListReachesTheFileAndOtherFilesStay) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("/usr/bin/convert -size 8x8 xc:teal -depth 8 a.ppm && cjpeg a.ppm >a.jpg && cp a.ppm b.ppm"))
      << dir.Log();
  TRastekIO io(nullptr);
  io.IOParams->IPTC_Info.AddStringItem(2, 25, "harbour");
  io.IOParams->IPTC_Info.AddStringItem(2, 120, "A caption");
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  EXPECT_TRUE(io.InjectJpegIPTC(dir / "a.jpg"));
  EXPECT_EQ(finished, 1);
  ASSERT_TRUE(dir.Run("exiftool -s3 -IPTC:Keywords -IPTC:Caption-Abstract a.jpg && djpeg a.jpg >/dev/null")) << dir.Log();
  EXPECT_EQ(dir.Log(), "harbour\nA caption\n");

  const std::string before = ReadFile(dir / "b.ppm");
  EXPECT_FALSE(io.InjectJpegIPTC(dir / "b.ppm"));
  EXPECT_EQ(ReadFile(dir / "b.ppm"), before);
  EXPECT_THROW(io.InjectJpegIPTC(dir / "missing.jpg"), EFOpenError);
}

}  // namespace
