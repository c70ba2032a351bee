// What the I/O component works on in each of its attachment states, what a load does to
// the attached holder, and holders freed while attached.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "tests/imaging/io/component/HostFormat.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

// A view that keeps its image in a framework bitmap only, as the multi-image view does.
class BitmapOnlyView : public TRKView {
 public:
  explicit BitmapOnlyView(TComponent* Owner) : TRKView(Owner) {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(6, 2);
  }
  TBitmap* GetFBitmap() override { return &bitmap; }
  TBitmap bitmap;
};

class IOAttachment : public ViewFixture {
 protected:
  // The holders all have different widths (picture 3, view 4, bitmap-only view 6, bitmap 7,
  // caller's raster 8), so a width alone tells which one the component works on.
  IOAttachment() {
    picture->SetPixelFormat(pf24bit);
    picture->SetSize(3, 2);
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(7, 5);
    callers.Allocate(8, 1, rk8g);
    view->GetRKBitmap()->Allocate(4, 4, rk24RGB);
  }

  // The stream is local, so the load must be over when LoadFromStreamType returns; a load still
  // running would read a destroyed stream.
  void Load(const std::string& Bytes) {
    TMemoryStream s;
    PutBytes(s, Bytes);
    io->LoadFromStreamType(s, kHostFileType);
  }

  HostFormat host;
  RegistryIO* io = new RegistryIO(form);
  TImage* image = new TImage(form);
  // Borrowed from the image control and dangling once that control is deleted.
  TBitmap* picture = image->Picture()->Bitmap();
  BitmapOnlyView* bitmapView = new BitmapOnlyView(form);
  TBitmap bitmap;
  TRKBitmap callers;
};

TEST_F(IOAttachment, EachStateWorksOnTheRightRaster) {
  struct Row {
    const char* name;
    std::function<void()> attach;
    bool ownsRaster;
    // A function rather than a pointer, so that the raster is looked up after the holder has been
    // attached.
    std::function<TRKBitmap*()> raster;  // null: the component's own
    TBitmap* frameworkBitmap;
    std::int32_t width;
  };
  // A holder that has a raster is worked on directly, and the component then owns none. For a
  // holder with a framework bitmap alone, the component keeps its own raster, which takes on the
  // bitmap's size, for example width 7 for the plain bitmap.
  const Row rows[] = {
      {"own raster", [] {}, true, nullptr, nullptr, 0},
      {"caller's raster", [&] { io->SetAttachedRKBitmap(&callers); }, false, [&] { return &callers; }, nullptr, 8},
      {"framework bitmap", [&] { io->SetAttachedBitmap(&bitmap); }, true, nullptr, &bitmap, 7},
      {"image control", [&] { io->SetTImage(image); }, true, nullptr, picture, 3},
      // Its raster keeps the pixels in a framework bitmap, which the parameter defaults read.
      {"single-image view", [&] { io->SetAttachedRastek(view); }, false, [&] { return view->GetRKBitmap(); },
       view->GetFBitmap(), 4},
      {"view without a raster", [&] { io->SetAttachedRastek(bitmapView); }, true, nullptr, &bitmapView->bitmap, 6},
  };
  // All rows use the same component, so each starts from the detached state the row before it
  // left.
  for (const Row& row : rows) {
    row.attach();
    EXPECT_EQ(io->OwnsBitmap(), row.ownsRaster) << row.name;
    if (row.raster) {
      EXPECT_EQ(io->GetRKBitmap(), row.raster()) << row.name;
    }
    EXPECT_EQ(io->GetBitmap(), row.frameworkBitmap) << row.name;
    EXPECT_EQ(io->GetRKBitmap()->Width, row.width) << row.name;
    // Detaching leaves every borrowed holder as it was.
    io->SetAttachedRastek(nullptr);
    // Attaching a null view detaches whatever was attached, including a bitmap or an image
    // control, and the component is back to an empty raster of its own.
    EXPECT_TRUE(io->OwnsBitmap()) << row.name;
    EXPECT_EQ(io->GetRKBitmap()->Width, 0) << row.name;
  }
  // Checked after the last row, so a detach that emptied or resized a borrowed holder at any point
  // shows up here.
  EXPECT_EQ(callers.Width, 8);
  EXPECT_EQ(view->GetRKBitmap()->Width, 4);
  EXPECT_EQ(bitmap.Width(), 7);
  EXPECT_EQ(picture->Width(), 3);
}

TEST_F(IOAttachment, TheParameterDefaultsReadTheBitmapAndTheView) {
  io->SetAttachedBitmap(&bitmap);
  io->IOParams->SetDefaultParams();
  EXPECT_EQ(io->IOParams->Width, 7);
  EXPECT_EQ(io->IOParams->Height, 5);
  view->SetDPI(150, 120);
  // The view takes the place of the bitmap without a detach in between. The two resolutions differ
  // so that swapped axes would be noticed.
  io->SetAttachedRastek(view);
  io->IOParams->SetDefaultParams();
  EXPECT_EQ(io->IOParams->DpiX, 150);
  EXPECT_EQ(io->IOParams->DpiY, 120);
}

TEST_F(IOAttachment, ALoadIntoAViewSetsItsResolutionAndLaysItOut) {
  io->SetAttachedRastek(view);
  int changes = 0;
  view->OnImageChange = [&](TObject*) { ++changes; };
  // The last two arguments are the resolutions stored in the file, unequal so that each must reach
  // its own axis of the view.
  Load(HostFile(30, 20, rk24RGB, 5, 96, 48));
  EXPECT_FALSE(io->Aborting);
  EXPECT_EQ(view->GetRKBitmap()->Width, 30);
  EXPECT_EQ(view->ImageWidth, 30);
  EXPECT_EQ(view->DPIX, 96);
  EXPECT_EQ(view->DPIY, 48);
  // Size, resolution and layout all change, yet the view's handler is to hear of it once.
  EXPECT_EQ(changes, 1);
}

TEST_F(IOAttachment, ALoadIntoAnImageControlMarksItsPictureChanged) {
  io->SetTImage(image);
  // Cleared first, so that a set flag afterwards can only come from the load.
  picture->SetModified(false);
  Load(HostFile(5, 3, rk24RGB, 0xAB));
  EXPECT_FALSE(io->Aborting);
  EXPECT_EQ(picture->Width(), 5);
  // A row of 5 pixels at 3 bytes takes 15 bytes, so byte 14 of row 2 is the last byte of the
  // image: the pixels must have arrived down to the end.
  EXPECT_EQ(static_cast<std::uint8_t*>(picture->ScanLine(2))[14], 0xAB);
  EXPECT_TRUE(picture->Modified());
}

TEST_F(IOAttachment, TheBackgroundIsTheViewsWhileOneIsAttached) {
  io->SetReBackground(0x123456);
  EXPECT_EQ(io->GetReBackground(), 0x123456);
  view->SetBackGround(0x00FF00);
  io->SetAttachedRastek(view);
  // While a view is attached this colour goes nowhere: the getter still gives the view's 0x00FF00,
  // and the component's own Background keeps the value set before attaching.
  io->SetReBackground(0x0000FF);
  EXPECT_EQ(io->GetReBackground(), 0x00FF00);
  EXPECT_EQ(io->Background, 0x123456);
}

// Run under AddressSanitizer, these also prove that nothing of the freed holder is touched.
TEST_F(IOAttachment, AFreedViewIsForgottenAndLoadsGoToAnOwnRaster) {
  io->SetAttachedRastek(view);
  delete view;
  // The fixture's pointer is cleared too, so that no later use reaches the freed view.
  view = nullptr;
  EXPECT_EQ(io->AttachedRastek(), nullptr);
  EXPECT_TRUE(io->OwnsBitmap());
  EXPECT_EQ(io->GetRKBitmap()->Width, 0);
  // The component must stay usable after losing its holder, so a load now fills its own raster.
  Load(HostFile(2, 2, rk8g, 1));
  EXPECT_EQ(io->GetRKBitmap()->Width, 2);
}

TEST_F(IOAttachment, AFreedImageControlIsForgottenWithItsPicture) {
  io->SetTImage(image);
  delete image;
  image = nullptr;
  EXPECT_EQ(io->AttachedTImage(), nullptr);
  // The bitmap belonged to the control and went with it, so forgetting the control alone would
  // leave a dangling bitmap pointer.
  EXPECT_EQ(io->GetBitmap(), nullptr);
  Load(HostFile(2, 2, rk8g, 1));
  EXPECT_EQ(io->GetRKBitmap()->Width, 2);
}

}  // namespace
