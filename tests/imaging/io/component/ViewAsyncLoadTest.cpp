// An asynchronous load into a single-image view while the view repaints itself on the
// interface thread: the view neither lays out nor paints its image while the worker writes
// it, and the worker's RKM_UPDATE shows the new image. CI runs this under
// ThreadSanitizer, where a paint that read the raster during the load would be reported.

#include <gtest/gtest.h>

#include <thread>

#include "tests/imaging/io/component/HostFormat.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/support/Gate.h"

namespace {

class ViewAsyncLoad : public ViewFixture {
 protected:
  void Repaint() {
    view->Invalidate();
    view->TCustomControl::Update();
  }
  std::uint8_t BlueAtImageOrigin() {
    const TDibSurface surface = view->Canvas()->Surface();
    return surface.Row(view->OffsetY)[4 * view->OffsetX];
  }

  HostFormat host;
  RegistryIO* io = new RegistryIO(form);
  TMemoryStream file;
};

TEST_F(ViewAsyncLoad, ThePaintingViewWaitsForTheWorkersImage) {
  SetImage(40, 30);
  Repaint();
  io->SetAttachedRastek(view);
  io->RunAsync = true;
  Gate writing;
  Gate goOn;
  HostHooks().DuringRead = [&](TRKBitmap& Raster, TProgressRec&) {
    writing.Open();
    goOn.Pass();
    // Rows written one by one while the interface thread keeps repainting.
    for (std::int32_t y = 0; y < Raster.Height; ++y) Raster.FillRect(0, y, Raster.Width - 1, y, 0xC0C0C0);
  };
  PutBytes(file, HostFile(60, 50, rk24RGB, 0x20));
  io->LoadFromStreamType(file, kHostFileType);
  writing.Pass();
  view->Update();
  EXPECT_EQ(view->ImageWidth, 40) << "no layout while the worker writes";
  goOn.Open();
  while (io->GetAsyncRunning() > 0) Repaint();
  io->WaitThreads(false);
  EXPECT_FALSE(io->Aborting);
  app.ProcessMessages();
  EXPECT_EQ(view->ImageWidth, 60);
  EXPECT_EQ(view->ImageHeight, 50);
  EXPECT_EQ(BlueAtImageOrigin(), 0xC0);
}

// Closing a view while its image loads: the view waits for the worker before it frees
// the image, and the component forgets it.
TEST_F(ViewAsyncLoad, AViewFreedDuringALoadWaitsForTheWorker) {
  io->SetAttachedRastek(view);
  io->RunAsync = true;
  int finishes = 0;
  io->OnFinishWork = [&](TObject*) { ++finishes; };
  Gate writing;
  Gate goOn;
  HostHooks().DuringRead = [&](TRKBitmap& Raster, TProgressRec&) {
    writing.Open();
    goOn.Pass();
    Raster.Fill(0x808080);
  };
  PutBytes(file, HostFile(60, 50, rk24RGB, 0x20));
  io->LoadFromStreamType(file, kHostFileType);
  writing.Pass();
  std::thread opener([&] { goOn.Open(); });
  delete view;
  view = nullptr;
  opener.join();
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(io->AttachedRastek(), nullptr);
  EXPECT_EQ(io->GetAsyncRunning(), 0);
  app.ProcessMessages();
}

}  // namespace
