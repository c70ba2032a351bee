// Closing a multi-image view while one of its images loads from a server that trickles
// without end: the view goes within a second. Real time against a local server.

#include <chrono>
#include <thread>

#include "tests/imaging/views/multi/MViewFixture.h"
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

}  // namespace
