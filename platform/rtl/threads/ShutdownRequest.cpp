#include "platform/rtl/threads/ShutdownRequest.h"

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace {

std::atomic<bool> Requested{false};
std::atomic<std::int64_t> RequestedAtTicks{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
              "set from a signal handler");

// Posted once by the request: of what a signal handler may call, a semaphore is the one
// that wakes a waiting thread.
struct Arrival {
  sem_t semaphore;
  Arrival() { sem_init(&semaphore, 0, 0); }
} RequestArrival;

}  // namespace

void RequestShutdown() noexcept {
  if (Requested.exchange(true)) return;
  // clock_gettime, under steady_clock, may be called from a signal handler. The guard reads
  // the time only once the semaphore below has woken it.
  RequestedAtTicks.store(std::chrono::steady_clock::now().time_since_epoch().count());
  sem_post(&RequestArrival.semaphore);
}

bool ShutdownRequested() noexcept { return Requested.load(); }

std::chrono::steady_clock::time_point AwaitShutdownRequest() {
  while (sem_wait(&RequestArrival.semaphore) != 0 && errno == EINTR) {
  }
  return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(RequestedAtTicks.load()));
}
