/*
 * Ends the process in time once its close has been requested. A detached thread sleeps until the
 * request, then until shortly before the deadline, runs the registered last step and exits. The
 * step is shared with the registering threads under one lock.
 */
#include "platform/rtl/threads/CloseDeadline.h"

#include <pthread.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <utility>

#include "platform/rtl/threads/ShutdownRequest.h"

namespace {

// Both never destroyed: the guard may use them while the process's statics are destroyed.
std::mutex& StepLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::function<void()>& LastStep() {
  static auto* step = new std::function<void()>;
  return *step;
}

}  // namespace

void CloseGuard::Run(Clock::time_point requested) const {
  // With the present constants this is 2000 - 400 = 1600 ms after the request.
  waitUntil(requested + kCloseLimit - kCloseGuardLead);
  try {
    lastStep();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the end must come whatever the step did.
  }
  end(0);
}

void GuardCloseDeadline() {
  static std::once_flag started;
  std::call_once(started, [] {
    std::thread([] {
      pthread_setname_np(pthread_self(), "close deadline");
      const CloseGuard guard{
          [](CloseGuard::Clock::time_point deadline) { std::this_thread::sleep_until(deadline); },
          [] {
            std::function<void()> step;
            {
              // The step is copied under the lock but run after its release, so a slow step does
              // not block SetLastStepOfClose.
              std::lock_guard lock(StepLock());
              step = LastStep();
            }
            if (step) step();
          },
          [](int status) { _exit(status); }};
      guard.Run(AwaitShutdownRequest());
    }).detach();
  });
}

void SetLastStepOfClose(std::function<void()> step) {
  std::lock_guard lock(StepLock());
  LastStep() = std::move(step);
}
