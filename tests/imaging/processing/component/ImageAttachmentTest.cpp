// Image controls and framework bitmaps attached to the processing component: what is
// wrapped, what detaching leaves, repainting after an operation, and attachments freed
// from outside.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/processing/component/RastekProc.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/support/Colours.h"

namespace {

using test_colours::kRed;

// A component on the view's form, and an image control there showing a 24-bit 3 x 2 picture.
class ImageAttachment : public ViewFixture {
 protected:
  // The member initialisers below run before this body, so picture already points to the control's
  // own bitmap. Its width of 3 differs from the 4 used for the view's raster, which lets tests
  // tell which one the component holds.
  ImageAttachment() {
    picture->SetPixelFormat(pf24bit);
    picture->SetSize(3, 2);
  }

  // Rows of a 24-bit bitmap store blue, green, red, so the red byte of pixel x is at 3 * x + 2;
  // for x = 2 that is byte 8.
  std::uint8_t RedAt(TBitmap& bitmap, int x, int y) { return static_cast<std::uint8_t*>(bitmap.ScanLine(y))[3 * x + 2]; }

  TRastekProc* proc = new TRastekProc(form);
  // Must stay above picture: members are initialised in the order they are declared, and picture
  // is read from image.
  TImage* image = new TImage(form);
  TBitmap* picture = image->Picture()->Bitmap();
};

TEST_F(ImageAttachment, OperationsWorkOnThePictureAndMarkItModified) {
  proc->SetTImage(image);
  EXPECT_EQ(proc->AttachedTImage(), image);
  EXPECT_EQ(proc->AttachedBitmap(), picture);
  // The component owns the raster it wraps around the picture, although the picture itself belongs
  // to the control.
  EXPECT_TRUE(proc->OwnsBitmap());
  proc->Fill(kRed);
  EXPECT_EQ(RedAt(*picture, 2, 1), 255);
  EXPECT_TRUE(picture->Modified());
}

TEST_F(ImageAttachment, AnAttachedBitmapIsToldOncePerOperation) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(2, 2);
  int told = 0;
  // Set after the bitmap has its format and size, so those changes are not counted. Attaching and
  // filling together may report only once.
  bitmap.OnChange = [&](TObject*) { ++told; };
  proc->SetAttachedBitmap(&bitmap);
  proc->Fill(kRed);
  EXPECT_EQ(told, 1);
}

TEST_F(ImageAttachment, AttachingAViewOrAnImageForgetsTheOther) {
  view->GetRKBitmap()->Allocate(4, 4, rk24RGB);
  proc->SetTImage(image);
  // Attaching a view has to drop the image control, and the reverse below, so that only one source
  // is attached at a time.
  proc->SetAttachedRastek(view);
  EXPECT_EQ(proc->AttachedTImage(), nullptr);
  proc->SetTImage(image);
  EXPECT_EQ(proc->AttachedRastek(), nullptr);
  EXPECT_EQ(proc->GetRKBitmap()->Width, 3);
  // The view's raster was only borrowed.
  EXPECT_EQ(view->GetRKBitmap()->Width, 4);
}

TEST_F(ImageAttachment, DetachingTheImageLeavesItsPicture) {
  proc->SetTImage(image);
  proc->Fill(kRed);
  proc->SetTImage(nullptr);
  EXPECT_EQ(proc->AttachedTImage(), nullptr);
  EXPECT_EQ(proc->AttachedBitmap(), nullptr);
  // After detaching, the component is left with an empty raster, while the picture keeps its size
  // and the red fill.
  EXPECT_EQ(proc->GetRKBitmap()->Width, 0);
  EXPECT_EQ(picture->Width(), 3);
  EXPECT_EQ(RedAt(*picture, 0, 0), 255);
}

TEST_F(ImageAttachment, NoImageWhileAViewIsAttachedLeavesTheView) {
  view->GetRKBitmap()->Allocate(4, 4, rk24RGB);
  proc->SetAttachedRastek(view);
  // Passing null may only end an image attachment. With a view attached it has to change nothing,
  // or the view's raster would be lost to the component.
  proc->SetTImage(nullptr);
  EXPECT_EQ(proc->AttachedRastek(), view);
  EXPECT_EQ(proc->GetRKBitmap(), view->GetRKBitmap());
  EXPECT_EQ(view->GetRKBitmap()->Width, 4);
}

TEST_F(ImageAttachment, NoBitmapWhileAnImageIsAttachedLeavesTheImage) {
  TRKBitmap raster;
  // Both setters get null while an image control is attached. Neither one made that attachment, so
  // neither may end it, even though AttachedBitmap returns the control's picture.
  const std::vector<std::function<void()>> detachers = {
      [&] { proc->SetAttachedBitmap(nullptr); },
      [&] { proc->SetAttachedRKBitmap(nullptr); },
  };
  for (std::size_t i = 0; i < detachers.size(); ++i) {
    // Attached anew in each round, so the second setter is tested from the same state as the
    // first.
    proc->SetTImage(image);
    detachers[i]();
    EXPECT_EQ(proc->AttachedTImage(), image) << "detacher " << i;
    EXPECT_EQ(proc->AttachedBitmap(), picture) << "detacher " << i;
  }
}

// Run under AddressSanitizer, these also prove that nothing of the freed control is touched.
TEST_F(ImageAttachment, AFreedImageIsForgottenWithItsPicture) {
  proc->SetTImage(image);
  // Deleting the control has to reach the component, which must then forget both the control and
  // the picture inside it.
  delete image;
  image = nullptr;
  EXPECT_EQ(proc->AttachedTImage(), nullptr);
  EXPECT_EQ(proc->AttachedBitmap(), nullptr);
  EXPECT_TRUE(proc->OwnsBitmap());
  proc->Fill(kRed);
  // What remains is an empty raster, and an operation on that saves no entry.
  EXPECT_EQ(proc->UndoCount(), 0);
}

TEST_F(ImageAttachment, AFreedComponentLeavesNothingBehindInItsImage) {
  proc->SetTImage(image);
  // The reverse order of deletion: the image must not call back into a component that is already
  // gone when it is deleted itself.
  delete proc;
  proc = nullptr;
  delete image;
  image = nullptr;
  SUCCEED();
}

}  // namespace
