// The single-image view's own I/O and processing components: made once, attached to the
// view, following its current raster, and handed its progress handler.

#include "imaging/io/component/RastekIO.h"
#include "imaging/processing/component/RastekProc.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

using RastekViewComponents = ViewFixture;

TEST_F(RastekViewComponents, AreMadeOnceAttachedAndFollowTheCurrentLayer) {
  SetImage(12, 8);
  TRastekIO* io = view->GetRastekIO();
  ASSERT_NE(io, nullptr);
  // The first call makes the component and later calls return that same one.
  EXPECT_EQ(view->GetRastekIO(), io);
  EXPECT_EQ(io->AttachedRastek(), view);
  EXPECT_EQ(io->Owner(), view);
  TRastekProc* proc = view->GetRastekProc();
  EXPECT_EQ(view->GetRastekProc(), proc);
  EXPECT_EQ(proc->AttachedRastek(), view);
  EXPECT_EQ(proc->GetRKBitmap(), view->GetRKBitmap());
  // Adding a layer changes the current raster. Neither component is attached again, so both must
  // learn of it through the view's notification.
  view->LayersAdd();
  EXPECT_EQ(proc->GetRKBitmap(), view->GetRKBitmap()) << "the observers follow the new current raster";
  EXPECT_EQ(io->GetRKBitmap(), view->GetRKBitmap());
}

TEST_F(RastekViewComponents, ShareTheViewsProgressHandler) {
  std::vector<std::pair<TObject*, std::int32_t>> seen;
  // Set before either component exists, so the I/O component has to receive it when it is made.
  view->SetOnProgress([&](TObject* Sender, std::int32_t Percent) { seen.emplace_back(Sender, Percent); });
  TRastekIO* io = view->GetRastekIO();
  ASSERT_TRUE(io->OnProgress);
  io->OnProgress(io, 10);
  TRastekProc* proc = view->GetRastekProc();
  // This handler negates the percentage, so the sign shows which one ran: 10 came through the
  // first, -20 and -30 through the second. The sender stays the component, not the view.
  view->SetOnProgress([&](TObject* Sender, std::int32_t Percent) { seen.emplace_back(Sender, -Percent); });
  proc->OnProgress(proc, 20);
  io->OnProgress(io, 30);
  const std::vector<std::pair<TObject*, std::int32_t>> expected = {{io, 10}, {proc, -20}, {io, -30}};
  EXPECT_EQ(seen, expected);
  // Clearing the handler must also reach components that already exist.
  view->SetOnProgress(nullptr);
  EXPECT_FALSE(proc->OnProgress);
  EXPECT_FALSE(view->GetOnProgress());
}

TEST_F(RastekViewComponents, RemovingTheAlphaChannelOfA1BitImageOnlyRemovesIt) {
  TRKBitmap* raster = view->GetRKBitmap();
  raster->Allocate(9, 3, rk1g);
  raster->SetPixels_rk1g(4, 1, true);
  // Zero in the whole channel would make any blending show in the pixels. After the removal (4, 1)
  // must still be set and (3, 1) still clear.
  view->GetAlphaChannel()->Fill(0);
  ASSERT_TRUE(view->GetHasAlphaChannel());
  view->RemoveAlphaChannel(true);
  EXPECT_FALSE(view->GetHasAlphaChannel());
  EXPECT_TRUE(raster->GetPixels_rk1g(4, 1));
  EXPECT_FALSE(raster->GetPixels_rk1g(3, 1));
}

}  // namespace
