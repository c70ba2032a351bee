// Multi-page scans through the multi-image I/O component, against SANE's test device.

#include <gtest/gtest.h>

#include "imaging/io/multi/RastekMIO.h"
#include "tests/imaging/io/scan/SaneTestDevice.h"
#include "tests/imaging/views/multi/MViewFixture.h"

namespace {

// Attaches the component to a multi-image view and asks for small colour pages from the feeder, so
// each test starts ready to scan.
class RastekMIOAcquire : public MViewFixture {
 protected:
  RastekMIOAcquire() : device("select-fd true\nnon-blocking true") {
    AskForTestArea(*mio->TWainParams, TWPT_RGB);
    mio->TWainParams->SetFeederEnabled(true);
    mio->SetAttachedMView(view);
  }
  // The 4 x 4 images are told from scanned pages by their width.
  void AddImages(std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) {
      TRKBitmap picture;
      SolidRaster(picture, 4, 4, 0);
      view->SetRKBitmap(view->AppendImage(), &picture);
    }
  }

  SaneTestDevice device;
  TRastekMIO* mio = new TRastekMIO(form);
};

TEST_F(RastekMIOAcquire, EveryPageOfTheFeederBecomesAnImageAtTheSelection) {
  const image_tools::RgbaImage truth = device.ScanImage("test:0", "--mode Color" + kScanimageArea);
  ASSERT_GT(truth.width, 0) << device.Log();
  AddImages(3);
  view->SetSelectedItem(1);
  ASSERT_TRUE(mio->Acquire());
  // More than 4 images means at least two pages were added to the 3, so the scan did not stop
  // after the first.
  ASSERT_GT(view->GetImageCount(), 4);
  const std::int32_t pages = view->GetImageCount() - 3;
  // Pages go in from the selected index 1 on: with ten pages they take 1 to 10, and the image that
  // was at 1 ends at 11.
  for (std::int32_t i = 1; i <= pages; ++i) {
    SCOPED_TRACE(i);
    TRKBitmap page;
    view->CopyToRKBitmap(i, &page);
    EXPECT_TRUE(image_tools::SamePixels(page, truth));
    // Scanned pages get a delay time of 100 although the scanner supplies none.
    EXPECT_EQ(view->GetImageDelayTime(i), 100);
    EXPECT_EQ(mio->GetParams(i)->DpiX, 50);
    EXPECT_EQ(mio->GetParams(i)->Height, truth.height);
  }
  EXPECT_EQ(view->GetImageWidth(pages + 1), 4) << "the selected image moved behind the pages";
}

TEST_F(RastekMIOAcquire, FreeingTheComponentEndsItsSession) {
  AskForLargeArea(*mio->TWainParams);
  ASSERT_TRUE(mio->AcquireOpen());
  EXPECT_FALSE(mio->AcquireOpen()) << "one session at a time";
  // Unlike the single-image component, Acquire answers true while a session is open.
  EXPECT_TRUE(mio->Acquire()) << "a session is open";
  delete mio;
  mio = nullptr;
  app.ProcessMessages();
  // The page being scanned when the component was freed must not reach the view.
  EXPECT_EQ(view->GetImageCount(), 0);
}

}  // namespace
