// Scanning through the I/O component, against SANE's test device.

#include <gtest/gtest.h>

#include "imaging/io/component/RastekIO.h"
#include "tests/imaging/io/scan/SaneTestDevice.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

class RastekIOAcquire : public ViewFixture {
 protected:
  RastekIOAcquire() : device("select-fd true\nnon-blocking true") {}

  // Colour, from the feeder.
  void Settings() {
    AskForTestArea(*io->TWainParams, TWPT_RGB);
    io->TWainParams->SetFeederEnabled(true);
  }
  void RunUntilSessionEnds() {
    while (io->TwainSession) app.HandleMessage();
  }

  SaneTestDevice device;
  TRastekIO* io = new TRastekIO(form);
};

TEST_F(RastekIOAcquire, AcquireScansOneImageIntoTheRaster) {
  const image_tools::RgbaImage truth = device.ScanImage("test:0", "--mode Color" + kScanimageArea);
  ASSERT_GT(truth.width, 0) << device.Log();
  Settings();
  int finishes = 0;
  io->OnFinishWork = [&](TObject*) { ++finishes; };
  io->SetAttachedRastek(view);
  ASSERT_TRUE(io->Acquire());
  EXPECT_TRUE(image_tools::SamePixels(*view->GetRKBitmap(), truth));
  EXPECT_EQ(view->DPIX, 50);
  EXPECT_EQ(io->TWainParams->LastError, 0);
  EXPECT_FALSE(io->Aborting);
  EXPECT_EQ(finishes, 1);
}

TEST_F(RastekIOAcquire, ANonModalSessionReplacesTheViewsImagePageByPage) {
  const image_tools::RgbaImage truth = device.ScanImage("test:0", "--mode Color" + kScanimageArea);
  Settings();
  SetImage(4, 4);
  io->SetAttachedRastek(view);
  int pages = 0;
  io->OnAcquireBitmap = [&](TObject*, TRKBitmap&, bool&) { ++pages; };
  ASSERT_TRUE(io->AcquireOpen());
  EXPECT_FALSE(io->AcquireOpen()) << "one session at a time";
  RunUntilSessionEnds();
  EXPECT_EQ(pages, 10);
  EXPECT_TRUE(image_tools::SamePixels(*view->GetRKBitmap(), truth));
  EXPECT_EQ(io->IOParams->Height, truth.height);
}

TEST_F(RastekIOAcquire, AHandlerThatTakesThePagesKeepsThemOutOfTheImage) {
  Settings();
  SetImage(4, 4);
  io->SetAttachedRastek(view);
  io->OnAcquireBitmap = [&](TObject*, TRKBitmap&, bool& Handled) { Handled = true; };
  ASSERT_TRUE(io->AcquireOpen());
  RunUntilSessionEnds();
  EXPECT_EQ(view->GetRKBitmap()->Width, 4);
  EXPECT_EQ(view->GetRKBitmap()->Height, 4);
}

TEST_F(RastekIOAcquire, AcquireWhileASessionIsOpenAcquiresNothing) {
  AskForLargeArea(*io->TWainParams);
  SetImage(4, 4);
  io->SetAttachedRastek(view);
  ASSERT_TRUE(io->AcquireOpen());
  EXPECT_FALSE(io->Acquire());
  EXPECT_EQ(view->GetRKBitmap()->Width, 4);
  io->AcquireClose();
  EXPECT_EQ(io->TwainSession, nullptr);
  EXPECT_FALSE(io->TWainParams->SharedState.Loaded);
}

TEST_F(RastekIOAcquire, AcquireOpenWithoutAViewStartsNothing) {
  EXPECT_FALSE(io->AcquireOpen());
  EXPECT_EQ(io->TwainSession, nullptr);
  EXPECT_FALSE(io->TWainParams->SharedState.Loaded);
}

TEST_F(RastekIOAcquire, ACancelledSourceChoiceKeepsTheSelection) {
  ASSERT_TRUE(io->TWainParams->SelectSourceByName("test:1"));
  EXPECT_FALSE(io->SelectAcquireSource());
  EXPECT_EQ(io->TWainParams->GetSelectedSource(), 1);
}

TEST_F(RastekIOAcquire, FreeingTheComponentEndsItsSession) {
  AskForLargeArea(*io->TWainParams);
  io->SetAttachedRastek(view);
  ASSERT_TRUE(io->AcquireOpen());
  delete io;
  io = nullptr;
  app.ProcessMessages();
}

}  // namespace
