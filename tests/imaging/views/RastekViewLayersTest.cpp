// The single-image view's layers: the current layer and its raster, removing and moving
// layers, bringing them to one size, and merging two of them.

#include <cmath>

#include "imaging/views/single/RKLayer.h"
#include "platform/rtl/objects/StringList.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/support/Colours.h"

namespace {

class RastekViewLayers : public ViewFixture {
 protected:
  RastekViewLayers() { SetImage(40, 30); }

  // Three layers, L1 current.
  void ThreeLayers() {
    // LayersAdd puts the new layer on top and makes it current, so after two calls layer 2 is
    // current and the last line has to step back to 1.
    view->LayersAdd();
    view->LayersAdd();
    view->SetLayersCurrent(1);
  }
  // The pointers serve to compare identity and order before and after a call. The view still owns
  // the layers, so a pointer to a removed one must not be followed.
  std::vector<TRKLayer*> Stack() const {
    std::vector<TRKLayer*> layers;
    for (std::int32_t i = 0; i < view->GetLayersCount(); ++i) layers.push_back(view->GetLayer(i));
    return layers;
  }
  // It writes through the 24-bit setter, so the raster must already be rk24RGB. The colour is
  // given as blue, green, red.
  static void FillRGB(TRKBitmap& raster, TRGB colour) {
    for (std::int32_t y = 0; y < raster.Height; ++y) {
      for (std::int32_t x = 0; x < raster.Width; ++x) raster.SetPixels_rk24RGB(x, y, colour);
    }
  }
};

// The observer count runs 1 for the added layer, 2 for the switch to layer 0 and 3 for choosing
// layer 0 again.
TEST_F(RastekViewLayers, TheCurrentLayerLendsItsRasterToTheViewAndItsComponents) {
  ASSERT_EQ(view->GetLayersCount(), 1);
  EXPECT_EQ(view->GetLayersCurrent(), 0);
  EXPECT_EQ(view->GetLayer(0)->Bitmap, view->GetRKBitmap());
  int changes = 0;
  const std::int32_t observer = view->RegisterBitmapChangeEvent([&](TObject*, bool) { ++changes; });
  TRKBitmap* first = view->GetRKBitmap();
  EXPECT_EQ(view->LayersAdd(), 1);
  EXPECT_EQ(changes, 1);
  TRKBitmap* second = view->GetRKBitmap();
  EXPECT_NE(second, first);
  EXPECT_EQ(view->GetLayer(1)->Bitmap, second);
  EXPECT_EQ(second->Width, 40);
  EXPECT_EQ(second->Height, 30);
  EXPECT_EQ(second->PixelFormat, rk24RGB);
  EXPECT_NE(view->GetFBitmap(), nullptr);
  EXPECT_TRUE(view->GetLayer(1)->Visible);
  EXPECT_EQ(view->GetLayer(1)->Transparency, 255);
  view->SetLayersCurrent(0);
  EXPECT_EQ(view->GetRKBitmap(), first);
  EXPECT_EQ(view->GetRKBitmap()->GetPixels_rk24RGB(3, 2), (TRGB{3, 2, 5}));  // the old image
  view->SetLayersCurrent(0);
  EXPECT_EQ(changes, 3) << "the observers hear of the same index again";
  // With two layers both indexes are out of range. SetLayersCurrent ignores them and tells no
  // observer, while GetLayer and LayersInsert below raise EListError.
  view->SetLayersCurrent(2);
  view->SetLayersCurrent(-1);
  EXPECT_EQ(changes, 3);
  // The view belongs to the fixture and outlives this body, and it calls its observers again when
  // destroyed. The lambda holds a reference to changes, so it has to be removed before that local
  // is gone.
  view->RemoveBitmapChangeEvent(observer);
  EXPECT_THROW(view->GetLayer(2), EListError);
  EXPECT_THROW(view->LayersInsert(3), EListError);
  EXPECT_EQ(view->GetLayersCount(), 2);
  // Inserting at the bottom makes the new layer current at index 0 and moves the first one up to
  // 1, with its raster unchanged.
  view->LayersInsert(0);
  EXPECT_EQ(view->GetLayersCount(), 3);
  EXPECT_EQ(view->GetLayersCurrent(), 0);
  EXPECT_EQ(view->GetLayer(1)->Bitmap, first);
}

TEST_F(RastekViewLayers, RemovingLayers) {
  view->LayersRemove(0);
  EXPECT_EQ(view->GetLayersCount(), 1) << "the only layer stays";
  ThreeLayers();
  view->SetLayersCurrent(2);
  TRKLayer* l1 = view->GetLayer(1);
  // Removing the current top layer hands the role to the layer below it, so the view must take
  // over the raster of l1.
  view->LayersRemove(2);
  EXPECT_EQ(view->GetLayersCount(), 2);
  EXPECT_EQ(view->GetLayersCurrent(), 1);
  EXPECT_EQ(view->GetRKBitmap(), l1->Bitmap);
  // An index outside the list is ignored here, without an exception.
  view->LayersRemove(5);
  EXPECT_EQ(view->GetLayersCount(), 2);
  // The current index drops from 1 to 0 because l1 itself has moved down; the current layer and
  // its raster stay the same.
  view->LayersRemove(0);  // below the current one
  EXPECT_EQ(view->GetLayersCurrent(), 0);
  EXPECT_EQ(view->GetLayer(0), l1);
  EXPECT_EQ(view->GetRKBitmap(), l1->Bitmap);
}

TEST_F(RastekViewLayers, MovingLayersKeepsTheRightOneCurrent) {
  const struct {
    std::int32_t from, to;
    std::int32_t current;
    std::vector<int> order;  // the old indexes in their new places
  } rows[] = {
      {0, 2, 1, {1, 2, 0}},
      {2, 1, 0, {0, 2, 1}},
      {1, 0, 0, {1, 0, 2}},
      {0, 1, 0, {1, 0, 2}},
      {1, 3, 1, {0, 1, 2}},  // a target outside the list moves nothing
  };
  for (const auto& row : rows) {
    // Each row gets its own window, so a move always starts from the order 0, 1, 2 with layer 1
    // current.
    ViewWindow window;
    window.SetImage(10, 10);
    TRastekView* v = window.view;
    v->LayersAdd();
    v->LayersAdd();
    v->SetLayersCurrent(1);
    const std::vector<TRKLayer*> before = {v->GetLayer(0), v->GetLayer(1), v->GetLayer(2)};
    v->LayersMove(row.from, row.to);
    // The expected value is an index after the move, not an old one: after 0 to 2 it is 1, the
    // place that now holds the old layer 2.
    EXPECT_EQ(v->GetLayersCurrent(), row.current) << row.from << " to " << row.to;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(v->GetLayer(static_cast<std::int32_t>(i)), before[static_cast<std::size_t>(row.order[i])]);
    }
    // Whichever layer is current after the move, the view must show that layer's raster.
    EXPECT_EQ(v->GetRKBitmap(), v->GetLayer(row.current)->Bitmap);
  }
}

// A source index outside the list raises, above or below it, whereas a target outside the list
// just moves nothing. The order, the current index and the raster must all be as before the call.
TEST_F(RastekViewLayers, MovingAMissingLayerRaisesAndChangesNothing) {
  ThreeLayers();
  const std::vector<TRKLayer*> before = Stack();
  TRKBitmap* raster = view->GetRKBitmap();
  EXPECT_THROW(view->LayersMove(7, 0), EListError);
  EXPECT_THROW(view->LayersMove(-1, 2), EListError);
  EXPECT_EQ(Stack(), before);
  EXPECT_EQ(view->GetLayersCurrent(), 1);
  EXPECT_EQ(view->GetRKBitmap(), raster);
  view->SetLayersCurrent(0);  // the view still works, and later frees each raster once
  EXPECT_EQ(view->GetRKBitmap(), before[0]->Bitmap);
}

// Width and height are taken separately: 100 x 200 and 200 x 100 both become 200 x 200, a size
// neither layer had. The old area gets alpha 255, and the padding gets the background colour with
// alpha 0.
TEST_F(RastekViewLayers, SyncBringsEveryLayerToTheLargestSizeWithTransparentPadding) {
  view->SetBackGround(static_cast<TColor>(0x00336699));
  TRKBitmap* lower = view->GetRKBitmap();
  lower->Allocate(100, 200, rk24RGB);
  FillRGB(*lower, TRGB{10, 20, 30});
  view->LayersAdd();
  TRKBitmap* upper = view->GetRKBitmap();
  upper->Allocate(200, 100, rk24RGB);
  FillRGB(*upper, TRGB{40, 50, 60});
  view->LayersSync();
  EXPECT_EQ(view->ImageWidth, 200);
  EXPECT_EQ(view->ImageHeight, 200);
  const TRGB background{0x33, 0x66, 0x99};  // blue, green, red of the colour
  const struct {
    TRKBitmap* raster;
    std::int32_t x, y;
    TRGB pixel;
    std::uint8_t alpha;
  } rows[] = {
      {lower, 99, 199, {10, 20, 30}, 255}, {lower, 100, 0, background, 0}, {lower, 199, 199, background, 0},
      {upper, 199, 99, {40, 50, 60}, 255}, {upper, 0, 100, background, 0}, {upper, 199, 199, background, 0},
  };
  // The raster pointers were taken before the sync, so these checks also need it to resize each
  // raster in place. The points sit on the last old pixel, just past it, and in the far corner.
  for (const auto& row : rows) {
    EXPECT_EQ(row.raster->Width, 200);
    EXPECT_EQ(row.raster->Height, 200);
    EXPECT_EQ(row.raster->GetPixels_rk24RGB(row.x, row.y), row.pixel) << row.x << ", " << row.y;
    ASSERT_TRUE(row.raster->GetHasAlphaChannel());
    EXPECT_EQ(row.raster->GetAlphaChannel()->GetPixels_rk8(row.x, row.y), row.alpha) << row.x << ", " << row.y;
  }
}

TEST_F(RastekViewLayers, AFrameworkBitmapResizedFromOutsideIsSeenAtItsNewSize) {
  // The framework bitmap and the raster stand for the same image, so a size set on one has to
  // reach the other and the view's own sizes by the end of Update.
  view->GetFBitmap()->SetSize(70, 20);
  view->Update();
  EXPECT_EQ(view->GetRKBitmap()->Width, 70);
  EXPECT_EQ(view->ImageWidth, 70);
  EXPECT_EQ(view->ImageHeight, 20);
}

// For transparency 128, b is 0.50196, and the blue of (5, 3) is 0.50196 x 200 + 0.49804 x 5 =
// 102.88, cut to 102. At 255 the lower layer vanishes altogether.
TEST_F(RastekViewLayers, MergingBlendsTheUpperLayerByItsOpacity) {
  for (const std::int32_t transparency : {255, 128, 51, 1}) {
    ViewWindow window;
    TRastekView* v = window.view;
    window.SetImage(8, 6);  // the lower layer, opaque
    v->LayersAdd();
    TRKBitmap* upper = v->GetRKBitmap();
    FillRGB(*upper, TRGB{200, 100, 0});
    v->GetLayer(1)->Transparency = transparency;
    v->LayersAdd();  // a third layer, current, that the merge does not touch
    TRKLayer* top = v->GetLayer(2);
    // The result stays in the lower layer and the upper one is removed, so top slides from index 2
    // to 1. The merged layer becomes current although top was current before.
    v->LayersMerge(0, 1);
    ASSERT_EQ(v->GetLayersCount(), 2) << transparency;
    EXPECT_EQ(v->GetLayer(1), top);
    EXPECT_EQ(v->GetLayersCurrent(), 0);
    TRKBitmap* merged = v->GetRKBitmap();
    EXPECT_EQ(merged, v->GetLayer(0)->Bitmap);
    EXPECT_FALSE(merged->GetHasAlphaChannel()) << "an opaque result keeps no alpha channel";
    const double b = transparency / 255.0;
    for (std::int32_t y = 0; y < 6; ++y) {
      for (std::int32_t x = 0; x < 8; ++x) {
        const TRGB lower{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x + y)};
        // b + o is 1 apart from rounding, but the division stays in because trunc can turn a tiny
        // difference into a whole step.
        const auto mix = [b](int over, int under) {
          const double o = 1 - b;
          return static_cast<std::uint8_t>(std::trunc((b * over + o * under) / (b + o)));
        };
        EXPECT_EQ(merged->GetPixels_rk24RGB(x, y), (TRGB{mix(200, lower.b), mix(100, lower.g), mix(0, lower.r)}))
            << transparency << " at " << x << ", " << y;
      }
    }
  }
}

// With nothing from below, the result's opacity is 102 / 255 = 0.4 and its alpha 102. The weighted
// blue, 0.4 x 90 = 36, is divided by that 0.4 again, which gives back 90.
TEST_F(RastekViewLayers, MergingKeepsTheAlphaOfATranslucentResult) {
  FillRGB(*view->GetRKBitmap(), TRGB{0, 0, 0});
  view->GetLayer(0)->Transparency = 0;  // the lower layer shows nothing
  view->LayersAdd();
  FillRGB(*view->GetRKBitmap(), TRGB{90, 60, 30});
  view->GetLayer(1)->Transparency = 102;
  view->LayersMerge(0, 1);
  TRKBitmap* merged = view->GetRKBitmap();
  ASSERT_TRUE(merged->GetHasAlphaChannel());
  EXPECT_EQ(merged->GetAlphaChannel()->GetPixels_rk8(5, 5), 102);
  EXPECT_EQ(merged->GetPixels_rk24RGB(5, 5), (TRGB{90, 60, 30})) << "colours are not darkened by the alpha";
}

// The combined opacity is t = b + (1 - b) x 254 / 255 with b = 128 / 255. Rounding 254.5 up would
// make the result count as opaque and lose the channel, so the cut matters.
TEST_F(RastekViewLayers, MergingAnAlmostOpaqueLowerLayerKeepsItsAlpha) {
  view->GetAlphaChannel()->Fill(254);
  view->LayersAdd();
  view->GetLayer(1)->Transparency = 128;  // t x 255 = 254.5..., cut to 254
  view->LayersMerge(0, 1);
  ASSERT_TRUE(view->GetHasAlphaChannel());
  EXPECT_EQ(view->GetAlphaChannel()->GetPixels_rk8(3, 3), 254);
}

TEST_F(RastekViewLayers, MergingOverA1BitLayerGives24BitPixels) {
  TRKBitmap* lower = view->GetRKBitmap();
  lower->Allocate(16, 4, rk1g);
  // Only row 0 is set, white at even x and black at odd x, and the checks below read only that
  // row.
  for (std::int32_t x = 0; x < 16; ++x) lower->SetPixels_rk1g(x, 0, x % 2 == 0);
  view->LayersAdd();
  TRKBitmap* upper = view->GetRKBitmap();
  // The new layer is allocated as 24-bit because FillRGB writes pixels of that format only.
  upper->Allocate(16, 4, rk24RGB);
  FillRGB(*upper, TRGB{0, 0, 255});
  view->GetLayer(1)->Transparency = 51;  // b = 0.2
  view->LayersMerge(0, 1);
  TRKBitmap* merged = view->GetRKBitmap();
  // One bit cannot hold the blended colours, so the lower layer changes format. Over white, blue
  // and green are 0.8 x 255 = 204 and red stays 255; over black, red is 0.2 x 255 = 51.
  ASSERT_EQ(merged->PixelFormat, rk24RGB);
  EXPECT_EQ(merged->Width, 16);
  EXPECT_EQ(merged->GetPixels_rk24RGB(0, 0), (TRGB{204, 204, 255}));  // over white
  EXPECT_EQ(merged->GetPixels_rk24RGB(1, 0), (TRGB{0, 0, 51}));       // over black
  EXPECT_NE(view->GetFBitmap(), nullptr);
}

// Both refusals must come before anything is changed: equal indexes raise an Exception, and index
// 2 of two layers raises EListError.
TEST_F(RastekViewLayers, ALayerIsNotMergedWithItself) {
  view->LayersAdd();
  const std::vector<TRKLayer*> before = Stack();
  EXPECT_THROW(view->LayersMerge(1, 1), Exception);
  EXPECT_THROW(view->LayersMerge(0, 2), EListError);
  EXPECT_EQ(Stack(), before);
  EXPECT_EQ(view->GetLayersCurrent(), 1);
}

}  // namespace
