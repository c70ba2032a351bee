#include "platform/rtl/threads/StoppableCall.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// A stop is an atomic flag with no one to wake a waiter, so waits look at it this often.
constexpr std::chrono::milliseconds kStopPollInterval{10};

// The calls left behind that still run. Never destroyed: one may end while the process exits.
struct LeftBehind {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};

LeftBehind& CallsLeftBehind() {
  static auto* calls = new LeftBehind;
  return *calls;
}

// Waits on `changed` until `done` holds (true) or `stopped` does (false).
template <class Done>
bool WaitUnlessStopped(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Done done,
                       const std::function<bool()>& stopped) {
  while (!done()) {
    if (stopped()) return false;
    changed.wait_for(lock, kStopPollInterval);
  }
  return true;
}

}  // namespace

struct StoppableCaller::Worker {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> work;  // the call waiting for the thread
  bool busy = false;           // a call waits or runs
  bool leftBehind = false;     // the running call's caller has gone
  bool callerGone = false;     // the thread ends once it is idle
  std::exception_ptr raised;

  void Serve() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return work || callerGone; });
      if (!work) return;
      std::function<void()> call = std::move(work);
      work = nullptr;
      lock.unlock();
      std::exception_ptr thrown;
      try {
        call();
      } catch (...) {
        thrown = std::current_exception();
      }
      // What the call holds is let go before the next call may start.
      call = nullptr;
      lock.lock();
      busy = false;
      raised = std::move(thrown);
      changed.notify_all();
      if (leftBehind) break;
    }
    lock.unlock();
    auto& calls = CallsLeftBehind();
    const std::lock_guard callsLock(calls.mutex);
    --calls.running;
    calls.ended.notify_all();
  }
};

StoppableCaller::StoppableCaller() : worker_(std::make_shared<Worker>()) {}

StoppableCaller::~StoppableCaller() {
  const std::lock_guard lock(worker_->mutex);
  worker_->callerGone = true;
  worker_->changed.notify_all();
}

bool StoppableCaller::Call(std::function<void()> work, const std::function<bool()>& stopped) {
  Worker& w = *worker_;
  // Only this thread sets it.
  if (w.leftBehind) return false;
  auto& leftBehind = CallsLeftBehind();
  {
    std::unique_lock lock(leftBehind.mutex);
    if (!WaitUnlessStopped(leftBehind.ended, lock, [&] { return leftBehind.running == 0; }, stopped)) return false;
  }
  if (!threadStarted_) {
    std::thread([worker = worker_] { worker->Serve(); }).detach();
    threadStarted_ = true;
  }
  std::unique_lock lock(w.mutex);
  w.work = std::move(work);
  w.busy = true;
  w.changed.notify_all();
  if (WaitUnlessStopped(w.changed, lock, [&] { return !w.busy; }, stopped)) {
    if (w.raised) std::rethrow_exception(std::exchange(w.raised, nullptr));
    return true;
  }
  // Counted before the call can end: its end takes our lock first.
  w.leftBehind = true;
  const std::lock_guard leftBehindLock(leftBehind.mutex);
  ++leftBehind.running;
  return false;
}
