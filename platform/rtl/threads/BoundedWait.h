#pragma once
// Waiting for something that may never come: a device thread stuck in a call to a sound server
// that stopped answering, an open of a FIFO nobody reads. The wait ends when the thing is done,
// when the limit has passed (real time: a device answers in real time whatever the program's
// clock does) or when the process has been asked to end.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/rtl/threads/ShutdownRequest.h"

// How often a wait looks whether the process has been asked to end.
inline constexpr std::chrono::milliseconds kShutdownPollInterval{50};

// Waits on `changed` until `done` holds; false when the limit passed first or the process has
// been asked to end.
template <class Done>
bool WaitAtMost(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, std::chrono::milliseconds limit,
                Done done) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (ShutdownRequested() || now >= end) return false;
    changed.wait_for(lock, std::min<std::chrono::steady_clock::duration>(end - now, kShutdownPollInterval));
  }
  return true;
}

// Runs calls that may never return, each on a thread of its own, and waits for each at most a
// limit. A call given up runs on to its end by itself. While one still runs, later calls are
// refused at once: what holds it (a lock of the library, a server) would hold them too.
class BoundedCaller {
 public:
  // True when `work` finished within `limit`. What `work` writes must stay alive on its own
  // (CallAtMost does that): a call given up writes it later.
  bool Call(std::chrono::milliseconds limit, std::function<void()> work);

 private:
  struct Pending;
  std::mutex mutex_;
  std::shared_ptr<Pending> givenUp_;  // the last call given up
};

// `work`'s result, or nothing when it did not finish in time; a result that comes too late is
// destroyed on the call's thread, so a result that owns a device lets it go then.
template <class Result>
std::optional<Result> CallAtMost(BoundedCaller& caller, std::chrono::milliseconds limit, std::function<Result()> work) {
  auto result = std::make_shared<std::optional<Result>>();
  if (!caller.Call(limit, [result, work = std::move(work)] { *result = work(); })) return std::nullopt;
  return std::move(*result);
}
