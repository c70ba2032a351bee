// The image list of the multi-image view: inserting, deleting and moving images, what the
// observers learn of each, the selection kept on the same image, pictures stored as
// thumbnails, and the handed-out bitmap of the selected image.

#include <utility>
#include <vector>

#include "imaging/io/metadata/IOParamsVals.h"
#include "tests/imaging/views/multi/MViewFixture.h"

namespace {

class MViewCore : public MViewFixture {
 protected:
  void AddImages(std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) view->InsertImageEx(view->GetImageCount());
  }
  void Observe() {
    // The view is destroyed after this fixture's own members: its last call is not kept.
    view->RegisterBitmapChangeEvent([this](TObject*, bool Destroying) {
      if (!Destroying) ops.emplace_back(view->GetLastOp(), view->GetLastOpIdx());
    });
  }
  // The list operations announced, without the plain changes.
  std::vector<std::pair<int, int>> ListOps() const {
    std::vector<std::pair<int, int>> result;
    for (const auto& op : ops)
      if (op.first != 0) result.push_back(op);
    return result;
  }
  std::vector<std::pair<int, int>> ops;
};

TEST_F(MViewCore, InsertingPastTheEndAppendsAndAnnouncesTheNewIndex) {
  AddImages(2);
  view->SetSelectedItem(0);
  Observe();
  view->InsertImageEx(5);
  EXPECT_EQ(view->SelectedImage(), 0);
  view->InsertImage(9);
  EXPECT_EQ(view->GetImageCount(), 4);
  EXPECT_EQ(view->SelectedImage(), 3);
  EXPECT_EQ(ListOps(), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));
  EXPECT_EQ(view->GetLastOp(), 0) << "LastOp lasts only while the observers are called";
}

TEST_F(MViewCore, DeletingKeepsTheSameImageSelected) {
  struct Case {
    const char* name;
    std::int32_t selected, deleted, expected;
  };
  Observe();
  for (const Case& c : {Case{"the selected one", 3, 3, 3}, Case{"the selected last one", 4, 4, 3},
                        Case{"one before the selected", 3, 1, 2}, Case{"one after the selected", 1, 3, 1}}) {
    view->Clear();
    AddImages(5);
    view->SetSelectedItem(c.selected);
    ops.clear();
    EXPECT_TRUE(view->DeleteImage(c.deleted)) << c.name;
    EXPECT_EQ(view->SelectedImage(), c.expected) << c.name;
    EXPECT_EQ(ListOps(), (std::vector<std::pair<int, int>>{{2, c.deleted}})) << c.name;
  }
  EXPECT_FALSE(view->DeleteImageNU(view->GetImageCount()));
  EXPECT_THROW(view->DeleteImageNU(-1), EListError);
}

TEST_F(MViewCore, MovingCarriesTheSelectionTheParametersAndTheMultiSelection) {
  AddImages(5);
  view->GetImageParams(0)->FileName = "first";
  view->SetSelectedItem(0);
  view->AddToMultiSelection(0);
  view->AddToMultiSelection(2);
  view->MoveImage(0, 3);
  EXPECT_EQ(view->SelectedImage(), 3);
  EXPECT_EQ(view->GetImageParams(3)->FileName, "first");
  EXPECT_EQ(view->MultiSelection(), (std::vector<std::int32_t>{3, 1}));
  for (std::int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(view->GetImageParams(i)->TIFF_ImageIndex, i);
    EXPECT_EQ(view->GetImageParams(i)->GIF_ImageIndex, i);
  }
  view->MoveImage(3, 9);
  EXPECT_EQ(view->GetImageParams(4)->FileName, "first");
  EXPECT_EQ(view->SelectedImage(), -1) << "an index past the end selects nothing";
}

TEST_F(MViewCore, InsertingRenumbersTheSelectionAndGivesTheHandedOutBitmapBack) {
  AddImages(3);
  TRKBitmap picture;
  SolidRaster(picture, 20, 10, 0x000000);
  view->SetRKBitmapEx(1, &picture);
  view->SetSelectedItem(1);
  view->AddToMultiSelection(1);
  view->AddToMultiSelection(2);
  TBitmap* handedOut = view->GetFBitmap();
  ASSERT_NE(handedOut, nullptr);
  static_cast<std::uint8_t*>(handedOut->ScanLine(0))[0] = 0xAB;  // an attached component edits it
  view->InsertImageEx(1);
  EXPECT_EQ(view->SelectedImage(), 2);
  EXPECT_EQ(view->MultiSelection(), (std::vector<std::int32_t>{2, 3}));
  TRKBitmap stored;
  view->CopyToRKBitmap(2, &stored);
  EXPECT_EQ(stored.GetScanLine(0)[0], 0xAB) << "the edit was copied back before the list changed";
}

TEST_F(MViewCore, PicturesAreStoredAsThumbnailsWhenAsked) {
  struct Case {
    const char* name;
    TRKStoreType store;
    bool resampleMinor;
    std::int32_t width, height;
    TRKPixelFormat format;
    std::int32_t storedWidth, storedHeight, storedBits;
  };
  const Case cases[] = {
      {"large, reduced", rktThumb, true, 400, 200, rk24RGB, 100, 50, 24},
      {"small, enlarged", rktThumb, true, 40, 20, rk24RGB, 100, 50, 24},
      {"small, kept", rktThumb, false, 40, 20, rk24RGB, 40, 20, 24},
      {"1-bit becomes grey", rktThumb, true, 400, 200, rk1g, 100, 50, 24},
      {"normal keeps the size", rktNormal, true, 400, 200, rk24RGB, 400, 200, 24},
      {"no pixels gives a blank cell", rktNormal, true, 0, 0, rknull, 100, 100, 24},
      {"no pixels, thumbnails", rktThumb, true, 0, 0, rknull, 100, 100, 24},
  };
  AddImages(1);
  for (const Case& c : cases) {
    view->StoreType = c.store;
    view->EnableResamplingOnMinor = c.resampleMinor;
    TRKBitmap picture;
    picture.Allocate(c.width, c.height, c.format);
    view->SetRKBitmapEx(0, &picture);
    EXPECT_EQ(view->GetImageWidth(0), c.storedWidth) << c.name;
    EXPECT_EQ(view->GetImageHeight(0), c.storedHeight) << c.name;
    EXPECT_EQ(view->GetImageBitCount(0), c.storedBits) << c.name;
    EXPECT_EQ(view->GetImageOriginalWidth(0), c.width) << c.name;
    EXPECT_EQ(view->GetImageOriginalHeight(0), c.height) << c.name;
  }
}

TEST_F(MViewCore, SetImageRectHoldsBothEndsInsideTheBitmap) {
  AddImages(1);
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(100, 80);
  struct Case {
    std::int32_t x1, y1, x2, y2, width, height;
  };
  for (const Case& c : {Case{10, 10, 5000, 5000, 90, 70}, Case{-5, -7, 20, 9, 21, 10}}) {
    view->SetImageRect(0, &bitmap, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(view->GetImageWidth(0), c.width);
    EXPECT_EQ(view->GetImageHeight(0), c.height);
    EXPECT_EQ(view->GetImageOriginalWidth(0), 100);
    EXPECT_EQ(view->GetImageOriginalHeight(0), 80);
  }
}

TEST_F(MViewCore, AttributesOfTheImages) {
  AddImages(2);
  view->SetImageID(0, 7);
  view->SetImageFileName(0, "a.bmp");
  EXPECT_EQ(view->GetImageID(0), -1);
  view->SetImageID(0, 7);
  EXPECT_EQ(view->GetImageFileName(0), "");
  EXPECT_EQ(view->GetImageID(0), 7);
  EXPECT_EQ(view->GetImageTopText(-1), nullptr);
  EXPECT_EQ(view->GetImageBackground(99), 0u);
  EXPECT_EQ(view->GetImageWidth(1), 0) << "not loaded";
  EXPECT_EQ(view->GetImageID(5), -1);
}

TEST_F(MViewCore, ClearEmptiesTheViewAndItsStores) {
  AddImages(4);
  TRKBitmap picture;
  SolidRaster(picture, 30, 30, 0x123456);
  view->SetRKBitmapEx(2, &picture);
  view->Clear();
  EXPECT_EQ(view->GetImageCount(), 0);
  EXPECT_EQ(view->GetPendingLoadCount(), 0);
}

}  // namespace
