// Image controls: the picture's bitmap as shown, and painting again when it changes.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "tests/support/AppArgs.h"

namespace {

// Counts paint events on their way to the watched widget. Returning false lets each event through,
// so the widget still paints.
class PaintCount : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A shown form holding a 10 x 10 image control whose picture is a 3 x 2 24-bit bitmap.
class ImageTest : public ::testing::Test {
 protected:
  ImageTest() {
    image->SetBounds(5, 5, 10, 10);
    image->SetParent(form);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(3, 2);
    form->Show();
  }

  // Writes straight into the pixel row, three bytes a pixel with blue first: x = 2 fills bytes 6,
  // 7 and 8. Nothing is told of the change.
  void SetPixel(int x, int y, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    auto* row = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
    row[3 * x] = blue;
    row[3 * x + 1] = green;
    row[3 * x + 2] = red;
  }

  TApplication app{app_args::argc, app_args::argv};
  // Each of these initialisers uses the member before it, so the order of declaration matters.
  TForm* form = new TForm(&app);
  TImage* image = new TImage(form);
  TBitmap* bitmap = image->Picture()->Bitmap();
};

TEST_F(ImageTest, ShowsTheBitmapUprightAtTheTopLeft) {
  SetPixel(0, 0, 0, 0, 255);
  SetPixel(2, 0, 0, 255, 0);
  SetPixel(1, 1, 255, 0, 0);
  const QImage shown = image->Widget()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(2, 0), QColor(0, 255, 0));
  EXPECT_EQ(shown.pixelColor(1, 1), QColor(0, 0, 255));
  EXPECT_EQ(shown.pixelColor(0, 1), QColor(0, 0, 0));
}

TEST_F(ImageTest, AModifiedBitmapIsPaintedAgain) {
  // Lets the paints left over from showing the form finish, so that they are not counted.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  PaintCount counter;
  image->Widget()->installEventFilter(&counter);
  // Writing pixels alone must cause no paint; only SetModified below asks for one.
  SetPixel(0, 0, 0, 0, 255);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  bitmap->SetModified(true);
  // Stops at the first paint, and the bound turns a missing one into a failure instead of a hang.
  for (int i = 0; i < 20 && counter.paints == 0; ++i) QCoreApplication::processEvents();
  EXPECT_GT(counter.paints, 0);
}

TEST(Picture, PassesItsBitmapsChangeOnAsItsOwn) {
  TPicture picture;
  std::vector<TObject*> told;
  picture.OnChange = [&](TObject* sender) { told.push_back(sender); };
  picture.Bitmap()->SetModified(true);
  // The sender has to be the picture, not the bitmap inside it.
  EXPECT_EQ(told, std::vector<TObject*>{&picture});
}

}  // namespace
