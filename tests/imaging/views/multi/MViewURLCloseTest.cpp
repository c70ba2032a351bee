// Closing a view while its image loads from a server that trickles without end, or from a
// host whose name lookup never answers: the view goes within a second, the multi-image
// view as the single-image view with an I/O component attached. Real time against a local
// server.

#include <chrono>
#include <string>
#include <thread>

#include "imaging/io/component/RastekIO.h"
#include "imaging/views/single/RastekView.h"
#include "tests/imaging/views/multi/MViewFixture.h"
#include "tests/support/HeldLookup.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ImageTools.h"

namespace {

using std::chrono::milliseconds;
using TClock = std::chrono::steady_clock;

class MViewURLClose : public MViewFixture {
 protected:
  image_tools::ToolDir dir;
  HttpTestServer server{dir / ""};
};

TEST_F(MViewURLClose, ClosingTheViewEndsALoadThatNeverEnds) {
  ASSERT_NE(server.Port(), 0);
  form->Hide();
  view->StoreType = rktThumb;
  view->InsertImageEx(0);
  view->SetImageFileName(0, server.Url("/__trickle"));
  Repaint();
  ASSERT_GT(view->GetPendingLoadCount(), 0);
  std::this_thread::sleep_for(milliseconds(1000));
  ASSERT_GT(view->GetPendingLoadCount(), 0);
  const auto start = TClock::now();
  delete view;
  view = nullptr;
  EXPECT_LE(std::chrono::duration_cast<milliseconds>(TClock::now() - start), milliseconds(1000));
}

TEST_F(MViewURLClose, ClosingTheViewEndsALoadDuringItsLookup) {
  HeldLookup hold;
  form->Hide();
  view->StoreType = rktThumb;
  view->InsertImageEx(0);
  view->SetImageFileName(0, std::string("http://") + HeldLookup::kHost + "/image.png");
  Repaint();
  hold.AwaitLookup();
  delete view;
  view = nullptr;
  EXPECT_FALSE(hold.Guarded()) << "the close waited for the lookup";
}

// The component stays: its load fails, and its next load is not stopped.
TEST_F(MViewURLClose, ClosingASingleImageViewEndsTheLoadOfItsComponent) {
  ASSERT_NE(server.Port(), 0);
  ASSERT_TRUE(dir.Run("convert -size 4x3 xc:red small.png")) << dir.Log();
  auto* single = new TRastekView(form);
  single->SetParent(form);
  auto* io = new TRastekIO(form);
  io->SetAttachedRastek(single);
  io->RunAsync = true;
  io->LoadFromURL(server.Url("/__trickle"));
  std::this_thread::sleep_for(milliseconds(1000));
  ASSERT_EQ(io->GetAsyncRunning(), 1) << "the load ended before the view closed";
  const auto start = TClock::now();
  delete single;
  EXPECT_LE(std::chrono::duration_cast<milliseconds>(TClock::now() - start), milliseconds(1000));
  EXPECT_TRUE(io->Aborting);
  io->RunAsync = false;
  io->LoadFromURL(server.Url("/small.png"));
  EXPECT_FALSE(io->Aborting);
  EXPECT_EQ(io->GetRKBitmap()->Width, 4);
}

}  // namespace
