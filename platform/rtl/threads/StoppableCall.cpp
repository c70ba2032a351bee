#include "platform/rtl/threads/StoppableCall.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// A stop is an atomic flag with no one to wake a waiter, so waits look at it this often.
constexpr std::chrono::milliseconds kStopPollInterval{10};

struct Call {
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  bool leftBehind = false;
  std::exception_ptr raised;
};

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

bool CallUntilStopped(std::function<void()> work, const std::function<bool()>& stopped) {
  auto& leftBehind = CallsLeftBehind();
  {
    std::unique_lock lock(leftBehind.mutex);
    if (!WaitUnlessStopped(leftBehind.ended, lock, [&] { return leftBehind.running == 0; }, stopped)) return false;
  }
  auto call = std::make_shared<Call>();
  std::thread([call, work = std::move(work)]() mutable {
    std::exception_ptr raised;
    try {
      work();
    } catch (...) {
      raised = std::current_exception();
    }
    // What the work holds is let go before the next call may start.
    work = nullptr;
    bool wasLeftBehind = false;
    {
      std::lock_guard lock(call->mutex);
      call->finished = true;
      call->raised = std::move(raised);
      wasLeftBehind = call->leftBehind;
      call->ended.notify_all();
    }
    if (!wasLeftBehind) return;
    auto& calls = CallsLeftBehind();
    std::lock_guard lock(calls.mutex);
    --calls.running;
    calls.ended.notify_all();
  }).detach();
  std::unique_lock lock(call->mutex);
  if (WaitUnlessStopped(call->ended, lock, [&] { return call->finished; }, stopped)) {
    if (call->raised) std::rethrow_exception(call->raised);
    return true;
  }
  // Counted before the call can end: its end takes our lock first.
  call->leftBehind = true;
  std::lock_guard leftBehindLock(leftBehind.mutex);
  ++leftBehind.running;
  return false;
}
