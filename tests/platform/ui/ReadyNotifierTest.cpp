/*
 * Checks when a notifier's handler runs, using a pipe as the descriptor. A byte put in at one end
 * makes the other readable, and the handler is then called from the Qt event loop, never from the
 * constructor or the write itself. A descriptor of -1 means a call on every pass of the loop.
 */
#include "platform/ui/app/ReadyNotifier.h"

#include <unistd.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(ends_), 0); }
  ~Pipe() {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  int ReadEnd() const { return ends_[0]; }
  void Put() { EXPECT_EQ(::write(ends_[1], "x", 1), 1); }
  void Take() {
    char c;
    EXPECT_EQ(::read(ends_[0], &c, 1), 1);
  }

 private:
  int ends_[2] = {-1, -1};
};

TEST(ReadyNotifier, CallsTheHandlerFromTheLoopWhenTheDescriptorHasData) {
  Pipe pipe;
  int calls = 0;
  TReadyNotifier notifier(pipe.ReadEnd(), [&] {
    ++calls;
    // Empties the pipe again, so the descriptor stops being ready.
    pipe.Take();
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
  pipe.Put();
  while (calls == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(calls, 1);
}

TEST(ReadyNotifier, MayBeDestroyedInsideItsHandler) {
  Pipe pipe;
  int calls = 0;
  std::unique_ptr<TReadyNotifier> notifier;
  notifier = std::make_unique<TReadyNotifier>(pipe.ReadEnd(), [&] {
    ++calls;
    // Destroys the notifier while its handler is still running; the loop below ends on the null
    // pointer.
    notifier.reset();
  });
  pipe.Put();
  while (notifier) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // The byte is still there; nothing calls the handler again.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
}

TEST(ReadyNotifier, WithoutADescriptorCallsOnEveryPassUntilDestroyed) {
  int calls = 0;
  std::unique_ptr<TReadyNotifier> notifier;
  notifier = std::make_unique<TReadyNotifier>(-1, [&] {
    // The third call ends it, so the extra pass below must leave the count at 3.
    if (++calls == 3) notifier.reset();
  });
  EXPECT_EQ(calls, 0);
  while (notifier) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 3);
}

}  // namespace
