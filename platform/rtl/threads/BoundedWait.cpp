#include "platform/rtl/threads/BoundedWait.h"

#include <thread>
#include <utility>

struct BoundedCaller::Pending {
  std::mutex mutex;
  std::condition_variable changed;
  bool finished = false;
};

bool BoundedCaller::Call(std::chrono::milliseconds limit, std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (givenUp_) {
      std::lock_guard pendingLock(givenUp_->mutex);
      if (!givenUp_->finished) return false;
    }
  }
  auto call = std::make_shared<Pending>();
  std::thread([call, work = std::move(work)] {
    // A call that raised brings no result: its caller is told so as of a call given up.
    try {
      work();
    } catch (...) {  // NOLINT(bugprone-empty-catch): nothing may leave the thread.
    }
    std::lock_guard lock(call->mutex);
    call->finished = true;
    call->changed.notify_all();
  }).detach();
  std::unique_lock lock(call->mutex);
  if (WaitAtMost(call->changed, lock, limit, [&] { return call->finished; })) return true;
  lock.unlock();
  std::lock_guard callerLock(mutex_);
  givenUp_ = call;
  return false;
}
