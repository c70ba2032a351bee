// Messages posted from other threads: labelled for the ThreadSanitizer stage, which sees
// every hand-over between a poster and the interface thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "platform/rtl/core/WinError.h"
#include "platform/ui/app/Forms.h"
#include "tests/support/AppArgs.h"

namespace {

TEST(PostMessage, DeliversOnTheInterfaceThreadInPostingOrder) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  std::vector<WPARAM> received;
  std::vector<std::thread::id> threads;
  form->SetMessageHandler(WM_APP + 0x1F6, [&](TMessage& m) {
    received.push_back(m.WParam);
    threads.push_back(std::this_thread::get_id());
  });
  std::thread poster([&] {
    for (WPARAM i = 0; i < 100; ++i) EXPECT_TRUE(PostMessage(form->Handle(), WM_APP + 0x1F6, i, 0));
  });
  poster.join();
  QCoreApplication::processEvents();
  ASSERT_EQ(received.size(), 100u);
  for (WPARAM i = 0; i < 100; ++i) EXPECT_EQ(received[i], i);
  for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(TApplication, HandleMessageWaitsForAMessageFromAnotherThreadAndDispatchesIt) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  bool delivered = false;
  form->SetMessageHandler(WM_USER + 2, [&](TMessage&) { delivered = true; });
  std::thread poster([&] { EXPECT_TRUE(PostMessage(form->Handle(), WM_USER + 2, 0, 0)); });
  while (!delivered) app.HandleMessage();
  poster.join();
}

// Taken straight from the queue, with nothing else passing between the threads until the
// message has arrived: under the thread checker, any reading of the message on the interface
// thread before its hand-over, by the form's application-wide key preview too, is a race.
TEST(PostMessage, IsHandedOverByTheQueueAloneToAFormWithKeyPreview) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  form->KeyPreview = true;
  form->Show();
  bool delivered = false;
  form->SetMessageHandler(WM_USER + 3, [&](TMessage&) { delivered = true; });
  std::thread poster([&] { EXPECT_TRUE(PostMessage(form->Handle(), WM_USER + 3, 0, 0)); });
  while (!delivered) QCoreApplication::sendPostedEvents();
  poster.join();
}


TEST(PostMessage, FromAThreadRacingTheWindowsDestructionIsRefusedOnceTheWindowIsGone) {
  auto* control = new TWinControl(nullptr, new QWidget);
  const HWND handle = control->Handle();
  int delivered = 0;
  control->SetMessageHandler(WM_USER + 1, [&](TMessage&) { ++delivered; });
  // Bounded, so that a poster that outruns the destruction does not fill the queue forever.
  constexpr std::size_t kMostPosts = 100000;
  std::vector<BOOL> results;
  std::atomic<bool> started{false};
  std::thread poster([&] {
    do {
      results.push_back(PostMessage(handle, WM_USER + 1, 0, 0));
      started = true;
    } while (results.back() && results.size() < kMostPosts);
  });
  while (!started) std::this_thread::yield();
  delete control;
  poster.join();
  EXPECT_TRUE(std::is_partitioned(results.begin(), results.end(), [](BOOL posted) { return posted; }));
  DWORD error = ERROR_SUCCESS;
  BOOL late = 1;
  std::thread([&] {
    late = PostMessage(handle, WM_USER + 1, 0, 0);
    error = GetLastError();
  }).join();
  EXPECT_FALSE(late);
  EXPECT_EQ(error, ERROR_INVALID_WINDOW_HANDLE);
  // What was queued before the destruction went with the window.
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 0);
}

}  // namespace
